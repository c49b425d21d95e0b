// Background records: size, flags and the image.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "GamePack_Slots.h"
#include "graphics/Graphics_Bitmap32.h"

namespace gamepack {

class ObjectReader;

struct BackgroundRecord {
  int32_t version = 543;
  int32_t width = 0;
  int32_t height = 0;
  bool transparent = false;
  bool smooth = false;
  bool preload = false;
  std::optional<CBitmap32> image;
};

void WriteBackgroundRecord(CStream& stream, const BackgroundRecord& record);
// The project's "backgrounds" list.
void ReadBackgrounds(ObjectReader& project, std::vector<Slot<BackgroundRecord>>& backgrounds);

}  // namespace gamepack
