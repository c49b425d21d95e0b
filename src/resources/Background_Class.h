// CBackground: a single image, used for room background layers and as the source of tiles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Graphics_Bitmap32.h"

class CStream;
class CSync;

constexpr int32_t kBackgroundVersion = 543;

// The background record as the game data stores it, field by field in stream order.
struct RBackgroundRecord {
  int32_t version = kBackgroundVersion;
  int32_t width = 0;
  int32_t height = 0;
  bool transparent = false;
  bool smooth = false;
  bool preload = false;
  std::optional<CBitmap32> image;
};
void Sync(CSync& s, RBackgroundRecord& record);

class CBackground {
 public:
  // Reads the background record; false for a wrong version (of the record or of its image), a negative
  // size, or an image whose size is not the stored one. The texture is made later from the image.
  bool ReadBackground(CStream& stream);
  // Frees the image and returns to the defaults; the texture is freed by FreeTexture.
  void Clear() { *this = CBackground(); }

  // Loads the background from a picture file: with the picture's own alpha in alpha mode (transparent then
  // true, smooth false), else opaque with transparency by colour and smoothing as the flags ask. False, the
  // background unchanged, when the file cannot be read or decoded. The texture is made.
  bool LoadFromFile(const std::string& path, bool alphaMode, bool transparent, bool smooth, bool preload);
  // The image becomes the background's: a 32-bit source keeps its alpha, any other is made opaque, then
  // transparent and smoothed as the flags ask.
  void AssignBitmap(const CBitmap32& image, bool source32, bool transparent, bool smooth, bool preload);
  // An opaque image of one game colour, or of a gradient (CBitmap32::Gradient); sizes below 1 become 1.
  void CreateColor(int32_t width, int32_t height, int32_t color, bool preload);
  void CreateGradient(int32_t width, int32_t height, int32_t color1, int32_t color2, int32_t kind, bool preload);
  // alpha = min(alpha, the grey of the other image's pixel) over the area both cover.
  void AlphaFromBackground(const CBackground& other);
  // A copy of the other background with a texture of its own.
  void Assign(const CBackground& other);
  // The image made opaque, or nothing without an image.
  std::optional<CBitmap32> ImageAsBitmap() const;
  // Makes the texture from the image, freeing the old one; FreeTexture frees it.
  void CreateTexture();
  void FreeTexture();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // The image, or nullptr when the background has none.
  const CBitmap32* Image() const { return image_.get(); }
  bool Transparent() const { return transparent_; }
  bool Smooth() const { return smooth_; }
  bool Preload() const { return preload_; }
  // -1 until graphics preparation makes the texture from the image.
  int32_t Texture() const { return texture_; }
  void SetTexture(int32_t texture) { texture_ = texture; }

  CBackground() = default;
  CBackground(const CBackground& other) { CopyFrom(other); }
  CBackground& operator=(const CBackground& other) {
    if (&other != this) CopyFrom(other);
    return *this;
  }
  CBackground(CBackground&&) = default;
  CBackground& operator=(CBackground&&) = default;

 private:
  void CopyFrom(const CBackground& other);
  void SetImage(CBitmap32 image, bool transparent, bool smooth, bool preload);

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::unique_ptr<CBitmap32> image_;
  bool transparent_ = false;
  bool smooth_ = false;
  bool preload_ = false;
  int32_t texture_ = -1;
};
