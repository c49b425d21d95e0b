/*
 * Keeps one background image with its size, flags and texture index. Every run-time setter (file,
 * bitmap, colour, gradient) passes through SetImage, which frees the old texture, resets every
 * field, takes the image and makes a new texture. Reading a record fills the fields and the image
 * but leaves the texture to be made later.
 */
#include "resources/Background_Class.h"

#include "base/Support_Sync.h"
#include "platform/PictureFile.h"
#include "resources/Resource_Textures.h"

void Sync(CSync& s, RBackgroundRecord& record) {
  SyncVersion(s, record.version, kBackgroundVersion);
  Sync(s, record.width);
  Sync(s, record.height);
  Sync(s, record.transparent);
  Sync(s, record.smooth);
  Sync(s, record.preload);
  // The size is checked before the image is synced, so a negative width or height fails the
  // record.
  s.Check(record.width >= 0 && record.height >= 0);
  Sync(s, record.image);
}

bool CBackground::ReadBackground(CStream& stream) {
  Clear();
  RBackgroundRecord record;
  if (!LoadRecord(stream, record)) return false;
  width_ = record.width;
  height_ = record.height;
  transparent_ = record.transparent;
  smooth_ = record.smooth;
  preload_ = record.preload;
  // A record with no image, or with an empty one, still loads; it keeps the stored size and has no
  // image.
  if (!record.image || !record.image->Exists()) return true;
  // Tiles and layers take their rectangles from the stored size, so it must be the image's.
  if (record.image->Width() != width_ || record.image->Height() != height_) return false;
  image_ = std::make_unique<CBitmap32>(std::move(*record.image));
  return true;
}

void CBackground::CopyFrom(const CBackground& other) {
  width_ = other.width_;
  height_ = other.height_;
  image_ = other.image_ ? std::make_unique<CBitmap32>(*other.image_) : nullptr;
  transparent_ = other.transparent_;
  smooth_ = other.smooth_;
  preload_ = other.preload_;
  texture_ = other.texture_;
}

void CBackground::SetImage(CBitmap32 image, bool transparent, bool smooth, bool preload) {
  // The texture is freed before Clear, because Clear resets the index to -1 and the old texture
  // could then no longer be freed.
  FreeTexture();
  Clear();
  width_ = image.Width();
  height_ = image.Height();
  image_ = std::make_unique<CBitmap32>(std::move(image));
  transparent_ = transparent;
  smooth_ = smooth;
  preload_ = preload;
  CreateTexture();
}

bool CBackground::LoadFromFile(const std::string& path, bool alphaMode, bool transparent, bool smooth, bool preload) {
  const std::unique_ptr<CBitmap32> picture = LoadPictureFile(path);
  if (!picture) return false;
  // Example: alphaMode true, transparent false and smooth true store transparent true and smooth
  // false, and FromPicture gets false for both smoothing and colour transparency.
  if (alphaMode) {
    transparent = true;
    smooth = false;
  }
  SetImage(CBitmap32::FromPicture(*picture, alphaMode, smooth && !alphaMode, transparent && !alphaMode), transparent,
           smooth, preload);
  return true;
}

void CBackground::AssignBitmap(const CBitmap32& image, bool source32, bool transparent, bool smooth, bool preload) {
  CBitmap32 copy = image;
  if (!source32) {
    // Setting the top byte of each pixel makes the image opaque before the colour-transparency and
    // smoothing flags act on it.
    for (uint32_t& pixel : copy.Pixels()) pixel |= 0xFF000000u;
    copy.ApplyLoadFlags(transparent, smooth);
  }
  SetImage(std::move(copy), transparent, smooth, preload);
}

void CBackground::CreateColor(int32_t width, int32_t height, int32_t color, bool preload) {
  SetImage(CBitmap32::Filled(width, height, color), false, false, preload);
}

void CBackground::CreateGradient(int32_t width, int32_t height, int32_t color1, int32_t color2, int32_t kind,
                                 bool preload) {
  SetImage(CBitmap32::Gradient(width, height, color1, color2, kind), false, false, preload);
}

void CBackground::AlphaFromBackground(const CBackground& other) {
  if (!image_ || !other.image_) return;
  image_->SetAlphaFrom(*other.image_);
  CreateTexture();
}

void CBackground::Assign(const CBackground& other) {
  if (&other == this) return;
  FreeTexture();
  CopyFrom(other);
  // CopyFrom took the other background's texture index. Clearing it stops CreateTexture, which
  // frees the current index first, from freeing the other background's texture.
  texture_ = -1;
  CreateTexture();
}

std::optional<CBitmap32> CBackground::ImageAsBitmap() const {
  if (!image_ || !image_->Exists()) return std::nullopt;
  CBitmap32 image = *image_;
  for (uint32_t& pixel : image.Pixels()) pixel |= 0xFF000000u;
  return image;
}

void CBackground::CreateTexture() {
  FreeTexture();
  MakeImageTexture(texture_, image_.get(), preload_);
}

void CBackground::FreeTexture() {
  TexturesForResources().Free(texture_);
  texture_ = -1;
}
