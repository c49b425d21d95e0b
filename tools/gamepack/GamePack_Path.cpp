/*
 * Reads path records from the project's "paths" list and saves each one to a stream as a record.
 * Each point gets a speed of 100 unless the project gives one.
 */
#include "GamePack_Path.h"

#include "GamePack_Json.h"
#include "base/Support_Sync.h"

namespace gamepack {

void WritePathRecord(CStream& stream, const PathRecord& record) { SaveRecord(stream, record); }

void ReadPaths(ObjectReader& project, std::vector<Slot<PathRecord>>& paths) {
  project.ReadSlots("paths", paths, [](ObjectReader& r, PathRecord& path) {
    r.Read("kind", path.kind);
    r.Read("closed", path.closed);
    r.Read("precision", path.precision);
    r.ReadList("points", path.points, [](ObjectReader& p, RPathPoint& point) {
      // Set before reading so that a point without "speed" keeps 100; a given speed overwrites it.
      point.speed = 100;
      p.Read("x", point.x);
      p.Read("y", point.y);
      p.Read("speed", point.speed);
    });
  });
}

}  // namespace gamepack
