// Text drawn in software with FreeType, fonts found through fontconfig: the loading window's caption now,
// later every place that draws text into a CBitmap32.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CBitmap32;

// The file of the installed font that best matches a fontconfig pattern ("sans-serif", "DejaVu Sans:bold");
// empty when fontconfig finds none.
std::string FindFontFile(std::string_view pattern);

struct TextRect {
  int left = 0, top = 0, width = 0, height = 0;
};

class FontRaster {
 public:
  // The font of the file at a pixel height; nullptr when it cannot be opened.
  static std::unique_ptr<FontRaster> Open(const std::string& file, int pixelHeight);
  ~FontRaster();
  FontRaster(const FontRaster&) = delete;
  FontRaster& operator=(const FontRaster&) = delete;

  // Height of a line of text (ascent + descent) in pixels.
  int LineHeight() const;
  // Draws one line of 8-bit game text in a device colour (alpha ignored), antialiased over what is there,
  // left-aligned and vertically centred in the rectangle and clipped to it and to the bitmap.
  void DrawLine(CBitmap32& target, const TextRect& rect, std::string_view text, uint32_t color) const;

 private:
  struct Impl;
  explicit FontRaster(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
