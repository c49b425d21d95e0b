// Path records: kind, closed flag, precision and points.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "GamePack_Slots.h"
#include "resources/Path_Class.h"

namespace gamepack {

class ObjectReader;

struct PathRecord {
  int32_t version = 530;
  int32_t kind = 0;  // 0 straight, 1 smooth
  bool closed = true;
  int32_t precision = 4;
  std::optional<int32_t> pointCount;  // written instead of the number of points when set
  std::vector<RPathPoint> points;
};

void WritePathRecord(CStream& stream, const PathRecord& record);
// The project's "paths" list.
void ReadPaths(ObjectReader& project, std::vector<Slot<PathRecord>>& paths);

}  // namespace gamepack
