// CBitmap32: a 32-bit image in main memory (sprite frames, backgrounds, loaded pictures). Pixels are device
// colours 0xAARRGGBB, row by row from the top, left to right. An image that does not exist is empty and every
// operation on it does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CStream;

// A rectangle of pixels, right and bottom inclusive.
struct RBitmapBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const RBitmapBox&) const = default;
};

// The largest image made from sizes that game code or a file gives (64 Mi pixels): beyond it a
// constructor gives an empty image instead of allocating.
inline constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

// The kinds of gradient images.
enum class GradientKind : int32_t {
  Horizontal = 0, Vertical = 1, Rectangle = 2, Ellipse = 3, DoubleHorizontal = 4, DoubleVertical = 5,
};

class CBitmap32 {
 public:
  CBitmap32() = default;
  // Opaque or not, the pixels as given; width x height must match pixels.size().
  CBitmap32(int32_t width, int32_t height, std::vector<uint32_t> pixels);
  // Reads the image record of the game data: version 540, "present", width, height, compressed pixels.
  // A wrong version or "present" false leaves the image empty. A record whose pixel block does not hold
  // exactly width x height x 4 bytes, or whose size is negative, throws CStreamError.
  explicit CBitmap32(CStream& stream);

  // The image of colour bytes 0x..RRGGBB (a bitmap without alpha), fully opaque; empty when the bytes are not
  // width x height.
  static CBitmap32 FromColorBytes(int32_t width, int32_t height, const std::vector<uint32_t>& rgb);
  // A decoded picture file drawn into a new image (at least 1 x 1) as the load flags ask: over the colour
  // 0x408000 when transparent is set (black otherwise), so that what the picture leaves undrawn has a
  // definite colour; with its alpha when useAlpha is set, else opaque; then ApplyLoadFlags.
  static CBitmap32 FromPicture(const CBitmap32& picture, bool useAlpha, bool smooth, bool transparent);
  // The part (left, top, width, height) of `source`; empty unless the part lies wholly inside it.
  static CBitmap32 Part(const CBitmap32& source, int32_t left, int32_t top, int32_t width, int32_t height);
  // width x height (each at least 1) of one game colour, opaque.
  static CBitmap32 Filled(int32_t width, int32_t height, int32_t color);
  // An opaque gradient from colour1 to colour2 (game colours), each size at least 1; an unknown kind gives
  // black.
  static CBitmap32 Gradient(int32_t width, int32_t height, int32_t color1, int32_t color2, int32_t kind);

  // Writes the image record (the inverse of the stream constructor).
  void WriteTo(CStream& stream) const;

  bool Exists() const { return exists_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  std::vector<uint32_t>& Pixels() { return pixels_; }
  uint32_t Pixel(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // Sets the pixels of [left, right) x [top, bottom), clipped to the image, to `pixel` (device bytes).
  void FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t pixel);

  // What an image loaded with the transparent and smooth flags becomes: transparent by its corner colour,
  // then with smoothed edges when both are set.
  void ApplyLoadFlags(bool transparent, bool smooth);
  // Every pixel with the colour of the bottom-left pixel becomes transparent (connected to it or not); then
  // the colours of transparent pixels are fixed.
  void MakeTransparentByCorner();
  // A transparent pixel takes the colour of its first visible neighbour (left, right, above, below), so that
  // filtering at an edge does not bring in a foreign colour.
  void FixTransparentColors();
  // Every pixel next to a transparent one (3 x 3) loses 32 of alpha per transparent neighbour, scanning from
  // the top left; an opaque pixel never goes below 31.
  void SmoothEdges();
  // alpha = min(alpha, the grey of the other image's pixel) over the area both cover.
  void SetAlphaFrom(const CBitmap32& other);
  // Nearest-neighbour scaling; nothing for the same size, a size below 1 or beyond kMaxBitmapPixels.
  void Stretch(int32_t width, int32_t height);
  // The smallest box holding every pixel whose alpha is not 0; (width - 1, height - 1, 0, 0) when there is
  // none, (0, 0, 0, 0) for an image of no pixels.
  RBitmapBox VisibleBounds() const;
  // The colour bytes 0x00RRGGBB of every pixel (the image as a bitmap without alpha).
  std::vector<uint32_t> ColorBytes() const;

 private:
  bool exists_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint32_t> pixels_;
};

// Reads an image record where a wrong version must not go unnoticed (the fields after it could not be found):
// nullptr for a wrong version, with only the version consumed; otherwise the image, empty when not present.
std::unique_ptr<CBitmap32> ReadImageRecord(CStream& stream);
