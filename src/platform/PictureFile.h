// Picture files (BMP, PNG, JPEG, GIF, ...) decoded from memory into 32-bit images.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <vector>

class CBitmap32;

// Decodes a picture file held in memory; nullptr when it cannot be decoded. Pixels come out as device
// colours 0xAARRGGBB, with alpha 255 where the file has none.
std::unique_ptr<CBitmap32> DecodePictureFile(std::span<const uint8_t> bytes);
// Reads and decodes a picture file from disk; nullptr when it cannot be read or decoded.
std::unique_ptr<CBitmap32> LoadPictureFile(const std::string& path);
// The frames of an animated GIF file, each composed on a canvas of the animation's logical screen size (at
// least 1 x 1) as a player shows it: the canvas starts filled with `background` (device colour), each frame
// is drawn over it at its place without its transparent pixels, the canvas becomes that frame's image (fully
// opaque), and it is refilled with `background` unless the frame asks to stay in place. Nothing when the
// data holds no whole frame, or when the frames together would exceed kMaxBitmapPixels; data that breaks
// off after a whole frame keeps the frames before the break.
std::vector<CBitmap32> DecodeGifAnimation(std::span<const uint8_t> bytes, uint32_t background);
// The bytes of a file; nothing when it cannot be read or is larger than a picture may be (2 GiB).
std::optional<std::vector<uint8_t>> ReadPictureBytes(const std::string& path);

// Writes the image as an uncompressed 32-bit BMP file (rows bottom-up, pixels as blue, green, red, alpha),
// through a new file renamed over the old one; false when it cannot be written or the image is empty.
bool WriteBitmapFile(const std::string& path, const CBitmap32& image);
