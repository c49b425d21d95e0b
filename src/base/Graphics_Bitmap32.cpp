/*
 * Implements the 32-bit image: its compressed stream record, images built from colour bytes,
 * decoded pictures, parts, fills and gradients, and the in-place passes driven by the load flags.
 * Pixels are 0xAARRGGBB, row by row, and the record stores each pixel as four bytes, low byte
 * first. FromPicture blends a picture over a background colour and then calls ApplyLoadFlags. That
 * runs MakeTransparentByCorner, which ends with FixTransparentColors, and then SmoothEdges, in
 * that order. Filled, Gradient and Stretch check sizes with SizeAllowed against kMaxBitmapPixels
 * before they allocate.
 */
#include "base/Graphics_Bitmap32.h"

#include <algorithm>

#include "base/Support_Color.h"

#include "base/Support_Stream.h"

namespace {
constexpr int32_t kImageRecordVersion = 540;
}

CBitmap32::CBitmap32(int32_t width, int32_t height, std::vector<uint32_t> pixels)
    : exists_(true), width_(width), height_(height), pixels_(std::move(pixels)) {}

CBitmap32::CBitmap32(CStream& stream) {
  // A wrong version or an absent image returns early with exists_ still false, so the result is an
  // empty image and nothing is thrown.
  if (stream.ReadInteger() != kImageRecordVersion) return;
  if (!stream.ReadBoolean()) return;
  const int32_t width = stream.ReadInteger();
  const int32_t height = stream.ReadInteger();
  if (width < 0 || height < 0) throw CStreamError("negative image size");
  auto block = stream.ReadCompressedBlock();
  // The expected byte count is computed in 64 bits, so width x height x 4 cannot wrap; a 3 x 2
  // image needs exactly 24 bytes. Any other block size throws before the pixels are allocated.
  const uint64_t expected = uint64_t(width) * uint64_t(height) * 4;
  if (block->Size() != expected) throw CStreamError("image pixels do not match the image size");
  const uint8_t* p = block->Memory();
  pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Each pixel is assembled low byte first: the bytes 0x11, 0x22, 0x33, 0x44 give 0x44332211.
  for (size_t i = 0; i < pixels_.size(); ++i, p += 4)
    pixels_[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  width_ = width;
  height_ = height;
  exists_ = true;
}

void CBitmap32::WriteTo(CStream& stream) const {
  stream.WriteInteger(kImageRecordVersion);
  // An image that does not exist writes only the version and false, which the stream constructor
  // reads back as an empty image.
  stream.WriteBoolean(exists_);
  if (!exists_) return;
  stream.WriteInteger(width_);
  stream.WriteInteger(height_);
  std::vector<uint8_t> bytes(pixels_.size() * 4);
  // The bytes are split low byte first, the exact inverse of the stream constructor's assembly.
  for (size_t i = 0; i < pixels_.size(); ++i)
    for (int k = 0; k < 4; ++k) bytes[4 * i + k] = uint8_t(pixels_[i] >> (8 * k));
  stream.WriteCompressedBlock(bytes);
}

std::unique_ptr<CBitmap32> ReadImageRecord(CStream& stream) {
  // The version is only peeked. On a match the stream rewinds, so the constructor reads the whole
  // record itself; on a mismatch the position stays past the version.
  const size_t start = stream.Position();
  if (stream.ReadInteger() != kImageRecordVersion) return nullptr;
  stream.SetPosition(start);
  return std::make_unique<CBitmap32>(stream);
}

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000;
// Subtracting this from a whole pixel lowers only its alpha byte by 32, provided the pixel is at
// least this value.
constexpr uint32_t kSmoothStep = 0x20000000;  // 32 of alpha
// What a picture leaves undrawn becomes when it is loaded as transparent: red 0x40, green 0x80, blue 0.
constexpr uint32_t kUndrawn = 0x408000;

uint32_t AlphaOf(uint32_t pixel) { return pixel >> 24; }

// Dividing instead of multiplying keeps the test from overflowing: 8192 x 8192 (2^26) passes and
// 8193 x 8192 fails. The height >= 1 test runs first, so the division never meets zero.
bool SizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxBitmapPixels / height;
}

