/*
 * Builds the 4x4 transformation and projection matrices and the power-of-two texture sizes the
 * graphics code asks of the device, using small vector helpers in an anonymous namespace. Every
 * matrix starts from kIdentityMatrix or from a 16-value list, and is filled through At, so element
 * (row, column) sits at index row * 4 + column. As a result, translations live in row 3, and the
 * projections copy view depth into w through column 3. CheckTextureRequirements runs each side
 * through TextureSide on its own and gives nothing if either side fails.
 */
#include "graphics/Graphics_D3DX8.h"

#include <bit>
#include <cmath>

namespace {

// Row-major indexing: (3, 1) is element 13, the y translation.
float& At(RMatrix& m, int row, int column) { return m[static_cast<size_t>(row * 4 + column)]; }
float At(const RMatrix& m, int row, int column) { return m[static_cast<size_t>(row * 4 + column)]; }

RVector3 Subtract(const RVector3& a, const RVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const RVector3& a, const RVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
RVector3 Cross(const RVector3& a, const RVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector stays zero rather than becoming NaN.
RVector3 Normalize(const RVector3& v) {
  const float length = std::sqrt(Dot(v, v));
  if (length == 0) return v;
  return {v.x / length, v.y / length, v.z / length};
}

// A side of the texture: the smallest power of two at least `side`, if the device makes it.
std::optional<int32_t> TextureSide(int64_t side, uint32_t maxSide) {
  // The check against maxSide, a 32-bit value, keeps bit_ceil's input small enough that its result
  // cannot overflow. Example: 100 with a maximum of 2048 gives 128, while 0 or a negative side
  // gives nothing.
  if (side < 1 || static_cast<uint64_t>(side) > maxSide) return std::nullopt;
  const uint64_t adjusted = std::bit_ceil(static_cast<uint64_t>(side));
  // Rounding up can pass the limit even when the side did not: 300 with a maximum of 400 becomes
  // 512 and fails.
  if (adjusted > maxSide || adjusted > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(adjusted);
}

}  // namespace

RMatrix MatrixScaling(float sx, float sy, float sz) {
  RMatrix m = kIdentityMatrix;
  At(m, 0, 0) = sx;
  At(m, 1, 1) = sy;
  At(m, 2, 2) = sz;
  return m;
}

RMatrix MatrixTranslation(float x, float y, float z) {
  RMatrix m = kIdentityMatrix;
  // With row vectors the translation is the bottom row, so (px, py, pz, 1) x M adds x, y and z.
  At(m, 3, 0) = x;
  At(m, 3, 1) = y;
  At(m, 3, 2) = z;
  return m;
}

RMatrix MatrixRotationX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  RMatrix m = kIdentityMatrix;
  At(m, 1, 1) = c;
  At(m, 1, 2) = s;
  At(m, 2, 1) = -s;
  At(m, 2, 2) = c;
  return m;
}

RMatrix MatrixRotationY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  RMatrix m = kIdentityMatrix;
  At(m, 0, 0) = c;
  At(m, 0, 2) = -s;
  At(m, 2, 0) = s;
  At(m, 2, 2) = c;
  return m;
}

RMatrix MatrixRotationZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  RMatrix m = kIdentityMatrix;
  At(m, 0, 0) = c;
  At(m, 0, 1) = s;
  At(m, 1, 0) = -s;
  At(m, 1, 1) = c;
  return m;
}

RMatrix MatrixRotationAxis(const RVector3& axis, float angle) {
  const RVector3 v = Normalize(axis);
  // t is 1 - cos. With a unit axis, the nine entries below are the axis-angle rotation written for
  // row vectors; the axis (0, 0, 1) gives the same matrix as MatrixRotationZ.
  const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  RMatrix m = kIdentityMatrix;
  At(m, 0, 0) = t * v.x * v.x + c;
  At(m, 0, 1) = t * v.x * v.y + s * v.z;
  At(m, 0, 2) = t * v.x * v.z - s * v.y;
  At(m, 1, 0) = t * v.x * v.y - s * v.z;
  At(m, 1, 1) = t * v.y * v.y + c;
  At(m, 1, 2) = t * v.y * v.z + s * v.x;
  At(m, 2, 0) = t * v.x * v.z + s * v.y;
  At(m, 2, 1) = t * v.y * v.z - s * v.x;
  At(m, 2, 2) = t * v.z * v.z + c;
  return m;
}

