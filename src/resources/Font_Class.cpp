#include "resources/Font_Class.h"

#include "startup/Support_Sync.h"

namespace {

bool InCharacterRange(int32_t code) { return code >= 0 && code <= 255; }

// Drawing copies glyph rectangles out of the atlas, so every glyph that can be drawn must lie inside it.
bool GlyphsInsideAtlas(const RFontRecord& font) {
  for (int32_t c = font.first; c <= font.last; ++c) {
    const RGlyph& g = font.glyphs[static_cast<size_t>(c)];
    if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0) return false;
    if (int64_t(g.x) + g.width > font.atlasWidth || int64_t(g.y) + g.height > font.atlasHeight) return false;
  }
  return true;
}

// Whether the range and the atlas size can be used, checked before the atlas block is read.
bool RangeUsable(const RFontRecord& font) {
  return InCharacterRange(font.first) && InCharacterRange(font.last) && font.atlasWidth >= 0 &&
         font.atlasHeight >= 0 && GlyphsInsideAtlas(font);
}

}  // namespace

void Sync(CSync& s, RGlyph& glyph) {
  for (int32_t* v : {&glyph.x, &glyph.y, &glyph.width, &glyph.height, &glyph.advance, &glyph.offset}) Sync(s, *v);
}

void Sync(CSync& s, RFontRecord& record) {
  SyncVersion(s, record.version, kFontVersion);
  Sync(s, record.name);
  Sync(s, record.size);
  Sync(s, record.bold);
  Sync(s, record.italic);
  Sync(s, record.first);
  Sync(s, record.last);
  Sync(s, record.glyphs);
  Sync(s, record.atlasWidth);
  Sync(s, record.atlasHeight);
  s.Check(RangeUsable(record));
  SyncCompressed(s, record.atlas);
}

bool CFont::ReadFont(CStream& stream) {
  Clear();
  RFontRecord record;
  if (!LoadRecord(stream, record)) return false;
  if (record.atlas.size() != uint64_t(record.atlasWidth) * uint64_t(record.atlasHeight)) return false;
  record_ = std::move(record);
  return true;
}

int32_t CFont::Advance(uint8_t character) const {
  const RFontRecord& f = record_;
  auto inRange = [&f](int32_t c) { return c >= f.first && c <= f.last; };
  if (inRange(character)) return f.glyphs[character].advance;
  if (inRange(' ')) return f.glyphs[' '].advance;
  return f.glyphs[static_cast<size_t>(f.first)].advance;
}

int32_t CFont::TextWidth(std::string_view text) const {
  int32_t width = 0;
  for (char c : text) width += Advance(static_cast<uint8_t>(c));
  return width;
}