// A canvas for the gradients: an opaque image drawn with rectangles clipped to it, right and bottom exclusive.
class Canvas {
 public:
  // Every pixel starts opaque black, so an area no fill covers stays black.
  Canvas(int32_t width, int32_t height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, kAlphaMask) {}
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t color) {
    const uint32_t pixel = DeviceColor(color, 1.0);
    for (int32_t y = std::max(top, 0); y < std::min(bottom, height_); ++y)
      for (int32_t x = std::max(left, 0); x < std::min(right, width_); ++x) pixels_[Index(x, y)] = pixel;
  }
  // The ellipse inside the box: the pixels whose centres lie in it.
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t color) {
    // For the box 0..4 the centre is 2 and the radius 2. Pixel 0 has its centre at 0.5, giving dx
    // = -0.75.
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    if (rx <= 0 || ry <= 0) return;
    const uint32_t pixel = DeviceColor(color, 1.0);
    for (int32_t y = std::max(top, 0); y < std::min(bottom, height_); ++y)
      for (int32_t x = std::max(left, 0); x < std::min(right, width_); ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1) pixels_[Index(x, y)] = pixel;
      }
  }
  // The pixels are moved out, so after the first call the canvas holds none.
  CBitmap32 Image() { return CBitmap32(width_, height_, std::move(pixels_)); }

 private:
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * width_ + x; }
  int32_t width_, height_;
  std::vector<uint32_t> pixels_;
};

// The mix at step i of n; a gradient of no steps stays at the first colour.
int32_t Mix(int32_t color1, int32_t color2, int32_t i, int32_t n) {
  // With i = 2 and n = 4, colour2 gets a weight of 0.5.
  return MergeColor(color1, color2, n == 0 ? 0.0 : static_cast<double>(i) / n);
}

}  // namespace

CBitmap32 CBitmap32::FromColorBytes(int32_t width, int32_t height, const std::vector<uint32_t>& rgb) {
  // Negative sizes are rejected first, so the size_t product compared with rgb.size() is
  // meaningful.
  if (width < 0 || height < 0 || rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return {};
  std::vector<uint32_t> pixels(rgb.size());
  for (size_t i = 0; i < rgb.size(); ++i) pixels[i] = kAlphaMask | (rgb[i] & 0xFFFFFF);
  return CBitmap32(width, height, std::move(pixels));
}

CBitmap32 CBitmap32::FromPicture(const CBitmap32& picture, bool useAlpha, bool smooth, bool transparent) {
  if (!picture.Exists() || picture.Pixels().empty()) {
    // A missing or empty picture gives one pixel of the background colour. With transparent set,
    // that pixel then matches its own corner colour and becomes transparent.
    CBitmap32 empty(1, 1, {transparent ? kUndrawn : kAlphaMask});
    empty.ApplyLoadFlags(transparent, smooth);
    return empty;
  }
  const uint32_t background = transparent ? kUndrawn : 0;
  std::vector<uint32_t> pixels(picture.Pixels().size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t source = picture.Pixels()[i], alpha = AlphaOf(source);
    uint32_t color = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t s = source >> shift & 0xFF, b = background >> shift & 0xFF;
      // Each channel is blended with rounding. For s = 255, b = 0 and alpha = 128: (32640 + 127) /
      // 255 = 128.
      color |= (s * alpha + b * (255 - alpha) + 127) / 255 << shift;
    }
    // Without useAlpha the blended colour is kept and alpha is forced to 255.
    pixels[i] = color | (useAlpha ? alpha << 24 : kAlphaMask);
  }
  CBitmap32 image(picture.Width(), picture.Height(), std::move(pixels));
  image.ApplyLoadFlags(transparent, smooth);
  return image;
}

