// CBitmap32: a 32-bit image in main memory (sprite frames, backgrounds, loaded pictures). Pixels are device
// colours 0xAARRGGBB, row by row from the top, left to right. An image that does not exist is empty and every
// operation on it does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CStream;

class CBitmap32 {
 public:
  CBitmap32() = default;
  // Opaque or not, the pixels as given; width x height must match pixels.size().
  CBitmap32(int32_t width, int32_t height, std::vector<uint32_t> pixels);
  // Reads the image record of the game data: version 540, "present", width, height, compressed pixels.
  // A wrong version or "present" false leaves the image empty. A record whose pixel block does not hold
  // exactly width x height x 4 bytes, or whose size is negative, throws CStreamError.
  explicit CBitmap32(CStream& stream);

  // Writes the image record (the inverse of the stream constructor).
  void WriteTo(CStream& stream) const;

  bool Exists() const { return exists_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  std::vector<uint32_t>& Pixels() { return pixels_; }
  uint32_t Pixel(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

 private:
  bool exists_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint32_t> pixels_;
};

// Reads an image record where a wrong version must not go unnoticed (the fields after it could not be found):
// nullptr for a wrong version, with only the version consumed; otherwise the image, empty when not present.
std::unique_ptr<CBitmap32> ReadImageRecord(CStream& stream);
