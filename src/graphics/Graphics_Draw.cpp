/*
 * Draws the game's 2D output through the platform's graphics device: textured quads for images,
 * untextured shapes, and primitive lists built vertex by vertex. Images become four-vertex fans
 * made by PlaceQuad and drawn by DrawQuad. Shapes collect their vertices in a fixed-size Shape on
 * the stack. Both paths end in Submit, which turns a vertex count into a primitive count and skips
 * empty draws. One RDrawState, reached through State(), holds the current colour with its alpha,
 * the circle precision with its cosine and sine tables, and the open primitive list. Blend,
 * filtering and addressing settings go into RenderFlags and take effect through their Apply
 * functions.
 */
#include "graphics/Graphics_Draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Texture.h"
#include "base/Support_Color.h"
#include "platform/Platform.h"
#include "script/RValue.h"
#include "base/Support_Reset.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF, kGrey = 0x808080, kBlack = 0;
// Circle precision is the number of segments a full circle is drawn with; SetCirclePrecision keeps
// it a multiple of 4 from 4 to 64.
constexpr int32_t kMinPrecision = 4, kMaxPrecision = 64, kDefaultPrecision = 24;
// A rotation below this many radians is not applied, so that nearly upright images stay pixel-exact.
constexpr double kMinRotation = 0.01;
// Tiles drawn by one tiled call at most: more than a screen of one-pixel tiles shows. It bounds the work a
// tiny scale over a huge region could ask for.
constexpr int64_t kMaxTiles = int64_t{1} << 21;

// The list between PrimitiveBegin and PrimitiveEnd: kind is a PrimitiveType value, and texture is
// the one bound when the list is drawn.
struct RPrimitiveList {
  int64_t kind = 0;
  int32_t texture = -1;
  std::vector<RVertexColorTexture> vertices;
};

struct RDrawState {
  // Built with the default precision, so the tables exist before any shape is drawn.
  RDrawState() { SetPrecision(kDefaultPrecision); }
  void SetPrecision(int32_t p) {
    precision = p;
    // The tables hold precision + 1 entries, so index precision repeats angle 0 and a loop over
    // 0..precision closes a shape without wrapping. With 24, entry 6 is a quarter turn: cos 0, sin
    // 1.
    cosTable.resize(static_cast<size_t>(p) + 1);
    sinTable.resize(static_cast<size_t>(p) + 1);
    for (int32_t i = 0; i <= p; ++i) {
      cosTable[i] = std::cos(2 * std::numbers::pi * i / p);
      sinTable[i] = std::sin(2 * std::numbers::pi * i / p);
    }
  }

  // The current colour in device form, with alpha already applied; SetDrawAlpha rebuilds it so the
  // two always agree.
  uint32_t color = 0xFF000000;
  double alpha = 1.0;
  int32_t precision = 0;
  std::vector<double> cosTable, sinTable;
  RPrimitiveList list;
};

// The one drawing state, held in a static CRunnerState; every function here reads and writes it
// through this.
RDrawState& State() {
  static CRunnerState<RDrawState> state;
  return *state;
}

GraphicsDevice& Device() { return Platform().Device(); }

// The primitives `count` vertices make; 0 when they make none.
uint32_t PrimitiveCount(PrimitiveType type, size_t count) {
  // Counting in signed 64 bits lets strips and fans with too few vertices come out negative before
  // the clamp: a strip of 1 vertex gives -1, so 0.
  const auto n = static_cast<int64_t>(count);
  int64_t primitives = 0;
  switch (type) {
    case PrimitiveType::PointList: primitives = n; break;
    case PrimitiveType::LineList: primitives = n / 2; break;
    case PrimitiveType::LineStrip: primitives = n - 1; break;
    case PrimitiveType::TriangleList: primitives = n / 3; break;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: primitives = n - 2; break;
  }
  return static_cast<uint32_t>(std::max<int64_t>(primitives, 0));
}

