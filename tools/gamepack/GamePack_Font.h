// Font records: the font's description, the character range, the glyph table and the coverage atlas.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GamePack_Slots.h"
#include "resources/Font_Class.h"

namespace gamepack {

class ObjectReader;

struct FontRecord {
  int32_t version = 540;
  std::string name;
  int32_t size = 12;
  bool bold = false;
  bool italic = false;
  int32_t first = 32;
  int32_t last = 128;
  std::array<RGlyph, 256> glyphs{};
  int32_t atlasWidth = 0;
  int32_t atlasHeight = 0;
  std::vector<uint8_t> atlas;  // compressed as it is, whatever its size
};

void WriteFontRecord(CStream& stream, const FontRecord& record);
// The project's "fonts" list.
void ReadFonts(ObjectReader& project, std::vector<Slot<FontRecord>>& fonts);

}  // namespace gamepack
