#include "resources/Background_Class.h"

#include "startup/Support_Stream.h"

namespace {
constexpr int32_t kBackgroundVersion = 543;
}

bool CBackground::ReadBackground(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != kBackgroundVersion) return false;
  width_ = stream.ReadInteger();
  height_ = stream.ReadInteger();
  transparent_ = stream.ReadBoolean();
  smooth_ = stream.ReadBoolean();
  preload_ = stream.ReadBoolean();
  if (width_ < 0 || height_ < 0) return false;
  if (!stream.ReadBoolean()) return true;
  image_ = ReadImageRecord(stream);
  if (!image_) return false;
  if (!image_->Exists()) {
    image_.reset();
    return true;
  }
  // Tiles and layers take their rectangles from the stored size, so it must be the image's.
  return image_->Width() == width_ && image_->Height() == height_;
}
