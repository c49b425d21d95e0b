// Font records: the font's description, the character range, the glyph table and the coverage atlas.
#pragma once

#include <cstdint>
#include <vector>

#include "GamePack_Slots.h"
#include "resources/Font_Class.h"

namespace gamepack {

class ObjectReader;

// The atlas is written as it is, whatever its size.
using FontRecord = RFontRecord;

void WriteFontRecord(CStream& stream, const FontRecord& record);
// The project's "fonts" list.
void ReadFonts(ObjectReader& project, std::vector<Slot<FontRecord>>& fonts);

}  // namespace gamepack
