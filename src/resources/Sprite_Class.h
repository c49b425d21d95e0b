// CSprite: an animated image, a list of equally sized frames with an origin, a bounding box, optional
// per-frame collision masks and one texture per frame. CMask: the solid pixels of one frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Graphics_Bitmap32.h"

class CStream;
class CSync;

constexpr int32_t kSpriteVersion = 542;

// An inclusive pixel rectangle.
struct RRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const RRect&) const = default;
};

// The sprite record as the game data stores it, field by field in stream order.
struct RSpriteRecord {
  int32_t version = kSpriteVersion;
  int32_t width = 1;
  int32_t height = 1;
  RRect box;  // stored left, right, bottom, top
  bool transparent = true;
  bool smooth = false;
  bool preload = true;
  int32_t boxMode = 0;
  bool precise = true;
  int32_t xOrigin = 0;
  int32_t yOrigin = 0;
  std::vector<CBitmap32> frames;  // image records
  // Written instead of the number of frames when set, so that tests can write damaged records.
  std::optional<int32_t> imageCount;
};
void Sync(CSync& s, RSpriteRecord& record);

// The solid pixels of a frame, indexed by x and y within the frame.
class CMask {
 public:
  CMask() = default;
  CMask(int32_t width, int32_t height)
      : width_(width), height_(height), solid_(static_cast<size_t>(width) * static_cast<size_t>(height)) {}
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool At(int32_t x, int32_t y) const { return solid_[static_cast<size_t>(x) * height_ + y]; }
  void Set(int32_t x, int32_t y, bool solid) { solid_[static_cast<size_t>(x) * height_ + y] = solid; }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<bool> solid_;
};

// How a sprite is made from a picture file: the number of frames of a strip, the picture's own alpha kept
// (alpha mode) or transparency by colour, and the sprite's flags and origin.
struct RSpriteLoad {
  int32_t imageCount = 1;
  bool alphaMode = false;
  bool transparent = true;
  bool smooth = false;
  bool preload = true;
  bool precise = true;
  int32_t xOrigin = 0;
  int32_t yOrigin = 0;
};

// The colour a loaded picture is drawn over, and that animation frames start from (red 64, green 128).
constexpr uint32_t kPictureBackground = 0xFF408000u;

class CSprite {
 public:
  // Reads the sprite record; false for a wrong version, a negative size, an image count the data cannot
  // hold, or a frame that is missing or not of the sprite's size. Masks are built; textures come later.
  bool ReadSprite(CStream& stream);
  // Frees frames, masks and textures and returns to the defaults.
  void Clear();

  // Loads the sprite from a picture file: a GIF file (any letter case of ".gif") as an animation, any other
  // picture as a strip of `load.imageCount` frames side by side. False, the sprite unchanged, when the file
  // cannot be read or decoded, or the strip would have frames less than one pixel wide. The textures are made.
  bool LoadFromFile(const std::string& path, const RSpriteLoad& load);
  // The sprite becomes one frame of the image: a 32-bit source keeps its alpha, any other is made opaque and
  // then transparent and smoothed as the flags ask.
  void AssignBitmap(const CBitmap32& image, bool source32, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xOrigin, int32_t yOrigin);
  // Appends a frame made from the image as AssignBitmap makes it with the sprite's own flags, scaled to the
  // sprite's size (a sprite without frames takes the image's size).
  void AddBitmap(const CBitmap32& image, bool source32);
  // Appends copies of the other sprite's frames, scaled to this sprite's size. Merging a sprite with itself
  // is the caller's to refuse.
  void Merge(const CSprite& other);
  // Every frame's alpha becomes at most the grey of the other sprite's frame at the same index (wrapping).
  void AlphaFromSprite(const CSprite& other);
  // A copy of the other sprite with textures of its own.
  void Assign(const CSprite& other);
  // The frame as an opaque image, or nothing for a frame out of range.
  std::optional<CBitmap32> ImageAsBitmap(int32_t frame) const;
  void SetOrigin(int32_t x, int32_t y) {
    xOrigin_ = x;
    yOrigin_ = y;
  }
  // Makes one texture per frame through the texture table, freeing the old ones; FreeTextures frees them.
  void CreateTextures();
  void FreeTextures();

  // The texture of a frame; the frame index wraps around the image count. -1 without frames.
  int32_t TextureOf(int32_t frame) const;
  // Masks exist only for precise, transparent sprites with frames.
  void BuildMasks();
  void FreeMasks() { masks_.clear(); }
  void RecomputeBoundingBox();
  // A mode other than 0, 1 or 2, or the current one, is ignored.
  void SetBoundingBoxMode(int32_t mode);
  // Takes effect in the manual mode only.
  void SetBoundingBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void SetPrecise(bool precise);
  // The smallest rectangle holding every pixel of the frame whose alpha is not 0. A frame without such a
  // pixel gives the inverted rectangle (width - 1, height - 1, 0, 0); a frame index out of range or a frame
  // of no pixels gives (0, 0, 0, 0).
  RRect ImageBounds(int32_t frame) const;

  // 0 automatic, 1 full image, 2 manual.
  int32_t BoundingBoxMode() const { return bboxMode_; }
  const RRect& BoundingBox() const { return bbox_; }
  int32_t ImageCount() const { return static_cast<int32_t>(images_.size()); }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t XOrigin() const { return xOrigin_; }
  int32_t YOrigin() const { return yOrigin_; }
  bool Precise() const { return precise_; }
  bool MasksBuilt() const { return !masks_.empty(); }
  const std::vector<CMask>& Masks() const { return masks_; }
  // Whether pixel (u, v) of image `image` (0 to ImageCount() - 1) counts for collisions: inside the image
  // and set in its mask; without masks every pixel of the image counts.
  bool MaskHit(int32_t image, int32_t u, int32_t v) const {
    if (u < 0 || v < 0 || u >= width_ || v >= height_) return false;
    return masks_.empty() || masks_[static_cast<size_t>(image)].At(u, v);
  }
  const std::vector<CBitmap32>& Images() const { return images_; }
  bool Transparent() const { return transparent_; }
  bool Smooth() const { return smooth_; }
  bool Preload() const { return preload_; }
  // One entry per frame, -1 until graphics preparation makes the textures from the frames.
  const std::vector<int32_t>& Textures() const { return textures_; }
  // Graphics preparation stores the frames' textures here, one per frame.
  void SetTextures(std::vector<int32_t> textures) { textures_ = std::move(textures); }

 private:
  int32_t bboxMode_ = 0;
  RRect bbox_;
  int32_t width_ = 1;
  int32_t height_ = 1;
  int32_t xOrigin_ = 0;
  int32_t yOrigin_ = 0;
  bool precise_ = true;
  std::vector<CMask> masks_;
  std::vector<CBitmap32> images_;
  bool transparent_ = true;
  bool smooth_ = false;
  bool preload_ = true;
  std::vector<int32_t> textures_;
};