template <class Vertex>
void Submit(PrimitiveType type, std::span<const Vertex> vertices, VertexFormat format) {
  // The vertices are passed from the caller's memory with sizeof(Vertex) as stride, so format must
  // describe Vertex.
  const uint32_t count = PrimitiveCount(type, vertices.size());
  if (count == 0) return;
  Device().SetVertexShader(format);
  Device().DrawPrimitiveUP(type, count, std::as_bytes(vertices), sizeof(Vertex));
}

// Every shape vertex takes the current depth as z.
RVertexColor Point(double x, double y, uint32_t color) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(CurrentDepth()), color};
}

// The vertices of one untextured shape: at most a rounded rectangle's outline (precision + 6).
class Shape {
 public:
  // Extra vertices are dropped silently. The largest shape, n + 6 vertices, fits for every
  // precision up to 64.
  void Add(double x, double y, uint32_t color) {
    if (count_ < vertices_.size()) vertices_[count_++] = Point(x, y, color);
  }
  void Draw(PrimitiveType type) const {
    if (!DeviceExists()) return;
    // Unbinds any texture, so that a texture left bound by an earlier draw is not used here.
    Device().SetTexture(nullptr);
    Submit(type, std::span<const RVertexColor>(vertices_.data(), count_), VertexFormat::PositionColor);
  }

 private:
  std::array<RVertexColor, kMaxPrecision + 6> vertices_{};
  size_t count_ = 0;
};

// ---- Textured quads ----

struct RQuadCorners {
  double left, top, right, bottom;  // local corners before placing
};

// One textured quad: clamped addressing (left so afterwards), the texture, a fan of top-left, top-right,
// bottom-right, bottom-left.
void DrawQuad(int32_t texture, const std::array<RVertexColorTexture, 4>& quad) {
  if (!DeviceExists() || !TextureExists(texture)) return;
  const auto clamp = static_cast<uint32_t>(TextureAddress::Clamp);
  Device().SetTextureStageState(TextureStageState::AddressU, clamp);
  Device().SetTextureStageState(TextureStageState::AddressV, clamp);
  BindTexture(texture);
  Submit(PrimitiveType::TriangleFan, std::span<const RVertexColorTexture>(quad), VertexFormat::PositionColorTexture);
}

// The local corners placed at (x, y), turned counter-clockwise by `angle` degrees about it when the turn is
// large enough; texture coordinates (u0, v0) to (u1, v1).
std::array<RVertexColorTexture, 4> PlaceQuad(double x, double y, const RQuadCorners& c, double angle,
                                             const std::array<uint32_t, 4>& colors, double u0, double v0,
                                             double u1, double v1) {
  const double radians = angle * std::numbers::pi / 180;
  // Under kMinRotation the corners are only offset. For example, 0.3 degrees is about 0.0052
  // radians, so the image is drawn upright.
  const bool rotate = std::fabs(radians) >= kMinRotation;
  const double cosA = rotate ? std::cos(radians) : 1, sinA = rotate ? std::sin(radians) : 0;
  const auto z = static_cast<float>(CurrentDepth());
  const auto corner = [&](double lx, double ly, uint32_t color, double u, double v) {
    // With y pointing down this turns counter-clockwise on screen: at 90 degrees the local point
    // (1, 0) lands at (x, y - 1), above the anchor.
    const double px = rotate ? x + lx * cosA + ly * sinA : x + lx;
    const double py = rotate ? y - lx * sinA + ly * cosA : y + ly;
    return RVertexColorTexture{static_cast<float>(px), static_cast<float>(py), z, color, static_cast<float>(u),
                               static_cast<float>(v)};
  };
  // The order top-left, top-right, bottom-right, bottom-left matches the fan DrawQuad draws and
  // the order of colors.
  return {corner(c.left, c.top, colors[0], u0, v0), corner(c.right, c.top, colors[1], u1, v0),
          corner(c.right, c.bottom, colors[2], u1, v1), corner(c.left, c.bottom, colors[3], u0, v1)};
}

std::array<uint32_t, 4> SameColor(int32_t color, double alpha) {
  const uint32_t c = DeviceColor(color, alpha);
  return {c, c, c, c};
}

