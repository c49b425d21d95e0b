// CBackground: a single image, used for room background layers and as the source of tiles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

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
  // Frees the image and the texture and returns to the defaults.
  void Clear() { *this = CBackground(); }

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

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::unique_ptr<CBitmap32> image_;
  bool transparent_ = false;
  bool smooth_ = false;
  bool preload_ = false;
  int32_t texture_ = -1;
};