CBitmap32 CBitmap32::Part(const CBitmap32& source, int32_t left, int32_t top, int32_t width, int32_t height) {
  // The sums are taken in 64 bits, so a large left + width cannot wrap past the bounds test.
  if (!source.Exists() || left < 0 || top < 0 || width < 0 || height < 0 ||
      int64_t{left} + width > source.Width() || int64_t{top} + height > source.Height())
    return {};
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * height);
  for (int32_t y = top; y < top + height; ++y)
    for (int32_t x = left; x < left + width; ++x) pixels.push_back(source.Pixel(x, y));
  return CBitmap32(width, height, std::move(pixels));
}

CBitmap32 CBitmap32::Filled(int32_t width, int32_t height, int32_t color) {
  // Sizes below 1 are raised to 1 before the size check.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!SizeAllowed(width, height)) return {};
  return CBitmap32(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, DeviceColor(color, 1.0)));
}

CBitmap32 CBitmap32::Gradient(int32_t width, int32_t height, int32_t color1, int32_t color2, int32_t kind) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!SizeAllowed(width, height)) return {};
  Canvas canvas(width, height);
  // n is the number of inset rings for the rectangle and ellipse kinds. For 10 x 6, n = 3, and
  // ring g = 3 gets colour2.
  const int32_t n = std::min(width, height) / 2;
  switch (static_cast<GradientKind>(kind)) {
    case GradientKind::Horizontal:
      for (int32_t i = 0; i < width; ++i) canvas.FillRect(i, 0, i + 1, height, Mix(color1, color2, i, width));
      break;
    case GradientKind::Vertical:
      for (int32_t i = 0; i < height; ++i) canvas.FillRect(0, i, width, i + 1, Mix(color1, color2, i, height));
      break;
    case GradientKind::Rectangle:
      for (int32_t g = 0; g <= n; ++g) canvas.FillRect(g, g, width - g, height - g, Mix(color1, color2, g, n));
      break;
    case GradientKind::Ellipse:
      // The ellipse case first fills everything with colour1, so the corners outside the outer
      // ellipse are not left black.
      canvas.FillRect(0, 0, width, height, color1);
      for (int32_t g = 0; g <= n; ++g) canvas.FillEllipse(g, g, width - g, height - g, Mix(color1, color2, g, n));
      break;
    case GradientKind::DoubleHorizontal:
      for (int32_t i = 0; i <= width / 2; ++i) {
        const int32_t color = Mix(color1, color2, i, width / 2);
        canvas.FillRect(i, 0, i + 1, height, color);
        // The mirror column width - i falls outside the canvas at i = 0 and is clipped away. For
        // width 6, i runs 0..3 and paints columns 0..3 and 5, 4, 3.
        canvas.FillRect(width - i, 0, width - i + 1, height, color);
      }
      break;
    case GradientKind::DoubleVertical:
      for (int32_t i = 0; i <= height / 2; ++i) {
        const int32_t color = Mix(color1, color2, i, height / 2);
        canvas.FillRect(0, i, width, i + 1, color);
        canvas.FillRect(0, height - i, width, height - i + 1, color);
      }
      break;
  }
  return canvas.Image();
}

void CBitmap32::FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t pixel) {
  // Clamping in 64 bits: left >= right returns, and top >= bottom simply skips the row loop.
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, width_);
  bottom = std::min<int64_t>(bottom, height_);
  if (left >= right) return;
  for (int64_t y = top; y < bottom; ++y) std::fill_n(pixels_.begin() + y * width_ + left, right - left, pixel);
}

void CBitmap32::ApplyLoadFlags(bool transparent, bool smooth) {
  if (!transparent) return;
  MakeTransparentByCorner();
  if (smooth) SmoothEdges();
}