// The corners of the whole image about its origin, scaled, with the half-pixel offset.
RQuadCorners ImageCorners(const RTexture& t, double xorigin, double yorigin, double xscale, double yscale) {
  // The -0.5 puts pixel centres on whole coordinates. Example: a 32-wide image with xorigin 16 and
  // xscale 2 spans -32.5 to 31.5.
  const double left = -xorigin * xscale - 0.5, top = -yorigin * yscale - 0.5;
  return {left, top, left + t.width * xscale, top + t.height * yscale};
}

// The share of the texture the image fills, since the texture may be larger than the image: 100 of
// 128 gives 0.78125.
double UMax(const RTexture& t) { return static_cast<double>(t.width) / t.textureWidth; }
double VMax(const RTexture& t) { return static_cast<double>(t.height) / t.textureHeight; }

// The tiles of one axis: the first position and how many.
struct RTileRun {
  double first = 0;
  int64_t count = 0;
};

// Tiles of size `tile` through `position` that reach into [start, start + size); a single one at `position`
// when not tiled, if it starts before the end.
RTileRun TileRun(double position, int64_t tile, bool tiled, double start, double size) {
  // Tiles line up with the rounded position, not the exact one.
  const int64_t rounded = RoundToInt64(position);
  const double end = start + size;
  // A non-finite region gives no tiles, keeping NaN and infinity out of the counts below.
  if (!std::isfinite(start) || !std::isfinite(end)) return {};
  if (!tiled) return {static_cast<double>(rounded), rounded < end ? 1 : 0};
  // first is the aligned tile start at or left of 0. Because % keeps the sign, 37 with tile 16
  // gives 5, which is moved back to -11, while -5 stays -5.
  int64_t first = rounded % tile;
  if (first > 0) first -= tile;
  const auto step = static_cast<double>(tile);
  // Forward by whole tiles as long as a tile ends before the start.
  const double skip = std::max(0.0, std::ceil((start - static_cast<double>(first) - step) / step));
  // Continuing with a region from 0 to 100: skip is ceil(-5 / 16) = 0, so x = -11. count is then
  // ceil(111 / 16) = 7, and the last tile starts at 85 and reaches 101.
  const double x = static_cast<double>(first) + skip * step;
  if (!(x < end)) return {x, 0};
  const double count = std::ceil((end - x) / step);
  // The count is capped before conversion, so a huge region over a tiny tile cannot overflow
  // int64.
  return {x, count >= static_cast<double>(kMaxTiles) ? kMaxTiles : static_cast<int64_t>(count)};
}

// ---- Shapes ----

struct RBox {
  double left, top, right, bottom;
};

// The corners sorted; a whole right or bottom edge moves 0.01 out so that its last column or row is covered.
RBox NormalizedBox(double x1, double y1, double x2, double y2) {
  RBox b{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (b.right == std::floor(b.right)) b.right += 0.01;
  if (b.bottom == std::floor(b.bottom)) b.bottom += 0.01;
  return b;
}

void FillBox(const RBox& b, uint32_t color, bool outline) {
  const uint32_t colors[4] = {color, color, color, color};
  DrawRectangle(b.left, b.top, b.right, b.bottom, colors, outline);
}

}  // namespace

// ---- Textured quads ----

void DrawTexturePlain(int32_t texture, double x, double y) {
  const RTexture* t = TextureAt(texture);
  if (t == nullptr) return;
  // Unscaled, unturned and white, so the texture's own colours show; the top-left pixel centre
  // lands on (x, y).
  const RQuadCorners corners{-0.5, -0.5, t->width - 0.5, t->height - 0.5};
  DrawQuad(texture, PlaceQuad(x, y, corners, 0, SameColor(kWhite, 1), 0, 0, UMax(*t), VMax(*t)));
}

void DrawTextureTransformed(int32_t texture, double x, double y, double xorigin, double yorigin, double xscale,
                            double yscale, double angle, int32_t color, double alpha) {
  const RTexture* t = TextureAt(texture);
  if (t == nullptr) return;
  DrawQuad(texture, PlaceQuad(x, y, ImageCorners(*t, xorigin, yorigin, xscale, yscale), angle,
                              SameColor(color, alpha), 0, 0, UMax(*t), VMax(*t)));
}

