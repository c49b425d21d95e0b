/*
 * Finds fonts through fontconfig and draws 8-bit game text with FreeType into 32-bit bitmaps. A
 * FontRaster owns its own FreeType library and one face set to a pixel height; OpenSystem asks
 * fontconfig for a family and style, then copies the emboldening and transform matrix it asks for
 * onto the face. Each character goes through LoadStyled, which converts the byte with
 * Cp1252ToCodePoint, loads the glyph and applies emboldening, so measuring and drawing use the
 * same advances. DrawRun blends glyph coverage into the target inside a clip, while TextWidth and
 * RenderGlyph measure or export glyphs without drawing.
 */
#include "platform/FontRaster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdint>

#include "base/Graphics_Bitmap32.h"
#include "platform/TextEncoding.h"

namespace {

// What fontconfig chose for a pattern: the file and face, and the styles it wants synthesised.
struct RFontMatch {
  std::string file;
  int index = 0;
  bool embolden = false;
  bool hasMatrix = false;
  FcMatrix matrix{1, 0, 0, 1};
};

// A configuration of our own, loaded once (loading takes tens of milliseconds) and freed at exit:
// fontconfig's shared one is never given back.
FcConfig* Configuration() {
  // The function-local static is made once, even across threads, and its deleter frees it at exit;
  // it holds nullptr if loading failed, which MatchPattern checks.
  static const std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
  return config.get();
}

// Matches the pattern (which it destroys) against the installed fonts.
RFontMatch MatchPattern(FcPattern* pat) {
  RFontMatch result;
  if (pat == nullptr) return result;
  if (FcConfig* config = Configuration()) {
    // Substitution fills in the defaults the match needs, with FcMatchPattern selecting the rules
    // meant for query patterns.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pat, &res)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) result.file = reinterpret_cast<char*>(file);
      // The index stays 0 when the match has none; it selects the face within a collection file.
      FcPatternGetInteger(match, FC_INDEX, 0, &result.index);
      FcBool embolden = FcFalse;
      // Set when the configuration wants synthetic bold, such as for a family without a bold face.
      if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) result.embolden = embolden;
      FcMatrix* matrix = nullptr;
      // A matrix asks for a transformed, for example synthetically slanted, rendering of the
      // matched face.
      if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr) {
        result.hasMatrix = true;
        result.matrix = *matrix;
      }
      FcPatternDestroy(match);
    }
  }
  // The pattern is destroyed on every path, including when no configuration could be loaded.
  FcPatternDestroy(pat);
  return result;
}

}  // namespace

std::string FindFontFile(std::string_view pattern) {
  // Gives an empty name when nothing matched or the pattern could not be parsed.
  return MatchPattern(FcNameParse(reinterpret_cast<const FcChar8*>(std::string(pattern).c_str()))).file;
}

struct FontRaster::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int ascent = 0, descent = 0;   // in whole pixels, descent positive
  bool embolden = false;
  // The face is released before the library that owns it.
  ~Impl() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

