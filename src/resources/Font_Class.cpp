#include "resources/Font_Class.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/FontRaster.h"
#include "resources/Sprite_Main.h"
#include "base/Support_Reset.h"
#include "base/Support_Sync.h"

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

// Points to pixels of the em height at 96 pixels to the inch.
int PixelHeight(int32_t size) { return static_cast<int>((int64_t(size) * 96 + 36) / 72); }

int32_t CappedSize(int32_t size) {
  if (size > kMaxFontSize) {
    // Said once a run.
    static CRunnerState<bool> told;
    if (!*told) {
      std::fprintf(stderr, "Font size %d is larger than %d points; such fonts are built at %d points.\n", size,
                   kMaxFontSize, kMaxFontSize);
      *told = true;
    }
  }
  return std::clamp(size, 1, kMaxFontSize);
}

// Places the glyphs of first .. last in rows of an atlas `width` wide, each cell one pixel apart and every
// row `lineHeight` + 1 high; returns the atlas height.
int32_t LayOutGlyphs(RFontRecord& f, const std::array<RGlyphImage, 256>& images, int32_t lineHeight,
                     int32_t width) {
  int32_t x = 0, y = 0;
  for (int32_t c = f.first; c <= f.last; ++c) {
    const RGlyphImage& image = images[static_cast<size_t>(c)];
    RGlyph& g = f.glyphs[static_cast<size_t>(c)];
    g.width = image.b + 1;
    g.advance = image.a + image.b + image.c;
    g.offset = image.a;
    g.height = lineHeight;
    if (x > 0 && x + g.width >= width) {
      y += lineHeight + 1;
      x = 0;
    }
    g.x = x;
    g.y = y;
    x += g.width + 1;
  }
  return y + lineHeight + 1;
}

// Copies every glyph's coverage into its cell, its baseline `ascent` below the cell's top; what reaches
// beyond the atlas is cut off, overlaps keep the larger coverage.
void PaintGlyphs(RFontRecord& f, const std::array<RGlyphImage, 256>& images, int32_t ascent) {
  for (int32_t c = f.first; c <= f.last; ++c) {
    const RGlyphImage& image = images[static_cast<size_t>(c)];
    const RGlyph& g = f.glyphs[static_cast<size_t>(c)];
    const int64_t top = int64_t(g.y) + ascent - image.top;
    for (int32_t gy = 0; gy < image.rows; ++gy) {
      const int64_t y = top + gy;
      if (y < 0 || y >= f.atlasHeight) continue;
      const int32_t columns = std::min(image.b, f.atlasWidth - g.x);
      for (int32_t gx = 0; gx < columns; ++gx) {
        uint8_t& px = f.atlas[static_cast<size_t>(y * f.atlasWidth + g.x + gx)];
        px = std::max(px, image.coverage[static_cast<size_t>(gy) * static_cast<size_t>(image.b) +
                                         static_cast<size_t>(gx)]);
      }
    }
  }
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

void CFont::BuildFromSystemFont(std::string_view name, int32_t size, bool bold, bool italic, int32_t first,
                                int32_t last) {
  Clear();
  RFontRecord& f = record_;
  f.name = name;
  f.size = CappedSize(size);
  f.bold = bold;
  f.italic = italic;
  f.first = std::clamp(first, 0, 255);
  f.last = std::clamp(last, 0, 255);
  const std::unique_ptr<FontRaster> raster = FontRaster::OpenSystem(name, PixelHeight(f.size), bold, italic);
  if (raster == nullptr) return;
  auto images = std::make_unique<std::array<RGlyphImage, 256>>();
  for (int32_t c = f.first; c <= f.last; ++c) raster->RenderGlyph(static_cast<uint8_t>(c), (*images)[c]);
  const int32_t lineHeight = raster->LineHeight();
  // The narrowest power of two, from 128 on, that is at least as wide as the rows it needs are high.
  int32_t width = 64, height = 0;
  do {
    width *= 2;
    height = LayOutGlyphs(f, *images, lineHeight, width);
  } while (width < height && width < kMaxAtlasWidth);
  f.atlasWidth = width;
  f.atlasHeight = height;
  f.atlas.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  PaintGlyphs(f, *images, raster->Ascent());
}

void CFont::BuildFromSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  Clear();
  const CSprite* s = GetSprite(sprite);
  if (s == nullptr) return;
  RFontRecord& f = record_;
  sprite_ = sprite;
  f.first = std::clamp(first, 0, 255);
  f.last = static_cast<int32_t>(std::min<int64_t>(255, int64_t(f.first) + s->ImageCount() - 1));
  for (int32_t c = f.first; c <= f.last; ++c) {
    const RRect bounds = proportional ? s->ImageBounds(c - f.first) : RRect{0, 0, s->Width(), s->Height()};
    RGlyph& g = f.glyphs[static_cast<size_t>(c)];
    g.height = s->Height();
    g.advance = bounds.right + separation - bounds.left;
    g.offset = -bounds.left;
  }
}
