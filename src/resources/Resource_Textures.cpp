/*
 * Holds the texture table that resources make textures through; until InstallResourceTextures
 * runs, a table that makes none stands in its place.
 */
#include "resources/Resource_Textures.h"

#include "base/Graphics_Bitmap32.h"
#include "resources/Background_Main.h"
#include "resources/Font_Main.h"
#include "resources/Sprite_Main.h"

namespace {

// What resources get while no texture table is installed: no textures.
class NoTextures final : public ResourceTextures {
 public:
  int32_t FromImage(const CBitmap32&) override { return -1; }
  int32_t FromAlphaMap(int32_t, int32_t, std::span<const uint8_t>) override { return -1; }
  void Preload(int32_t) override {}
  void Free(int32_t) override {}
};

// Function statics give a default before anything installs, and the returned reference to the
// pointer lets installing replace it. The installed table is not owned.
ResourceTextures*& Installed() {
  static NoTextures none;
  static ResourceTextures* installed = &none;
  return installed;
}

}  // namespace

ResourceTextures& TexturesForResources() { return *Installed(); }

void InstallResourceTextures(ResourceTextures& textures) { Installed() = &textures; }

bool MakeImageTexture(int32_t& texture, const CBitmap32* image, bool preload) {
  texture = -1;
  // No image or no pixels is not a failure; with NoTextures installed, any image with pixels
  // fails.
  if (image == nullptr || !image->Exists() || image->Pixels().empty()) return true;
  texture = TexturesForResources().FromImage(*image);
  if (texture < 0) return false;
  if (preload) TexturesForResources().Preload(texture);
  return true;
}

bool PrepareResourceTextures() {
  // Separate locals make all three preparations run even when an earlier one fails.
  const bool backgrounds = PrepareBackgroundTextures();
  const bool sprites = PrepareSpriteTextures();
  const bool fonts = PrepareFontTextures();
  return backgrounds && sprites && fonts;
}
