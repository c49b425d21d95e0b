// The textures of resource images. Sprites, backgrounds and fonts hold texture ids of the graphics' texture
// table and prepare their own textures through this interface, which the texture table implements and
// installs when the program starts; resources know nothing of the device.
#pragma once

#include <cstdint>
#include <span>

class CBitmap32;

class ResourceTextures {
 public:
  virtual ~ResourceTextures() = default;
  // A texture holding the image, or -1 (no device, or an image that does not exist).
  virtual int32_t FromImage(const CBitmap32& image) = 0;
  // A white texture whose alpha is one byte per pixel (font glyph sheets), or -1.
  virtual int32_t FromAlphaMap(int32_t width, int32_t height, std::span<const uint8_t> alpha) = 0;
  // Asks the device to keep the texture at hand (a resource's preload choice).
  virtual void Preload(int32_t id) = 0;
  // Frees the texture; an id that is not a texture is ignored.
  virtual void Free(int32_t id) = 0;
};

// The installed texture table; before one is installed every texture made is -1.
ResourceTextures& TexturesForResources();
void InstallResourceTextures(ResourceTextures& textures);

// `texture` becomes the texture of `image` (-1 for none, or an image without pixels), preloaded when asked;
// false when an image could not become a texture.
bool MakeImageTexture(int32_t& texture, const CBitmap32* image, bool preload);

// Makes the textures of every background, sprite and font from their images, in that order (graphics
// preparation and game restart); false when a texture could not be made.
bool PrepareResourceTextures();