void DrawTexturePart(int32_t texture, double left, double top, double width, double height, double x, double y,
                     double xscale, double yscale, double angle, int32_t color, double alpha) {
  // One colour on all four corners.
  DrawTextureGeneral(texture, left, top, width, height, x, y, xscale, yscale, angle, color, color, color, color,
                     alpha);
}

void DrawTextureGeneral(int32_t texture, double left, double top, double width, double height, double x,
                        double y, double xscale, double yscale, double angle, int32_t c1, int32_t c2, int32_t c3,
                        int32_t c4, double alpha) {
  const RTexture* t = TextureAt(texture);
  if (t == nullptr) return;
  // The part is anchored by its top-left corner at (x, y) and turned about that corner; there is
  // no origin offset.
  const RQuadCorners corners{-0.5, -0.5, width * xscale - 0.5, height * yscale - 0.5};
  const std::array<uint32_t, 4> colors = {DeviceColor(c1, alpha), DeviceColor(c2, alpha), DeviceColor(c3, alpha),
                                          DeviceColor(c4, alpha)};
  const double tw = t->textureWidth, th = t->textureHeight;
  // Texture coordinates divide by the padded texture size, not the image size: a left of 16 in a
  // 128-wide texture gives u = 0.125.
  DrawQuad(texture, PlaceQuad(x, y, corners, angle, colors, left / tw, top / th, (left + width) / tw,
                              (top + height) / th));
}

void DrawTextureTiled(int32_t texture, double x, double y, double xorigin, double yorigin, double xscale,
                      double yscale, bool htiled, bool vtiled, const RDrawRegion& region, int32_t color,
                      double alpha) {
  const RTexture* t = TextureAt(texture);
  if (t == nullptr || !DeviceExists()) return;
  // The tile step is the scaled image size rounded to whole pixels. A scale that rounds it below 1
  // draws nothing.
  const int64_t tileWidth = RoundToInt64(t->width * xscale), tileHeight = RoundToInt64(t->height * yscale);
  if (tileWidth < 1 || tileHeight < 1) return;
  const RTileRun columns = TileRun(x, tileWidth, htiled, region.left, region.width);
  const RTileRun rows = TileRun(y, tileHeight, vtiled, region.top, region.height);
  // Every tile shares these corners and only the anchor moves, so the origin offsets each tile the
  // same way.
  const RQuadCorners local = ImageCorners(*t, xorigin, yorigin, xscale, yscale);
  const std::array<uint32_t, 4> colors = SameColor(color, alpha);
  int64_t drawn = 0;
  for (int64_t c = 0; c < columns.count; ++c) {
    const double tileX = columns.first + static_cast<double>(c) * static_cast<double>(tileWidth);
    for (int64_t r = 0; r < rows.count; ++r, ++drawn) {
      // drawn counts across both loops, so the cap holds for columns times rows; each TileRun caps
      // only its own axis.
      if (drawn == kMaxTiles) return;
      const double tileY = rows.first + static_cast<double>(r) * static_cast<double>(tileHeight);
      DrawQuad(texture, PlaceQuad(tileX, tileY, local, 0, colors, 0, 0, UMax(*t), VMax(*t)));
    }
  }
}

void ClearTarget(int32_t color, double alpha) {
  if (DeviceExists()) Device().Clear(kClearTarget, DeviceColor(color, alpha), 0);
}

// ---- The drawing state ----

void SetDrawColor(int32_t color) { State().color = DeviceColor(color, State().alpha); }
int32_t DrawColor() { return GameColor(State().color); }

void SetDrawAlpha(double alpha) {
  RDrawState& s = State();
  // Clamped to 0..1, and NaN also lands on 0, since NaN > 0 is false. The colour is rebuilt so
  // that the new alpha applies at once.
  s.alpha = alpha > 0 ? std::min(alpha, 1.0) : 0.0;
  s.color = DeviceColor(GameColor(s.color), s.alpha);
}

double DrawAlpha() { return State().alpha; }
uint32_t CurrentDrawColor() { return State().color; }
uint32_t WithDrawAlpha(int32_t color) { return DeviceColor(color, State().alpha); }