RMatrix MatrixMultiply(const RMatrix& a, const RMatrix& b) {
  RMatrix m{};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      float sum = 0;
      // Each element is row `row` of a times column `column` of b, so a point multiplied by the
      // result is moved by a first and then by b.
      for (int k = 0; k < 4; ++k) sum += At(a, row, k) * At(b, k, column);
      At(m, row, column) = sum;
    }
  return m;
}

RMatrix MatrixLookAtLH(const RVector3& eye, const RVector3& at, const RVector3& up) {
  // zAxis is the viewing direction and up x zAxis is the screen's right. zAxis x xAxis is already
  // unit length, because both factors are unit and perpendicular.
  const RVector3 zAxis = Normalize(Subtract(at, eye));
  const RVector3 xAxis = Normalize(Cross(up, zAxis));
  const RVector3 yAxis = Cross(zAxis, xAxis);
  // The bottom row moves the eye to the origin, expressed in the camera's axes.
  return {xAxis.x, yAxis.x, zAxis.x, 0,                                              //
          xAxis.y, yAxis.y, zAxis.y, 0,                                              //
          xAxis.z, yAxis.z, zAxis.z, 0,                                              //
          -Dot(xAxis, eye), -Dot(yAxis, eye), -Dot(zAxis, eye), 1};
}

RMatrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  // Example: a fovY of pi / 2 gives yScale 1, and an aspect of 2 then gives xScale 0.5.
  const float yScale = 1 / std::tan(fovY / 2);
  const float xScale = yScale / aspect;
  // The third column maps view depth zNear to 0 and zFar to 1 after the divide by w, which the 1
  // in row 2 copies from z. With zNear 1 and zFar 101, z = 1 gives (1.01 - 1.01) / 1 = 0.
  return {xScale, 0, 0, 0,                                   //
          0, yScale, 0, 0,                                   //
          0, 0, zFar / (zFar - zNear), 1,                    //
          0, 0, -zNear * zFar / (zFar - zNear), 0};
}

RMatrix MatrixPerspectiveLH(float width, float height, float zNear, float zFar) {
  // Depth is mapped as in MatrixPerspectiveFovLH; zNear * zFar / (zNear - zFar) is the same value
  // with the sign moved inside. x and y scale so that the near plane's width and height span -1 to
  // 1.
  return {2 * zNear / width, 0, 0, 0,                         //
          0, 2 * zNear / height, 0, 0,                        //
          0, 0, zFar / (zFar - zNear), 1,                     //
          0, 0, zNear * zFar / (zNear - zFar), 0};
}

RMatrix MatrixOrthoLH(float width, float height, float zNear, float zFar) {
  // There is no divide by depth: z' = (z - zNear) / (zFar - zNear). x and y are scaled by 2 /
  // size, so a width of 640 maps -320..320 onto -1..1.
  return {2 / width, 0, 0, 0,                                 //
          0, 2 / height, 0, 0,                                //
          0, 0, 1 / (zFar - zNear), 0,                        //
          0, 0, zNear / (zNear - zFar), 1};
}

std::optional<RTextureSize> CheckTextureRequirements(int64_t width, int64_t height, const RDeviceCaps& caps) {
  const std::optional<int32_t> w = TextureSide(width, caps.maxTextureWidth);
  const std::optional<int32_t> h = TextureSide(height, caps.maxTextureHeight);
  if (!w || !h) return std::nullopt;
  return RTextureSize{*w, *h};
}
