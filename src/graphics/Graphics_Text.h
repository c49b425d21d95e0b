// Text drawn with the game's fonts: the current font and alignment, the cutting of a text into lines (explicit
// breaks and word wrapping to a width), measuring, and drawing the lines as one quad per glyph.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFont;

// A font that does not exist selects the default font (-1).
void SetCurrentFont(int32_t font);
int32_t CurrentFont();
// fa_left 0, fa_center 1, fa_right 2; fa_top 0, fa_middle 1, fa_bottom 2; any other value stores 0.
void SetHorizontalAlign(int64_t align);
void SetVerticalAlign(int64_t align);
int32_t HorizontalAlign();
int32_t VerticalAlign();

// Arial at 12 points with the characters 32 to 127, built on first need.
const CFont& DefaultFont();
// The current font when it exists, else the default font.
const CFont& TextFont();

// A separation of -1 means the height of "M"; a width of -1 means no width limit.
constexpr int32_t kDefaultSeparation = -1;
constexpr int32_t kNoWidthLimit = -1;

struct RTextLine {
  uint32_t start = 0, length = 0;  // in RTextLayout::text
  int32_t width = 0;
};
struct RTextLayout {
  std::string text;  // the text with "\#" turned into "#"
  std::vector<RTextLine> lines;
};
// Cuts the text into lines at "#" (not "\#"), CR and LF, then wraps each piece to `width` at spaces and
// hyphens; an empty text has no lines.
void LayOutText(const CFont& font, std::string_view text, int32_t width, RTextLayout& layout);

// The widest line (at least 1), and the height of "M" plus the separation for every further line (1 for a
// text of no lines), in the current font.
int32_t StringWidth(std::string_view text, int32_t width);
int32_t StringHeight(std::string_view text, int32_t separation, int32_t width);

struct RTextDrawing {
  double x = 0, y = 0;
  int32_t separation = kDefaultSeparation, width = kNoWidthLimit;
  // Transformed drawing; otherwise the text is drawn upright at its size in whole pixels.
  bool transformed = false;
  double xscale = 1, yscale = 1, angle = 0;
  // Per-glyph corner colours (top-left, top-right, bottom-right, bottom-left of each line) with `alpha`;
  // otherwise the drawing colour and alpha.
  bool gradient = false;
  int32_t colors[4] = {0, 0, 0, 0};
  double alpha = 1;
};
// Draws the text in the current font and alignment.
void DrawText(std::string_view text, const RTextDrawing& how);