void SetBlendMode(int64_t mode) {
  struct RFactors {
    BlendFactor source, destination;
  };
  constexpr RFactors kModes[] = {
      {BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha},  // bm_normal
      {BlendFactor::SrcAlpha, BlendFactor::One},          // bm_add
      {BlendFactor::SrcAlpha, BlendFactor::InvSrcColor},  // bm_max
      {BlendFactor::Zero, BlendFactor::InvSrcColor},      // bm_subtract
  };
  // An unknown mode falls back to bm_normal.
  const RFactors f = mode >= 0 && mode < 4 ? kModes[mode] : kModes[0];
  RenderFlags().srcBlend = static_cast<uint32_t>(f.source);
  RenderFlags().destBlend = static_cast<uint32_t>(f.destination);
  ApplyBlendFactors();
}

void SetBlendModeExt(int64_t source, int64_t destination) {
  const auto valid = [](int64_t f) {
    return f >= static_cast<int64_t>(BlendFactor::Zero) && f <= static_cast<int64_t>(BlendFactor::SrcAlphaSat);
  };
  // A factor outside BlendFactor's range leaves both factors unchanged.
  if (!valid(source) || !valid(destination)) return;
  RenderFlags().srcBlend = static_cast<uint32_t>(source);
  RenderFlags().destBlend = static_cast<uint32_t>(destination);
  ApplyBlendFactors();
}

void SetTextureInterpolation(bool on) {
  // This setter and the two below store the flag first, because the Apply call reads it from
  // RenderFlags.
  RenderFlags().interpolate = on;
  ApplyTextureFilter();
}

void SetTextureBlending(bool on) {
  RenderFlags().textureBlending = on;
  ApplyTextureBlending();
}

void SetTextureRepeat(bool on) {
  RenderFlags().textureRepeat = on;
  ApplyTextureRepeat();
}

void SetCirclePrecision(int64_t precision) {
  const int64_t clamped = std::clamp<int64_t>(precision, kMinPrecision, kMaxPrecision);
  // Rounded down to a multiple of 4 so that each quarter of a circle has whole steps: 30 becomes
  // 28, and 2 is clamped up to 4.
  State().SetPrecision(static_cast<int32_t>(clamped - clamped % 4));
}

int32_t CirclePrecision() { return State().precision; }

// ---- Shapes ----

void DrawPoint(double x, double y, uint32_t color) {
  Shape s;
  s.Add(x, y, color);
  s.Draw(PrimitiveType::PointList);
}

void DrawLine(double x1, double y1, double x2, double y2, uint32_t color1, uint32_t color2) {
  Shape s;
  s.Add(x1, y1, color1);
  s.Add(x2, y2, color2);
  s.Draw(PrimitiveType::LineList);
}

void DrawLineWidth(double x1, double y1, double x2, double y2, double width, uint32_t color1, uint32_t color2) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  // A zero-length line, or one with NaN ends, draws nothing, because it has no direction to widen
  // across.
  if (!(length > 0)) return;
  // (ox, oy) is half the width along the perpendicular. A horizontal line of width 4 gives ox 0
  // and oy 2, so the corners sit 2 above and below each end.
  const double ox = (y2 - y1) * (width / 2) / length, oy = (x2 - x1) * (width / 2) / length;
  Shape s;
  s.Add(x1 - ox, y1 + oy, color1);
  s.Add(x2 - ox, y2 + oy, color2);
  s.Add(x2 + ox, y2 - oy, color2);
  s.Add(x1 + ox, y1 - oy, color1);
  s.Draw(PrimitiveType::TriangleFan);
}

void DrawRectangle(double x1, double y1, double x2, double y2, const uint32_t (&colors)[4], bool outline) {
  const RBox b = NormalizedBox(x1, y1, x2, y2);
  Shape s;
  s.Add(b.left, b.top, colors[0]);
  s.Add(b.right, b.top, colors[1]);
  s.Add(b.right, b.bottom, colors[2]);
  s.Add(b.left, b.bottom, colors[3]);
  // The outline repeats the first corner so the strip closes: 5 vertices make 4 lines.
  if (outline) s.Add(b.left, b.top, colors[0]);
  s.Draw(outline ? PrimitiveType::LineStrip : PrimitiveType::TriangleFan);
}

