#include "GamePack_Path.h"

#include "GamePack_Json.h"

namespace gamepack {

void WritePathRecord(CStream& stream, const PathRecord& record) {
  stream.WriteInteger(record.version);
  stream.WriteInteger(record.kind);
  stream.WriteBoolean(record.closed);
  stream.WriteInteger(record.precision);
  stream.WriteInteger(record.pointCount.value_or(static_cast<int32_t>(record.points.size())));
  for (const RPathPoint& p : record.points) {
    stream.WriteReal(p.x);
    stream.WriteReal(p.y);
    stream.WriteReal(p.speed);
  }
}

void ReadPaths(ObjectReader& project, std::vector<Slot<PathRecord>>& paths) {
  project.ReadSlots("paths", paths, [](ObjectReader& r, PathRecord& path) {
    r.Read("kind", path.kind);
    r.Read("closed", path.closed);
    r.Read("precision", path.precision);
    r.ReadList("points", path.points, [](ObjectReader& p, RPathPoint& point) {
      point.speed = 100;
      p.Read("x", point.x);
      p.Read("y", point.y);
      p.Read("speed", point.speed);
    });
  });
}

}  // namespace gamepack
