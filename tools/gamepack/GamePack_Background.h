// Background records: size, flags and the image.
#pragma once

#include <cstdint>
#include <vector>

#include "GamePack_Slots.h"
#include "resources/Background_Class.h"

namespace gamepack {

class ObjectReader;

using BackgroundRecord = RBackgroundRecord;

void WriteBackgroundRecord(CStream& stream, const BackgroundRecord& record);
// The project's "backgrounds" list.
void ReadBackgrounds(ObjectReader& project, std::vector<Slot<BackgroundRecord>>& backgrounds);

}  // namespace gamepack