void DrawRoundRect(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline) {
  const RBox b = NormalizedBox(x1, y1, x2, y2);
  const double width = b.right - b.left, height = b.bottom - b.top;
  // Each corner curve is at most 10 wide and tall, and less for a smaller box. A 40 by 20 box puts
  // the corner centres 15 and 5 from the middle, with radius 5.
  const double a = std::min(10.0, width), bh = std::min(10.0, height);
  const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  const double bx = width / 2 - a / 2, by = height / 2 - bh / 2;
  const RDrawState& st = State();
  const int32_t n = st.precision;
  // The quarter arcs about the four corner centres: bottom right, bottom left, top left, top right.
  const double centres[4][2] = {{cx + bx, cy + by}, {cx - bx, cy + by}, {cx - bx, cy - by}, {cx + bx, cy - by}};
  Shape s;
  const auto rimPoint = [&](int quarter, int32_t i) {
    s.Add(centres[quarter][0] + a / 2 * st.cosTable[i], centres[quarter][1] + bh / 2 * st.sinTable[i], rim);
  };
  // The outline starts on the rim; the fill starts at the centre, which every triangle of the fan
  // shares.
  if (outline)
    rimPoint(0, 0);
  else
    s.Add(cx, cy, centre);
  // Quarter q uses table indices q*n/4 to (q+1)*n/4 about its own corner centre, and the jump
  // between centres draws the straight edges. With n 24, quarter 1 runs from 6 to 12.
  for (int quarter = 0; quarter < 4; ++quarter)
    for (int32_t i = quarter * n / 4; i <= (quarter + 1) * n / 4; ++i) rimPoint(quarter, i);
  // Ending on the first rim point closes the outline and completes the fan's last edge.
  rimPoint(0, 0);
  s.Draw(outline ? PrimitiveType::LineStrip : PrimitiveType::TriangleFan);
}

void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, const uint32_t (&colors)[3],
                  bool outline) {
  Shape s;
  s.Add(x1, y1, colors[0]);
  s.Add(x2, y2, colors[1]);
  s.Add(x3, y3, colors[2]);
  if (outline) s.Add(x1, y1, colors[0]);
  s.Draw(outline ? PrimitiveType::LineStrip : PrimitiveType::TriangleList);
}

void DrawEllipse(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline) {
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // fabs lets the corners come in any order.
  const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
  const RDrawState& st = State();
  const int32_t n = st.precision;
  Shape s;
  const auto rimPoint = [&](int32_t i) { s.Add(cx + rx * st.cosTable[i], cy + ry * st.sinTable[i], rim); };
  if (outline) {
    // The loop starts at n - 1 and reaches n - 1 again, closing with n segments from n + 1
    // vertices.
    rimPoint(n - 1);
    for (int32_t i = 0; i < n; ++i) rimPoint(i);
    s.Draw(PrimitiveType::LineStrip);
    return;
  }
  s.Add(cx, cy, centre);
  // Index n repeats the angle of index 0, closing the fan with n + 2 vertices in all.
  for (int32_t i = 0; i <= n; ++i) rimPoint(i);
  s.Draw(PrimitiveType::TriangleFan);
}

void DrawArrow(double x1, double y1, double x2, double y2, double size) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  if (!(length > 0)) return;
  // The head is never longer than the line.
  size = std::min(size, length);
  const uint32_t color = CurrentDrawColor();
  DrawLine(x1, y1, x2, y2, color, color);
  const double dx = (x2 - x1) * size / length, dy = (y2 - y1) * size / length;
  const uint32_t colors[3] = {color, color, color};
  // (dx, dy) runs `size` back along the line. The base corners sit a third of that to either side,
  // so the head is 2/3 of size wide.
  DrawTriangle(x2 - dx - dy / 3, y2 - dy + dx / 3, x2, y2, x2 - dx + dy / 3, y2 - dy - dx / 3, colors, false);
}

