// Sprite records: size, stored bounding box, flags, origin and the frames as image records.
#pragma once

#include <cstdint>
#include <vector>

#include "GamePack_Slots.h"
#include "resources/Sprite_Class.h"

namespace gamepack {

class ObjectReader;

using SpriteRecord = RSpriteRecord;

void WriteSpriteRecord(CStream& stream, const SpriteRecord& record);
// The project's "sprites" list.
void ReadSprites(ObjectReader& project, std::vector<Slot<SpriteRecord>>& sprites);

}  // namespace gamepack
