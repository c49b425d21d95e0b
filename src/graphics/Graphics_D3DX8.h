// The matrix and texture-size helpers the graphics code needs from the device's helper library, written
// here: left-handed coordinates, row vectors multiplied from the left (p x M), matrices row-major.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/GraphicsDevice.h"

struct RVector3 {
  float x = 0, y = 0, z = 0;
};

RMatrix MatrixScaling(float sx, float sy, float sz);
RMatrix MatrixTranslation(float x, float y, float z);
// Rotations by `angle` radians; looking along the axis towards the origin they turn clockwise.
RMatrix MatrixRotationX(float angle);
RMatrix MatrixRotationY(float angle);
RMatrix MatrixRotationZ(float angle);
RMatrix MatrixRotationAxis(const RVector3& axis, float angle);
// a x b: the transformation a, then b.
RMatrix MatrixMultiply(const RMatrix& a, const RMatrix& b);
// The camera at `eye` looking at `at`, with `up` pointing upwards on the screen.
RMatrix MatrixLookAtLH(const RVector3& eye, const RVector3& at, const RVector3& up);
// Perspective with a vertical field of view of `fovY` radians and width / height = aspect.
RMatrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// Perspective whose near plane shows width x height.
RMatrix MatrixPerspectiveLH(float width, float height, float zNear, float zFar);
// Orthographic projection of a width x height box; a negative height turns y downwards.
RMatrix MatrixOrthoLH(float width, float height, float zNear, float zFar);

// The size the device gives a texture of width x height: each side the smallest power of two at least the
// request. Nothing for a side below 1 or beyond the device's largest texture.
struct RTextureSize {
  int32_t width = 0, height = 0;
};
std::optional<RTextureSize> CheckTextureRequirements(int64_t width, int64_t height, const RDeviceCaps& caps);
