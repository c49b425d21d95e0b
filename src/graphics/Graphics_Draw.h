// The 2D drawing layer: the drawing state (colour, alpha, blend, texture flags, circle precision), the
// textured quad in its five forms, the untextured shapes and primitive lists. Every vertex gets the current
// depth; coordinates are those of the current camera.
#pragma once

#include <cstdint>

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
