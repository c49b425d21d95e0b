// Picture files (BMP, PNG, JPEG, GIF, ...) decoded from memory into 32-bit images.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CBitmap32;

// Decodes a picture file held in memory; nullptr when it cannot be decoded. Pixels come out as device
// colours 0xAARRGGBB, with alpha 255 where the file has none.
std::unique_ptr<CBitmap32> DecodePictureFile(std::span<const uint8_t> bytes);
// Reads and decodes a picture file from disk; nullptr when it cannot be read or decoded.
std::unique_ptr<CBitmap32> LoadPictureFile(const std::string& path);
// Writes the image as an uncompressed 32-bit BMP file (rows bottom-up, pixels as blue, green, red, alpha),
// through a new file renamed over the old one; false when it cannot be written or the image is empty.
bool WriteBitmapFile(const std::string& path, const CBitmap32& image);
