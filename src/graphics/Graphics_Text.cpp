#include "graphics/Graphics_Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Texture.h"
#include "base/Support_Color.h"
#include "resources/Font_Main.h"
#include "resources/Sprite_Main.h"
#include "script/RValue.h"
#include "base/Support_Reset.h"

namespace {

struct RTextState {
  int32_t font = -1;
  int32_t halign = 0, valign = 0;
  std::unique_ptr<CFont> defaultFont;
  // Reused by every call, so that laying out a text allocates only when it is longer than any before.
  RTextLayout layout;
};

RTextState& State() {
  static CRunnerState<RTextState> state;
  return *state;
}

int32_t Alignment(int64_t align) { return align >= 0 && align <= 2 ? static_cast<int32_t>(align) : 0; }

// The advance of every character code, looked up once per text.
std::array<int32_t, 256> Advances(const CFont& font) {
  std::array<int32_t, 256> advances{};
  for (int c = 0; c < 256; ++c) advances[c] = font.Advance(static_cast<uint8_t>(c));
  return advances;
}

int32_t WidthOf(const std::array<int32_t, 256>& advances, std::string_view text) {
  int32_t width = 0;
  for (char c : text) width += advances[static_cast<uint8_t>(c)];
  return width;
}

// The characters that end a piece of text or may escape a "#".
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (const unsigned char c : {'#', '\r', '\n', '\\'}) special[c] = true;
  return special;
}();

// The word at `pos` (up to and including the next space or hyphen, else to the end of the piece): its end,
// and its width in `width`.
size_t Word(const std::array<int32_t, 256>& advances, std::string_view piece, size_t pos, int32_t& width) {
  width = 0;
  while (pos < piece.size()) {
    const auto c = static_cast<uint8_t>(piece[pos++]);
    width += advances[c];
    if (c == ' ' || c == '-') break;
  }
  return pos;
}

// Lines of one piece, each as many words as fit in `width`; a word wider than that stands alone.
void WrapPiece(const std::array<int32_t, 256>& advances, std::string_view piece, uint32_t start, int32_t width,
               std::vector<RTextLine>& lines) {
  size_t pos = 0;
  int32_t lineWidth = 0;
  size_t end = Word(advances, piece, pos, lineWidth);
  while (true) {
    int32_t wordWidth = 0;
    size_t next = end;
    while (lineWidth < width && end < piece.size()) {
      next = Word(advances, piece, end, wordWidth);
      if (lineWidth + wordWidth > width) break;
      lineWidth += wordWidth;
      end = next;
    }
    lines.push_back({start + static_cast<uint32_t>(pos), static_cast<uint32_t>(end - pos), lineWidth});
    if (end >= piece.size()) return;
    // The word that did not fit starts the next line; measured already when it was looked at.
    pos = end;
    if (next == end) next = Word(advances, piece, end, wordWidth);
    lineWidth = wordWidth;
    end = next;
  }
}

// The height of "M", which separates lines unless the game gives a separation.
int32_t LineHeight(const CFont& font) {
  return font.First() <= 'M' && 'M' <= font.Last() ? font.Glyphs()['M'].height : font.TextHeight();
}

int32_t Separation(const CFont& font, int32_t separation) {
  return separation == kDefaultSeparation ? LineHeight(font) : separation;
}

const RTextLayout& Layout(const CFont& font, std::string_view text, int32_t width) {
  RTextLayout& layout = State().layout;
  LayOutText(font, text, width, layout);
  return layout;
}

// Where and how one line is drawn: its start, the writing direction scaled by xscale, and the glyph form.
struct RLinePlacement {
  double x = 0, y = 0;
  double dx = 1, dy = 0;
  double xscale = 1, yscale = 1, angle = 0;
};

// The texture of the glyph of `c`, and its rectangle in it; false when there is nothing to draw.
struct RGlyphSource {
  int32_t texture = -1;
  double left = 0, top = 0, width = 0, height = 0;
  double xorigin = 0, yorigin = 0;
};
bool GlyphSource(const CFont& font, uint8_t c, RGlyphSource& out) {
  if (c < font.First() || c > font.Last()) return false;
  if (font.Sprite() >= 0) {
    const CSprite* sprite = GetSprite(font.Sprite());
    if (sprite == nullptr || sprite->ImageCount() == 0) return false;
    out = {sprite->TextureOf(c - font.First()), 0, 0, static_cast<double>(sprite->Width()),
           static_cast<double>(sprite->Height()), static_cast<double>(sprite->XOrigin()),
           static_cast<double>(sprite->YOrigin())};
    return true;
  }
  const RGlyph& g = font.Glyphs()[c];
  out = {font.Texture(), static_cast<double>(g.x), static_cast<double>(g.y), static_cast<double>(g.width),
         static_cast<double>(g.height), 0, 0};
  return true;
}

