// The texture table: every image the game draws is a texture in a numbered slot (the texture ids game code
// sees). Slots are reused lowest first; the table is emptied when the device is made or released (it listens
// to the device, see Graphics_D3D.h). It knows no resource kind: sprites, backgrounds and fonts make their
// textures through it as resources see it (resources/Resource_Textures.h), installed when the program starts.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/GraphicsDevice.h"

class CBitmap32;

struct RTexture {
  std::unique_ptr<DeviceTexture> texture;
  int32_t width = 0, height = 0;                // the image size asked for
  int32_t textureWidth = 0, textureHeight = 0;  // the size the device made (powers of two)
  bool exists = false;
};

// A texture of at least width x height, or -1.
int32_t CreateTexture(int32_t width, int32_t height, bool renderTarget);
// Puts width x height pixels (0xAARRGGBB, rows from the top) into the texture, with the one-pixel border
// that keeps linear filtering inside the image.
bool UploadTexture(int32_t id, std::span<const uint32_t> pixels, int32_t width, int32_t height);
// A texture holding the image, or -1 (an image that does not exist gives -1).
int32_t TextureFromImage(const CBitmap32& image);
// A white texture whose alpha is one byte per pixel (font glyph sheets), or -1.
int32_t TextureFromAlphaMap(int32_t width, int32_t height, std::span<const uint8_t> alpha);
void FreeTexture(int32_t id);
bool TextureExists(int32_t id);
// The slot's record when it exists, else nullptr.
const RTexture* TextureAt(int32_t id);
// Binds the texture to stage 0, or no texture for an id that does not exist.
void BindTexture(int32_t id);
// Frees every texture (device creation and release, and reset of the run).
void ClearTextureTable();

// The resource priority and the preload request of a texture, kept with its slot for a device that can use
// them; a texture that does not exist ignores them.
void SetTexturePriority(int32_t id, int32_t priority);
int32_t TexturePriority(int32_t id);
void PreloadTexture(int32_t id);
bool TexturePreloaded(int32_t id);
