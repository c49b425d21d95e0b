// Text drawn in software with FreeType, fonts found through fontconfig: the loading window's caption, the
// glyph atlases of fonts made from system fonts, and the game information's text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CBitmap32;

// The file of the installed font that best matches a fontconfig pattern ("sans-serif", "DejaVu Sans:bold");
// empty when fontconfig finds none.
std::string FindFontFile(std::string_view pattern);

// One character rendered alone: its ABC widths (a the space before the black box, b the box's width, c the
// space after it; a + b + c is the advance) and its coverage, `rows` rows of b bytes from the top, the first
// row `top` pixels above the baseline.
struct RGlyphImage {
  int a = 0, b = 0, c = 0;
  int top = 0, rows = 0;
  std::vector<uint8_t> coverage;
};

struct TextRect {
  int left = 0, top = 0, width = 0, height = 0;
};

class FontRaster {
 public:
  // The font of the file at a pixel height; nullptr when it cannot be opened.
  static std::unique_ptr<FontRaster> Open(const std::string& file, int pixelHeight);
  // The installed face fontconfig matches best for the family, weight, slant and pixel size (em height),
  // emboldened and slanted where fontconfig says the face lacks that style; nullptr when none opens.
  static std::unique_ptr<FontRaster> OpenSystem(std::string_view family, int pixelHeight, bool bold, bool italic);
  ~FontRaster();
  FontRaster(const FontRaster&) = delete;
  FontRaster& operator=(const FontRaster&) = delete;

  // Height of a line of text (ascent + descent) in pixels.
  int LineHeight() const;
  int Ascent() const;
  // The glyph of an 8-bit game character (code page 1252); false when the face cannot render it.
  bool RenderGlyph(uint8_t character, RGlyphImage& out) const;
  // Draws one line of 8-bit game text in a device colour (alpha ignored), antialiased over what is there,
  // left-aligned and vertically centred in the rectangle and clipped to it and to the bitmap.
  void DrawLine(CBitmap32& target, const TextRect& rect, std::string_view text, uint32_t color) const;
  // Draws 8-bit game text from (x, baseline) in a device colour, clipped to `clip` and to the bitmap, with the
  // styles the face is made with (emboldened, slanted); returns the pen's advance in pixels.
  int DrawRun(CBitmap32& target, const TextRect& clip, int x, int baseline, std::string_view text,
              uint32_t color) const;
  // The advance DrawRun would give, drawing nothing.
  int TextWidth(std::string_view text) const;

  // The FreeType face; opaque outside FontRaster.cpp.
  struct Impl;

 private:
  explicit FontRaster(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