// The corner colours of a glyph from pen distance p to p + advance on a line `lineWidth` wide.
std::array<int32_t, 4> GradientCorners(const RTextDrawing& how, int32_t p, int32_t advance, int32_t lineWidth) {
  // A line of no width has its start colours all along.
  const double t0 = lineWidth != 0 ? double(p) / lineWidth : 0.0;
  const double t1 = lineWidth != 0 ? double(p + advance) / lineWidth : 0.0;
  const int32_t* c = how.colors;
  return {MergeColor(c[0], c[1], t0), MergeColor(c[0], c[1], t1), MergeColor(c[3], c[2], t1),
          MergeColor(c[3], c[2], t0)};
}

void DrawGlyph(const RGlyphSource& glyph, bool spriteFont, double x, double y, const RLinePlacement& at,
               const std::array<int32_t, 4>& colors, double alpha) {
  if (spriteFont && colors[0] == colors[1] && colors[1] == colors[2] && colors[2] == colors[3]) {
    DrawTextureTransformed(glyph.texture, x, y, glyph.xorigin, glyph.yorigin, at.xscale, at.yscale, at.angle,
                           colors[0], alpha);
    return;
  }
  // The origin of a sprite glyph, turned with the glyph, moves its top-left corner.
  const double rad = at.angle * std::numbers::pi / 180, c = std::cos(rad), s = std::sin(rad);
  const double ox = glyph.xorigin * at.xscale, oy = glyph.yorigin * at.yscale;
  DrawTextureGeneral(glyph.texture, glyph.left, glyph.top, glyph.width, glyph.height, x - (c * ox + s * oy),
                     y - (-s * ox + c * oy), at.xscale, at.yscale, at.angle, colors[0], colors[1], colors[2],
                     colors[3], alpha);
}

void DrawLineOfText(const CFont& font, std::string_view line, int32_t lineWidth, const RLinePlacement& at,
                    const RTextDrawing& how) {
  const std::array<int32_t, 4> plain = {DrawColor(), DrawColor(), DrawColor(), DrawColor()};
  const double alpha = how.gradient ? how.alpha : DrawAlpha();
  const bool spriteFont = font.Sprite() >= 0;
  int32_t pen = 0;
  for (char ch : line) {
    const auto c = static_cast<uint8_t>(ch);
    const int32_t advance = font.Advance(c);
    RGlyphSource glyph;
    if (GlyphSource(font, c, glyph)) {
      const double offset = font.Glyphs()[c].offset;
      DrawGlyph(glyph, spriteFont, at.x + at.dx * (pen + offset), at.y + at.dy * (pen + offset), at,
                how.gradient ? GradientCorners(how, pen, advance, lineWidth) : plain, alpha);
    }
    pen += advance;
  }
}

double Round(double v) { return static_cast<double>(RoundToInt64(v)); }

// Upright text at its size: alignment in whole pixels, integer division halving.
void DrawUpright(const CFont& font, const RTextLayout& layout, int32_t sep, const RTextDrawing& how) {
  const int64_t block = int64_t(layout.lines.size()) * sep;
  double y = how.y;
  if (State().valign == 1) y -= static_cast<double>(block / 2);
  if (State().valign == 2) y -= static_cast<double>(block);
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const RTextLine& line = layout.lines[i];
    const int32_t offset = State().halign == 1 ? -(line.width / 2) : State().halign == 2 ? -line.width : 0;
    const RLinePlacement at{how.x + offset, y + double(i) * sep};
    DrawLineOfText(font, std::string_view(layout.text).substr(line.start, line.length), line.width, at, how);
  }
}

