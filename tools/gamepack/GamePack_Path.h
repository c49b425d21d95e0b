// Path records: kind, closed flag, precision and points.
#pragma once

#include <cstdint>
#include <vector>

#include "GamePack_Slots.h"
#include "resources/Path_Class.h"

namespace gamepack {

class ObjectReader;

using PathRecord = RPathRecord;

void WritePathRecord(CStream& stream, const PathRecord& record);
// The project's "paths" list.
void ReadPaths(ObjectReader& project, std::vector<Slot<PathRecord>>& paths);

}  // namespace gamepack
