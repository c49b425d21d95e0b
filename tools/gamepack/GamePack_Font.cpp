/*
 * Writes font records through SaveRecord and reads the project's font slots: the description and
 * character range, a glyph table indexed by character code, and a coverage atlas of one byte per
 * pixel. ReadAtlas runs inside the slot callback, so "atlas" counts as asked before the slot's
 * unknown keys are checked.
 */
#include "GamePack_Font.h"

#include "GamePack_Json.h"
#include "base/Support_Sync.h"

namespace gamepack {

void WriteFontRecord(CStream& stream, const FontRecord& record) { SaveRecord(stream, record); }

namespace {

// The atlas: an image whose alpha channel is the coverage, or an object with `width`, `height` and
// `coverage`, a list of width x height values 0 to 255 row by row from the top.
void ReadAtlas(ObjectReader& r, FontRecord& font) {
  const nlohmann::json* atlas = r.Find("atlas");
  if (!atlas) return;
  if (atlas->is_object() && atlas->contains("coverage")) {
    ObjectReader a(*atlas, r.Where("atlas"), r.Folder());
    a.Read("width", font.atlasWidth);
    a.Read("height", font.atlasHeight);
    const nlohmann::json* coverage = a.Find("coverage");
    // Unknown keys inside the atlas object are reported before its sizes are checked.
    a.Finish();
    // The product is taken in size_t, so a 3 x 4 atlas needs exactly 12 values.
    if (font.atlasWidth < 0 || font.atlasHeight < 0 || !coverage->is_array() ||
        coverage->size() != static_cast<size_t>(font.atlasWidth) * static_cast<size_t>(font.atlasHeight))
      throw GamePackError(a.Where("coverage") + " must be a list of width x height values");
    for (size_t i = 0; i < coverage->size(); ++i) {
      const int32_t v = ObjectReader::Integer((*coverage)[i], a.Where("coverage") + "[" + std::to_string(i) + "]");
      if (v < 0 || v > 255) throw GamePackError(a.Where("coverage") + " values must be between 0 and 255");
      font.atlas.push_back(static_cast<uint8_t>(v));
    }
    return;
  }
  const CBitmap32 picture = r.Image(*atlas, r.Where("atlas"));
  font.atlasWidth = picture.Width();
  font.atlasHeight = picture.Height();
  // Only the top byte of each 0xAARRGGBB pixel, the alpha, is kept; the colour is dropped.
  for (uint32_t pixel : picture.Pixels()) font.atlas.push_back(static_cast<uint8_t>(pixel >> 24));
}

}  // namespace

void ReadFonts(ObjectReader& project, std::vector<Slot<FontRecord>>& fonts) {
  project.ReadSlots("fonts", fonts, [](ObjectReader& r, FontRecord& font) {
    r.Read("fontName", font.name);
    r.Read("size", font.size);
    r.Read("bold", font.bold);
    r.Read("italic", font.italic);
    r.Read("first", font.first);
    r.Read("last", font.last);
    // ReadList needs a vector of items, so glyphs are gathered here and then stored by character
    // code.
    std::vector<std::pair<int32_t, RGlyph>> glyphs;
    r.ReadList("glyphs", glyphs, [](ObjectReader& g, std::pair<int32_t, RGlyph>& glyph) {
      // -1 makes a missing "char" fail the range check below.
      glyph.first = -1;
      g.Read("char", glyph.first);
      if (glyph.first < 0 || glyph.first > 255)
        throw GamePackError(g.Where("char") + " must be a character code from 0 to 255");
      RGlyph& v = glyph.second;
      g.Read("x", v.x);
      g.Read("y", v.y);
      g.Read("width", v.width);
      g.Read("height", v.height);
      g.Read("advance", v.advance);
      g.Read("offset", v.offset);
    });
    // A code listed twice keeps the later glyph; codes not listed keep the table's defaults.
    for (const auto& [code, glyph] : glyphs) font.glyphs[static_cast<size_t>(code)] = glyph;
    ReadAtlas(r, font);
  });
}

}  // namespace gamepack