FontRaster::FontRaster(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontRaster::~FontRaster() = default;

namespace {

constexpr int kMaxPixelHeight = 1000;

// The face of a file at a pixel height, with its line metrics; nullptr when it cannot be opened.
std::unique_ptr<FontRaster::Impl> OpenFace(const std::string& file, int index, int pixelHeight) {
  // Heights outside 1 to 1000 are refused before any FreeType work.
  if (file.empty() || pixelHeight <= 0 || pixelHeight > kMaxPixelHeight) return nullptr;
  auto impl = std::make_unique<FontRaster::Impl>();
  // Each early return frees whatever was already made, through Impl's destructor.
  if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
  if (FT_New_Face(impl->library, file.c_str(), index, &impl->face) != 0) return nullptr;
  if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return nullptr;
  const FT_Size_Metrics& m = impl->face->size->metrics;
  // Size metrics are 26.6 fixed point; adding 63 before shifting by 6 rounds up, so an ascender of
  // 1000 (15.6 pixels) becomes 16.
  impl->ascent = static_cast<int>((m.ascender + 63) >> 6);
  // FreeType's descender is negative, hence the negation before rounding up.
  impl->descent = static_cast<int>((-m.descender + 63) >> 6);
  return impl;
}

}  // namespace

std::unique_ptr<FontRaster> FontRaster::Open(const std::string& file, int pixelHeight) {
  // Index 0 opens the file's first face.
  std::unique_ptr<Impl> impl = OpenFace(file, 0, pixelHeight);
  if (impl == nullptr) return nullptr;
  return std::unique_ptr<FontRaster>(new FontRaster(std::move(impl)));
}

std::unique_ptr<FontRaster> FontRaster::OpenSystem(std::string_view family, int pixelHeight, bool bold,
                                                   bool italic) {
  FcPattern* pat = FcPatternCreate();
  if (pat == nullptr) return nullptr;
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // The pixel size lets fontconfig apply size-dependent rules when choosing a face.
  FcPatternAddDouble(pat, FC_PIXEL_SIZE, pixelHeight);
  const RFontMatch match = MatchPattern(pat);
  std::unique_ptr<Impl> impl = OpenFace(match.file, match.index, pixelHeight);
  if (impl == nullptr) return nullptr;
  impl->embolden = match.embolden;
  if (match.hasMatrix) {
    // fontconfig's matrix is in doubles and FreeType's in 16.16 fixed point; a shear of 0.2
    // becomes 13107.
    FT_Matrix m{static_cast<FT_Fixed>(match.matrix.xx * 65536), static_cast<FT_Fixed>(match.matrix.xy * 65536),
                static_cast<FT_Fixed>(match.matrix.yx * 65536), static_cast<FT_Fixed>(match.matrix.yy * 65536)};
    // The transform applies to every glyph loaded from this face afterwards.
    FT_Set_Transform(impl->face, &m, nullptr);
  }
  return std::unique_ptr<FontRaster>(new FontRaster(std::move(impl)));
}

int FontRaster::LineHeight() const { return impl_->ascent + impl_->descent; }
int FontRaster::Ascent() const { return impl_->ascent; }

namespace {

uint32_t BlendChannel(uint32_t dst, uint32_t src, uint32_t coverage) {
  // Integer blend with rounding: coverage 255 gives src and 0 gives dst; src 255 over dst 0 at
  // coverage 128 gives (32640 + 127) / 255 = 128.
  return (src * coverage + dst * (255 - coverage) + 127) / 255;
}

uint32_t BlendPixel(uint32_t dst, uint32_t color, uint32_t coverage) {
  // The target's alpha byte is kept; only the three colour channels are blended.
  uint32_t out = dst & 0xFF000000u;
  for (int shift : {0, 8, 16})
    out |= BlendChannel((dst >> shift) & 0xFF, (color >> shift) & 0xFF, coverage) << shift;
  return out;
}

// Glyphs come as 8-bit coverage, or one bit a pixel from fonts with embedded bitmaps.
uint32_t Coverage(const FT_Bitmap& glyph, const unsigned char* row, int x) {
  // Mono rows pack 8 pixels a byte, most significant bit first; x 10 reads bit 5 of byte 1.
  if (glyph.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
  // Any other pixel mode counts as uncovered and draws nothing.
  return glyph.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] : 0;
}

}  // namespace

void FontRaster::DrawLine(CBitmap32& target, const TextRect& rect, std::string_view text, uint32_t color) const {
  const int64_t baseline = rect.top + (int64_t(rect.height) - LineHeight()) / 2 + impl_->ascent;
  DrawRun(target, rect, rect.left, static_cast<int>(std::clamp<int64_t>(baseline, INT32_MIN, INT32_MAX)), text, color);
}

namespace {

// Loads one character of game text as the face is styled, rendered when asked; false when the face cannot.
bool LoadStyled(FT_Face face, bool embolden, uint8_t character, bool render) {
  // FT_LOAD_DEFAULT loads the outline, or an embedded bitmap where the face has one at this size.
  if (FT_Load_Char(face, Cp1252ToCodePoint(character), FT_LOAD_DEFAULT) != 0) return false;
  // Emboldening also widens the advance, so every caller of LoadStyled sees the same widths.
  if (embolden) FT_GlyphSlot_Embolden(face->glyph);
  // Measuring skips rendering, the costly step.
  return !render || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

}  // namespace

int FontRaster::DrawRun(CBitmap32& target, const TextRect& clip, int x, int baseline, std::string_view text,
                        uint32_t color) const {
  // The clip is intersected with the bitmap in 64 bits, so a rect reaching past an edge, or near
  // the int limits, neither overflows nor writes outside the bitmap.
  const int64_t clipLeft = std::max(clip.left, 0), clipTop = std::max(clip.top, 0);
  const int64_t clipRight = std::min<int64_t>(int64_t(clip.left) + clip.width, target.Width());
  const int64_t clipBottom = std::min<int64_t>(int64_t(clip.top) + clip.height, target.Height());
  const bool visible = clipLeft < clipRight && clipTop < clipBottom;
  FT_Face face = impl_->face;
  int64_t penX = x;
  for (char c : text) {
    // Past the clip the characters are only measured.
    const bool draw = visible && penX < clipRight;
    // A character the face cannot load adds no advance.
    if (!LoadStyled(face, impl_->embolden, static_cast<uint8_t>(c), draw)) continue;
    if (draw) {
      const FT_Bitmap& glyph = face->glyph->bitmap;
      // bitmap_top counts upward from the baseline, so it is subtracted to get the top row.
      const int64_t x0 = penX + face->glyph->bitmap_left, y0 = int64_t(baseline) - face->glyph->bitmap_top;
      for (int gy = 0; gy < static_cast<int>(glyph.rows); ++gy) {
        const int64_t y = y0 + gy;
        if (y < clipTop || y >= clipBottom) continue;
        // FreeType's pitch can be negative, so the row offset is computed signed.
        const unsigned char* row = glyph.buffer + static_cast<ptrdiff_t>(gy) * glyph.pitch;
        for (int gx = 0; gx < static_cast<int>(glyph.width); ++gx) {
          const int64_t px = x0 + gx;
          const uint32_t coverage = Coverage(glyph, row, gx);
          if (px < clipLeft || px >= clipRight || coverage == 0) continue;
          // Row-major index into the target; px and y lie inside the clip, which lies inside the
          // bitmap.
          uint32_t& pixel = target.Pixels()[static_cast<size_t>(y * target.Width() + px)];
          pixel = BlendPixel(pixel, color, coverage);
        }
      }
    }
    // Advances are 26.6 fixed point; the shift truncates to whole pixels, as TextWidth does, so
    // drawn and measured widths agree.
    penX += face->glyph->advance.x >> 6;
  }
  // The result is the full run width, including characters past the clip, clamped to int.
  return static_cast<int>(std::min<int64_t>(penX - x, INT32_MAX));
}

int FontRaster::TextWidth(std::string_view text) const {
  int64_t width = 0;
  for (char c : text)
    if (LoadStyled(impl_->face, impl_->embolden, static_cast<uint8_t>(c), false))
      width += impl_->face->glyph->advance.x >> 6;
  // Clamped so very long text cannot overflow int.
  return static_cast<int>(std::min<int64_t>(width, INT32_MAX));
}

bool FontRaster::RenderGlyph(uint8_t character, RGlyphImage& out) const {
  FT_Face face = impl_->face;
  if (!LoadStyled(face, impl_->embolden, character, true)) return false;
  const FT_Bitmap& glyph = face->glyph->bitmap;
  // Here the advance is rounded to the nearest pixel rather than truncated as in DrawRun and
  // TextWidth.
  const int advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  // The advance is split into bitmap_left, the bitmap width and the remainder; an advance of 10
  // with bitmap_left 1 and width 7 leaves c at 2.
  out.a = face->glyph->bitmap_left;
  out.b = static_cast<int>(glyph.width);
  out.c = advance - out.a - out.b;
  out.top = face->glyph->bitmap_top;
  out.rows = static_cast<int>(glyph.rows);
  // Coverage is stored row by row from the top, b bytes a row, without FreeType's pitch padding.
  out.coverage.assign(static_cast<size_t>(out.b) * static_cast<size_t>(out.rows), 0);
  for (int gy = 0; gy < out.rows; ++gy) {
    const unsigned char* row = glyph.buffer + static_cast<ptrdiff_t>(gy) * glyph.pitch;
    for (int gx = 0; gx < out.b; ++gx)
      out.coverage[static_cast<size_t>(gy) * static_cast<size_t>(out.b) + static_cast<size_t>(gx)] =
          static_cast<uint8_t>(Coverage(glyph, row, gx));
  }
  return true;
}
