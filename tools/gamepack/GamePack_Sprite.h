// Sprite records: size, stored bounding box, flags, origin and the frames as image records.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "GamePack_Slots.h"
#include "graphics/Graphics_Bitmap32.h"
#include "resources/Sprite_Class.h"

namespace gamepack {

class ObjectReader;

struct SpriteRecord {
  int32_t version = 542;
  int32_t width = 1;
  int32_t height = 1;
  RRect box;  // written left, right, bottom, top
  bool transparent = true;
  bool smooth = false;
  bool preload = true;
  int32_t boxMode = 0;
  bool precise = true;
  int32_t xOrigin = 0;
  int32_t yOrigin = 0;
  std::optional<int32_t> imageCount;  // written instead of the number of frames when set
  std::vector<CBitmap32> frames;
};

void WriteSpriteRecord(CStream& stream, const SpriteRecord& record);
// The project's "sprites" list.
void ReadSprites(ObjectReader& project, std::vector<Slot<SpriteRecord>>& sprites);

}  // namespace gamepack