void DrawButton(double x1, double y1, double x2, double y2, bool up) {
  // Raised shows white at the top-left and grey at the bottom-right, and pressed swaps them; both
  // colours take the current alpha.
  const uint32_t light = WithDrawAlpha(up ? kWhite : kGrey), dark = WithDrawAlpha(up ? kGrey : kWhite);
  const uint32_t lights[3] = {light, light, light}, darks[3] = {dark, dark, dark};
  // The two triangles split the box along its top-right to bottom-left diagonal. The box inset by
  // 2 then covers all but a 2-pixel bevel with the draw colour.
  DrawTriangle(x1, y1, x2, y1, x1, y2, lights, false);
  DrawTriangle(x1, y2, x2, y2, x2, y1, darks, false);
  FillBox({x1 + 2, y1 + 2, x2 - 2, y2 - 2}, CurrentDrawColor(), false);
}

void DrawHealthBar(const RHealthBar& bar) {
  // Without a middle colour, the halfway merge of the two ends is used.
  const int32_t middle = bar.middleColor.value_or(MergeColor(bar.minColor, bar.maxColor, 0.5));
  const uint32_t border = WithDrawAlpha(kBlack);
  if (bar.showBack) {
    FillBox({bar.x1, bar.y1, bar.x2, bar.y2}, WithDrawAlpha(bar.backColor), false);
    if (bar.showBorder) FillBox({bar.x1, bar.y1, bar.x2, bar.y2}, border, true);
  }
  // Amounts outside 0..100 are clamped, and NaN becomes 0.
  const double amount = bar.amount > 0 ? std::min(bar.amount, 100.0) : 0.0;
  const double f = amount / 100;
  RBox filled{bar.x1, bar.y1, bar.x2, bar.y2};
  // Direction 1 fills from the right edge, 2 from the top down, 3 from the bottom up, and any
  // other value from the left.
  switch (bar.direction) {
    case 1: filled.left = bar.x2 - (bar.x2 - bar.x1) * f; break;
    case 2: filled.bottom = bar.y1 + (bar.y2 - bar.y1) * f; break;
    case 3: filled.top = bar.y2 - (bar.y2 - bar.y1) * f; break;
    default: filled.right = bar.x1 + (bar.x2 - bar.x1) * f; break;
  }
  // Example: amount 75 uses the middle-to-max merge at (75 - 50) / 50 = 0.5.
  const int32_t color = amount <= 50 ? MergeColor(bar.minColor, middle, amount / 50)
                                     : MergeColor(middle, bar.maxColor, (amount - 50) / 50);
  FillBox(filled, WithDrawAlpha(color), false);
  if (bar.showBorder) FillBox(filled, border, true);
}

// ---- Primitive lists ----

void PrimitiveBegin(int64_t kind, int32_t texture) {
  // Begin resets the list, so a list left open from an earlier Begin is discarded without being
  // drawn.
  RPrimitiveList& list = State().list;
  list.kind = kind;
  list.texture = texture;
  list.vertices.clear();
}

void PrimitiveVertex(double x, double y, uint32_t color, double u, double v) {
  std::vector<RVertexColorTexture>& vertices = State().list.vertices;
  // Vertices past kMaxPrimitiveVertices are dropped, not carried into a later batch.
  if (vertices.size() >= kMaxPrimitiveVertices) return;
  vertices.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(CurrentDepth()), color,
                      static_cast<float>(u), static_cast<float>(v)});
}

void PrimitiveEnd() {
  const RPrimitiveList& list = State().list;
  // kind is cast straight to PrimitiveType, so only 1 to 6 are accepted. The list is kept after
  // drawing, so a second PrimitiveEnd draws it again.
  if (!DeviceExists() || list.kind < 1 || list.kind > 6) return;
  const auto type = static_cast<PrimitiveType>(list.kind);
  if (PrimitiveCount(type, list.vertices.size()) == 0) return;
  BindTexture(list.texture);
  Submit(type, std::span<const RVertexColorTexture>(list.vertices), VertexFormat::PositionColorTexture);
  // Unbinds the list's texture so that later draws do not pick it up.
  Device().SetTexture(nullptr);
}