void CBitmap32::MakeTransparentByCorner() {
  if (!exists_ || pixels_.empty()) return;
  // The key is the bottom-left colour without its alpha, so pixels match whatever their alpha is.
  const uint32_t key = Pixel(0, height_ - 1) & ~kAlphaMask;
  for (uint32_t& pixel : pixels_)
    if ((pixel & ~kAlphaMask) == key) pixel &= ~kAlphaMask;
  // This must come after the alpha is cleared, because it works only on pixels whose alpha is 0.
  FixTransparentColors();
}

void CBitmap32::FixTransparentColors() {
  if (!exists_) return;
  // Left, right, above, below.
  constexpr int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      uint32_t& pixel = pixels_[static_cast<size_t>(y) * width_ + x];
      // Pixels fixed earlier in the scan still have alpha 0, so they are never used as a source;
      // only visible neighbours count.
      if (AlphaOf(pixel) != 0) continue;
      for (const auto& [dx, dy] : kNeighbours) {
        const int32_t nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
        const uint32_t source = Pixel(nx, ny);
        if (AlphaOf(source) == 0) continue;
        pixel = source & ~kAlphaMask;
        break;
      }
    }
}

void CBitmap32::SmoothEdges() {
  if (!exists_) return;
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      // Each transparent pixel lowers the alpha of every pixel in its 3 x 3 block. An opaque pixel
      // with eight transparent neighbours goes 255, 223, ..., 31 and then stops, since 31 is below
      // the step.
      if (AlphaOf(Pixel(x, y)) != 0) continue;
      for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height_ - 1); ++ny)
        for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width_ - 1); ++nx) {
          uint32_t& pixel = pixels_[static_cast<size_t>(ny) * width_ + nx];
          // The guard keeps the subtraction from wrapping below zero.
          if (pixel >= kSmoothStep) pixel -= kSmoothStep;
        }
    }
}

void CBitmap32::SetAlphaFrom(const CBitmap32& other) {
  if (!exists_ || !other.Exists()) return;
  const int32_t width = std::min(width_, other.Width()), height = std::min(height_, other.Height());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t source = other.Pixel(x, y);
      // Grey is the plain mean of the three channels; pure red (255, 0, 0) gives 85.
      const uint32_t grey = ((source >> 16 & 0xFF) + (source >> 8 & 0xFF) + (source & 0xFF)) / 3;
      uint32_t& pixel = pixels_[static_cast<size_t>(y) * width_ + x];
      // The index uses this image's own width, since the loop covers only the area both images
      // share.
      pixel = (pixel & ~kAlphaMask) | std::min(AlphaOf(pixel), grey) << 24;
    }
}

void CBitmap32::Stretch(int32_t width, int32_t height) {
  // Every rejection happens before anything is allocated, so a refused size leaves the image
  // untouched.
  if (!exists_ || pixels_.empty() || (width == width_ && height == height_) || !SizeAllowed(width, height)) return;
  std::vector<uint32_t> stretched;
  stretched.reserve(static_cast<size_t>(width) * height);
  for (int32_t i = 0; i < height; ++i)
    for (int32_t j = 0; j < width; ++j)
      stretched.push_back(Pixel(static_cast<int32_t>(int64_t{j} * width_ / width),
                                static_cast<int32_t>(int64_t{i} * height_ / height)));
  pixels_ = std::move(stretched);
  width_ = width;
  height_ = height;
}

RBitmapBox CBitmap32::VisibleBounds() const {
  if (pixels_.empty()) return {};
  // The box starts inverted, so the first visible pixel replaces both corners. With no visible
  // pixel it is returned inverted as it is.
  RBitmapBox box{width_ - 1, height_ - 1, 0, 0};
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      if (AlphaOf(Pixel(x, y)) == 0) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}

std::vector<uint32_t> CBitmap32::ColorBytes() const {
  std::vector<uint32_t> rgb(pixels_.size());
  // Only the alpha byte is cleared; the colour bytes are copied unchanged.
  for (size_t i = 0; i < pixels_.size(); ++i) rgb[i] = pixels_[i] & ~kAlphaMask;
  return rgb;
}
