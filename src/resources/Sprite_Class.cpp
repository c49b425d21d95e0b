/*
 * Builds and edits sprites from a game data record (Sync, ReadSprite), a picture file, bitmaps or
 * other sprites. Every edit that changes the frames ends by remaking the textures, the bounding
 * box and the masks, in that order. Textures live in the shared texture table and are tracked per
 * frame in textures_, so FreeTextures must run before anything drops or overwrites that vector, or
 * the table keeps textures that no sprite names. Masks depend on precise_, transparent_ and the
 * frames, and are rebuilt whenever one of these changes.
 */
#include "resources/Sprite_Class.h"

#include <algorithm>
#include <cctype>

#include "platform/PictureFile.h"
#include "resources/Resource_Textures.h"

#include "base/Support_Sync.h"

namespace {
// Bounding box modes as BoundingBoxMode reports them. Mode 1, the full image, has no constant of
// its own: RecomputeBoundingBox treats any mode other than these two as full image.
constexpr int32_t kAutomaticBox = 0;
constexpr int32_t kManualBox = 2;
// A present image record is at least version, "present", width, height and the block length.
constexpr size_t kMinFrameRecord = 5 * 4;

// The top byte of a pixel, read as its alpha; masks and visible bounds count any nonzero value.
uint8_t Alpha(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 24); }
}  // namespace

// Resets by assigning a default sprite, which drops the textures_ entries without freeing them.
// That is why LoadFromFile and AssignBitmap call FreeTextures first.
void CSprite::Clear() { *this = CSprite(); }

void Sync(CSync& s, RSpriteRecord& record) {
  SyncVersion(s, record.version, kSpriteVersion);
  Sync(s, record.width);
  Sync(s, record.height);
  // The box is stored left, right, bottom, top, not in RRect's field order.
  for (int32_t* v : {&record.box.left, &record.box.right, &record.box.bottom, &record.box.top}) Sync(s, *v);
  Sync(s, record.transparent);
  Sync(s, record.smooth);
  Sync(s, record.preload);
  Sync(s, record.boxMode);
  Sync(s, record.precise);
  Sync(s, record.xOrigin);
  Sync(s, record.yOrigin);
  // Checked before the frames are read, since each frame is compared against this size.
  s.Check(record.width >= 0 && record.height >= 0);
  // Masks and collisions index every frame by the sprite's size, so a frame of another size is refused.
  const auto syncFrame = [&record](CSync& s, CBitmap32& frame) {
    Sync(s, frame);
    s.Check(frame.Exists() && frame.Width() == record.width && frame.Height() == record.height);
  };
  // Each frame record takes at least kMinFrameRecord bytes, which bounds the count that the
  // remaining data can hold. When imageCount is set, it is written in place of the real count.
  SyncList(s, record.frames, syncFrame, kMinFrameRecord, INT32_MAX, record.imageCount);
}

bool CSprite::ReadSprite(CStream& stream) {
  // Clear runs before the record is read, so a failed read leaves a default sprite rather than the
  // old one.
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
  // Textures are made later by graphics preparation; until then each frame's entry is -1.
  textures_.assign(images_.size(), -1);
  BuildMasks();
  return true;
}

int32_t CSprite::TextureOf(int32_t frame) const {
  if (textures_.empty()) return -1;
  const int32_t count = static_cast<int32_t>(textures_.size());
  // In C++ the % of a negative frame is negative, so it is shifted up: with 4 frames, frame -1
  // gives -1 and then 3, the last frame.
  int32_t index = frame % count;
  if (index < 0) index += count;
  return textures_[index];
}