// Scaled and turned text: lines step perpendicular to the writing direction; alignment rounds.
void DrawTurned(const CFont& font, const RTextLayout& layout, int32_t sep, const RTextDrawing& how) {
  const double rad = how.angle * std::numbers::pi / 180, c = std::cos(rad), s = std::sin(rad);
  const double stepX = s * sep * how.yscale, stepY = c * sep * how.yscale;
  const double n = static_cast<double>(layout.lines.size());
  double x = how.x, y = how.y;
  if (State().valign == 1) x -= Round(n * stepX / 2), y -= Round(n * stepY / 2);
  if (State().valign == 2) x -= Round(n * stepX), y -= Round(n * stepY);
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const RTextLine& line = layout.lines[i];
    const double scaled = how.xscale * line.width;
    const double o = State().halign == 1 ? -Round(scaled / 2) : State().halign == 2 ? -Round(scaled) : 0;
    const RLinePlacement at{x + double(i) * stepX + c * o, y + double(i) * stepY - s * o,
                            c * how.xscale, -s * how.xscale, how.xscale, how.yscale, how.angle};
    DrawLineOfText(font, std::string_view(layout.text).substr(line.start, line.length), line.width, at, how);
  }
}

}  // namespace

void SetCurrentFont(int32_t font) { State().font = FontExists(font) ? font : -1; }
int32_t CurrentFont() { return State().font; }
void SetHorizontalAlign(int64_t align) { State().halign = Alignment(align); }
void SetVerticalAlign(int64_t align) { State().valign = Alignment(align); }
int32_t HorizontalAlign() { return State().halign; }
int32_t VerticalAlign() { return State().valign; }

const CFont& DefaultFont() {
  std::unique_ptr<CFont>& font = State().defaultFont;
  if (font == nullptr) {
    font = std::make_unique<CFont>();
    font->BuildFromSystemFont("Arial", 12, false, false, 32, 127);
  }
  // Made again after the texture table was emptied (a new device).
  if (DeviceExists() && !TextureExists(font->Texture())) MakeFontTexture(*font);
  return *font;
}

const CFont& TextFont() {
  const CFont* font = GetFont(State().font);
  return font != nullptr ? *font : DefaultFont();
}

void LayOutText(const CFont& font, std::string_view text, int32_t width, RTextLayout& layout) {
  layout.text.clear();
  layout.lines.clear();
  if (text.empty()) return;
  const std::array<int32_t, 256> advances = Advances(font);
  // The pieces between breaks; "\#" is a "#" that does not break.
  std::string& out = layout.text;
  out.reserve(text.size());
  size_t pieceStart = 0;
  auto endPiece = [&]() {
    const std::string_view piece = std::string_view(out).substr(pieceStart);
    const auto start = static_cast<uint32_t>(pieceStart);
    if (width == kNoWidthLimit)
      layout.lines.push_back({start, static_cast<uint32_t>(piece.size()), WidthOf(advances, piece)});
    else
      WrapPiece(advances, piece, start, width, layout.lines);
    pieceStart = out.size();
  };
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && !kSpecial[static_cast<uint8_t>(text[j])]) ++j;
    out.append(text.substr(i, j - i));
    if (j == text.size()) break;
    if (text[j] != '\\') {
      endPiece();
      i = j + 1;
    } else if (j + 1 < text.size() && text[j + 1] == '#') {
      out.push_back('#');
      i = j + 2;
    } else {
      out.push_back('\\');
      i = j + 1;
    }
  }
  endPiece();
}

int32_t StringWidth(std::string_view text, int32_t width) {
  int32_t widest = 1;
  for (const RTextLine& line : Layout(TextFont(), text, width).lines) widest = std::max(widest, line.width);
  return widest;
}

int32_t StringHeight(std::string_view text, int32_t separation, int32_t width) {
  const CFont& font = TextFont();
  const size_t lines = Layout(font, text, width).lines.size();
  if (lines == 0) return 1;
  const int64_t height = LineHeight(font) + int64_t(Separation(font, separation)) * int64_t(lines - 1);
  return static_cast<int32_t>(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
}

void DrawText(std::string_view text, const RTextDrawing& how) {
  const CFont& font = TextFont();
  const RTextLayout& layout = Layout(font, text, how.width);
  const int32_t sep = Separation(font, how.separation);
  if (how.transformed) DrawTurned(font, layout, sep, how);
  else DrawUpright(font, layout, sep, how);
}
