/*
 * Reads and writes the image record: version, present flag, width, height, then a compressed block
 * of 4 bytes per pixel with the low byte first. The stream constructor fills its fields only after
 * every check has passed, so an early return leaves a default, empty image. ReadImageRecord peeks
 * at the version and rewinds, so the constructor reads the whole record.
 */
#include "graphics/Graphics_Bitmap32.h"

#include "startup/Support_Stream.h"

namespace {
constexpr int32_t kImageRecordVersion = 540;
}

CBitmap32::CBitmap32(int32_t width, int32_t height, std::vector<uint32_t> pixels)
    : exists_(true), width_(width), height_(height), pixels_(std::move(pixels)) {}

CBitmap32::CBitmap32(CStream& stream) {
  if (stream.ReadInteger() != kImageRecordVersion) return;
  if (!stream.ReadBoolean()) return;
  const int32_t width = stream.ReadInteger();
  const int32_t height = stream.ReadInteger();
  if (width < 0 || height < 0) throw CStreamError("negative image size");
  auto block = stream.ReadCompressedBlock();
  // The product is taken in 64 bits, so 70000 x 70000 x 4 cannot overflow before the comparison.
  const uint64_t expected = uint64_t(width) * uint64_t(height) * 4;
  if (block->Size() != expected) throw CStreamError("image pixels do not match the image size");
  const uint8_t* p = block->Memory();
  pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels_.size(); ++i, p += 4)
    pixels_[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  width_ = width;
  height_ = height;
  exists_ = true;
}

void CBitmap32::WriteTo(CStream& stream) const {
  stream.WriteInteger(kImageRecordVersion);
  stream.WriteBoolean(exists_);
  if (!exists_) return;
  stream.WriteInteger(width_);
  stream.WriteInteger(height_);
  std::vector<uint8_t> bytes(pixels_.size() * 4);
  for (size_t i = 0; i < pixels_.size(); ++i)
    for (int k = 0; k < 4; ++k) bytes[4 * i + k] = uint8_t(pixels_[i] >> (8 * k));
  stream.WriteCompressedBlock(bytes);
}

std::unique_ptr<CBitmap32> ReadImageRecord(CStream& stream) {
  const size_t start = stream.Position();
  if (stream.ReadInteger() != kImageRecordVersion) return nullptr;
  // Rewinds so the constructor reads the version again.
  stream.SetPosition(start);
  return std::make_unique<CBitmap32>(stream);
}