void CSprite::BuildMasks() {
  FreeMasks();
  // When masks are not needed, none are kept, and MaskHit then counts every pixel inside the
  // image.
  if (!precise_ || !transparent_ || images_.empty()) return;
  masks_.reserve(images_.size());
  for (const CBitmap32& image : images_) {
    // Each mask has the sprite's size, which every frame shares: ReadSprite checks it, and
    // AddBitmap and Merge stretch frames to it.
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
  // A manual box stays as SetBoundingBox set it.
  if (bboxMode_ == kManualBox) return;
  // Full-image mode, and an opaque sprite in automatic mode, cover the whole image: a sprite 32 by
  // 16 gives (0, 0, 31, 15).
  if (bboxMode_ != kAutomaticBox || !transparent_) {
    bbox_ = {0, 0, width_ - 1, height_ - 1};
    return;
  }
  if (images_.empty()) {
    bbox_ = {};
    return;
  }
  // Starts inverted so that the first frame's bounds replace it. For a sprite 32 by 32 the start
  // is (31, 31, 0, 0), and frames bounded by (4, 2, 20, 25) and (6, 0, 18, 30) give (4, 0, 20,
  // 30). A frame with no visible pixel returns this same inverted rectangle and so changes
  // nothing.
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
  // Recomputes only on an actual change, so switching to manual keeps the box the previous mode
  // computed until SetBoundingBox is called.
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
  // Turning precise off frees the masks; turning it on rebuilds them.
  BuildMasks();
}

namespace {

bool IsGifFile(const std::string& path) {
  if (path.size() < 4) return false;
  // Only the last four characters are compared, lowered one by one. The unsigned char cast keeps
  // tolower defined for bytes above 127.
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".gif";
}

// The frames of a strip picture, or nothing when the frames would be less than a pixel wide.
std::vector<CBitmap32> StripFrames(const CBitmap32& picture, const RSpriteLoad& load) {
  // An image count below 1 is treated as one frame.
  const int32_t count = std::max(load.imageCount, 1);
  // In alpha mode the picture's own alpha is kept, so smoothing and transparency by colour are not
  // applied to the canvas.
  const CBitmap32 canvas = CBitmap32::FromPicture(picture, load.alphaMode, load.smooth && !load.alphaMode,
                                                  load.transparent && !load.alphaMode);
  // Integer division: a strip 100 pixels wide with 3 frames gives frames 33 wide, and the last
  // column is not used.
  const int32_t width = canvas.Width() / count;
  std::vector<CBitmap32> frames;
  if (width < 1) return frames;
  frames.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) frames.push_back(CBitmap32::Part(canvas, i * width, 0, width, canvas.Height()));
  return frames;
}

// An image as a frame: a 32-bit source as it is, any other opaque and then with the load flags.
CBitmap32 Converted(const CBitmap32& image, bool source32, bool transparent, bool smooth) {
  CBitmap32 frame = image;
  if (!source32) {
    // Alpha is forced to 255 first, so ApplyLoadFlags starts from an opaque image.
    for (uint32_t& pixel : frame.Pixels()) pixel |= 0xFF000000u;
    frame.ApplyLoadFlags(transparent, smooth);
  }
  return frame;
}

}  // namespace

bool CSprite::LoadFromFile(const std::string& path, const RSpriteLoad& load) {
  // Everything is decoded before the sprite is touched, so any failure returns with the sprite
  // unchanged.
  const std::optional<std::vector<uint8_t>> bytes = ReadPictureBytes(path);
  if (!bytes) return false;
  std::vector<CBitmap32> frames;
  if (IsGifFile(path)) {
    frames = DecodeGifAnimation(*bytes, kPictureBackground);
    for (CBitmap32& frame : frames) frame.ApplyLoadFlags(load.transparent, load.smooth);
  } else if (const std::unique_ptr<CBitmap32> picture = DecodePictureFile(*bytes)) {
    frames = StripFrames(*picture, load);
  }
  if (frames.empty()) return false;
  // The old textures are freed before Clear drops the vector that names them.
  FreeTextures();
  Clear();
  // The sprite's size is taken from the first frame.
  width_ = frames.front().Width();
  height_ = frames.front().Height();
  images_ = std::move(frames);
  bboxMode_ = kAutomaticBox;
  transparent_ = load.transparent;
  smooth_ = load.smooth;
  preload_ = load.preload;
  precise_ = load.precise;
  xOrigin_ = load.xOrigin;
  yOrigin_ = load.yOrigin;
  CreateTextures();
  RecomputeBoundingBox();
  BuildMasks();
  return true;
}

