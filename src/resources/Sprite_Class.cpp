#include "resources/Sprite_Class.h"

#include <algorithm>

#include "base/Support_Sync.h"

namespace {
constexpr int32_t kAutomaticBox = 0;
constexpr int32_t kManualBox = 2;
// A present image record is at least version, "present", width, height and the block length.
constexpr size_t kMinFrameRecord = 5 * 4;

uint8_t Alpha(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 24); }
}  // namespace

void CSprite::Clear() { *this = CSprite(); }

void Sync(CSync& s, RSpriteRecord& record) {
  SyncVersion(s, record.version, kSpriteVersion);
  Sync(s, record.width);
  Sync(s, record.height);
  for (int32_t* v : {&record.box.left, &record.box.right, &record.box.bottom, &record.box.top}) Sync(s, *v);
  Sync(s, record.transparent);
  Sync(s, record.smooth);
  Sync(s, record.preload);
  Sync(s, record.boxMode);
  Sync(s, record.precise);
  Sync(s, record.xOrigin);
  Sync(s, record.yOrigin);
  s.Check(record.width >= 0 && record.height >= 0);
  // Masks and collisions index every frame by the sprite's size, so a frame of another size is refused.
  const auto syncFrame = [&record](CSync& s, CBitmap32& frame) {
    Sync(s, frame);
    s.Check(frame.Exists() && frame.Width() == record.width && frame.Height() == record.height);
  };
  SyncList(s, record.frames, syncFrame, kMinFrameRecord, INT32_MAX, record.imageCount);
}

bool CSprite::ReadSprite(CStream& stream) {
  Clear();
  RSpriteRecord record;
  if (!LoadRecord(stream, record)) return false;
  width_ = record.width;
  height_ = record.height;
  bbox_ = record.box;
  transparent_ = record.transparent;
  smooth_ = record.smooth;
  preload_ = record.preload;
  bboxMode_ = record.boxMode;
  precise_ = record.precise;
  xOrigin_ = record.xOrigin;
  yOrigin_ = record.yOrigin;
  images_ = std::move(record.frames);
  textures_.assign(images_.size(), -1);
  BuildMasks();
  return true;
}

int32_t CSprite::TextureOf(int32_t frame) const {
  if (textures_.empty()) return -1;
  const int32_t count = static_cast<int32_t>(textures_.size());
  int32_t index = frame % count;
  if (index < 0) index += count;
  return textures_[index];
}

void CSprite::BuildMasks() {
  FreeMasks();
  if (!precise_ || !transparent_ || images_.empty()) return;
  masks_.reserve(images_.size());
  for (const CBitmap32& image : images_) {
    CMask& mask = masks_.emplace_back(width_, height_);
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x) mask.Set(x, y, Alpha(image.Pixel(x, y)) != 0);
  }
}

RRect CSprite::ImageBounds(int32_t frame) const {
  if (frame < 0 || frame >= ImageCount()) return {};
  const RBitmapBox box = images_[frame].VisibleBounds();
  return {box.left, box.top, box.right, box.bottom};
}

void CSprite::RecomputeBoundingBox() {
  if (bboxMode_ == kManualBox) return;
  if (bboxMode_ != kAutomaticBox || !transparent_) {
    bbox_ = {0, 0, width_ - 1, height_ - 1};
    return;
  }
  if (images_.empty()) {
    bbox_ = {};
    return;
  }
  bbox_ = {width_ - 1, height_ - 1, 0, 0};
  for (int32_t f = 0; f < ImageCount(); ++f) {
    const RRect r = ImageBounds(f);
    bbox_.left = std::min(bbox_.left, r.left);
    bbox_.top = std::min(bbox_.top, r.top);
    bbox_.right = std::max(bbox_.right, r.right);
    bbox_.bottom = std::max(bbox_.bottom, r.bottom);
  }
}

void CSprite::SetBoundingBoxMode(int32_t mode) {
  if (mode < 0 || mode > 2 || mode == bboxMode_) return;
  bboxMode_ = mode;
  RecomputeBoundingBox();
}

void CSprite::SetBoundingBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (bboxMode_ == kManualBox) bbox_ = {left, top, right, bottom};
}

void CSprite::SetPrecise(bool precise) {
  if (precise == precise_) return;
  precise_ = precise;
  BuildMasks();
}
