// The 2D drawing layer: the drawing state (colour, alpha, blend, texture flags, circle precision), the
// textured quad in its five forms, the untextured shapes and primitive lists. Every vertex gets the current
// depth; coordinates are those of the current camera.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The drawing rectangle tiled drawing covers.
struct RDrawRegion {
  double left = 0, top = 0, width = 0, height = 0;
};

// Plain: the image at (x - 0.5, y - 0.5), white, opaque.
void DrawTexturePlain(int32_t texture, double x, double y);
// Transformed about (x, y) with the origin, scale, angle in degrees, game colour and alpha.
void DrawTextureTransformed(int32_t texture, double x, double y, double xorigin, double yorigin, double xscale,
                            double yscale, double angle, int32_t color, double alpha);
// The part (left, top, width, height) of the image with its top-left corner at (x, y).
void DrawTexturePart(int32_t texture, double left, double top, double width, double height, double x, double y,
                     double xscale, double yscale, double angle, int32_t color, double alpha);
// The part form with one colour per corner: top-left, top-right, bottom-right, bottom-left.
void DrawTextureGeneral(int32_t texture, double left, double top, double width, double height, double x,
                        double y, double xscale, double yscale, double angle, int32_t c1, int32_t c2, int32_t c3,
                        int32_t c4, double alpha);
// Tiles of the transformed image covering `region` on the tiled axes (once on the others).
void DrawTextureTiled(int32_t texture, double x, double y, double xorigin, double yorigin, double xscale,
                      double yscale, bool htiled, bool vtiled, const RDrawRegion& region, int32_t color,
                      double alpha);

// Clears the viewport's part of the render target to a game colour with alpha.
void ClearTarget(int32_t color, double alpha);

// ---- The drawing state ----

// The current colour (a game colour) takes the current alpha; the alpha is clamped to 0..1 (NaN gives 0).
void SetDrawColor(int32_t color);
int32_t DrawColor();
void SetDrawAlpha(double alpha);
double DrawAlpha();
// The current colour as a device colour, its alpha byte the current alpha.
uint32_t CurrentDrawColor();
// A game colour with the current alpha: what colour arguments of the shape functions draw with.
uint32_t WithDrawAlpha(int32_t color);

// bm_normal 0, bm_add 1, bm_max 2, bm_subtract 3; any other mode is normal.
void SetBlendMode(int64_t mode);
// The device's blend factors (1 to 11); a factor outside them leaves both as they were.
void SetBlendModeExt(int64_t source, int64_t destination);
void SetTextureInterpolation(bool on);
void SetTextureBlending(bool on);
void SetTextureRepeat(bool on);

// Clamped to 4..64 and rounded down to a multiple of 4.
void SetCirclePrecision(int64_t precision);
int32_t CirclePrecision();

// ---- Untextured shapes; colours are device colours ----

void DrawPoint(double x, double y, uint32_t color);
void DrawLine(double x1, double y1, double x2, double y2, uint32_t color1, uint32_t color2);
// Nothing for a line of no length.
void DrawLineWidth(double x1, double y1, double x2, double y2, double width, uint32_t color1, uint32_t color2);
// Corner colours top-left, top-right, bottom-right, bottom-left after sorting the corners.
void DrawRectangle(double x1, double y1, double x2, double y2, const uint32_t (&colors)[4], bool outline);
void DrawRoundRect(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline);
void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, const uint32_t (&colors)[3],
                  bool outline);
void DrawEllipse(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline);
// In the current colour; nothing for an arrow of no length.
void DrawArrow(double x1, double y1, double x2, double y2, double size);
void DrawButton(double x1, double y1, double x2, double y2, bool up);

struct RHealthBar {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, amount = 0;
  int32_t backColor = 0, minColor = 0, maxColor = 0;  // game colours
  int64_t direction = 0;  // 0 from the left, 1 from the right, 2 from the top, 3 from the bottom
  bool showBack = false, showBorder = false;
  // The colour at half the amount; without one, halfway between the two. Last, so that the fields before it
  // are given in order.
  std::optional<int32_t> middleColor;
};
void DrawHealthBar(const RHealthBar& bar);

// ---- Primitive lists ----

// The most vertices a list holds.
inline constexpr size_t kMaxPrimitiveVertices = 1001;
// Starts a list of `kind` (pr_pointlist 1 ... pr_trianglefan 6) with a texture id (-1 for none).
void PrimitiveBegin(int64_t kind, int32_t texture);
// Appends a vertex while the list holds at most 1000; later ones are ignored.
void PrimitiveVertex(double x, double y, uint32_t color, double u, double v);
// Draws the list (it stays, so another end draws it again); a kind outside 1..6 draws nothing.
void PrimitiveEnd();