void CSprite::AssignBitmap(const CBitmap32& image, bool source32, bool precise, bool transparent, bool smooth,
                           bool preload, int32_t xOrigin, int32_t yOrigin) {
  FreeTextures();
  Clear();
  // An image without pixels leaves the sprite with no frames and the default size of 1 by 1.
  if (image.Exists() && !image.Pixels().empty()) {
    images_.push_back(Converted(image, source32, transparent, smooth));
    width_ = image.Width();
    height_ = image.Height();
  }
  precise_ = precise;
  transparent_ = transparent;
  smooth_ = smooth;
  preload_ = preload;
  xOrigin_ = xOrigin;
  yOrigin_ = yOrigin;
  CreateTextures();
  RecomputeBoundingBox();
  BuildMasks();
}

void CSprite::AddBitmap(const CBitmap32& image, bool source32) {
  if (!image.Exists() || image.Pixels().empty()) return;
  if (images_.empty()) {
    // A sprite without frames takes the new image's size; later images are stretched to it.
    width_ = image.Width();
    height_ = image.Height();
  }
  CBitmap32 frame = Converted(image, source32, transparent_, smooth_);
  frame.Stretch(width_, height_);
  images_.push_back(std::move(frame));
  CreateTextures();
  RecomputeBoundingBox();
  BuildMasks();
}

void CSprite::Merge(const CSprite& other) {
  if (&other == this || other.images_.empty()) return;
  if (images_.empty()) {
    width_ = other.width_;
    height_ = other.height_;
  }
  for (const CBitmap32& image : other.images_) {
    CBitmap32 frame = image;
    frame.Stretch(width_, height_);
    images_.push_back(std::move(frame));
  }
  CreateTextures();
  RecomputeBoundingBox();
  BuildMasks();
}

void CSprite::AlphaFromSprite(const CSprite& other) {
  if (other.images_.empty()) return;
  // The other sprite's frames wrap around: with 3 frames here and 2 there, frame 2 takes its alpha
  // from frame 0.
  for (size_t i = 0; i < images_.size(); ++i) images_[i].SetAlphaFrom(other.images_[i % other.images_.size()]);
  CreateTextures();
}

void CSprite::Assign(const CSprite& other) {
  if (&other == this) return;
  // This sprite's own textures are freed before the copy overwrites textures_. The copied entries
  // name the other sprite's textures, so they are dropped unfreed and new ones are made.
  FreeTextures();
  *this = other;
  textures_.clear();
  CreateTextures();
  BuildMasks();
}

std::optional<CBitmap32> CSprite::ImageAsBitmap(int32_t frame) const {
  if (frame < 0 || frame >= ImageCount()) return std::nullopt;
  CBitmap32 image = images_[static_cast<size_t>(frame)];
  // Only the copy is made opaque; the sprite's own frame keeps its alpha.
  for (uint32_t& pixel : image.Pixels()) pixel |= 0xFF000000u;
  return image;
}

void CSprite::CreateTextures() {
  FreeTextures();
  // One entry per frame, -1 until MakeImageTexture fills it.
  textures_.assign(images_.size(), -1);
  for (size_t f = 0; f < images_.size(); ++f) MakeImageTexture(textures_[f], &images_[f], preload_);
}

void CSprite::FreeTextures() {
  for (int32_t& texture : textures_) {
    TexturesForResources().Free(texture);
    // Reset so that the entry no longer names the freed texture.
    texture = -1;
  }
}
