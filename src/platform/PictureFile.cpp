#include "platform/PictureFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#include "base/Graphics_Bitmap32.h"

namespace {

// A BMP file whose height is the lowest Integer: the decoder takes the height's absolute value, which that
// one has not, so the file is refused before it reaches the decoder.
bool BmpHeightHasNoAbsoluteValue(std::span<const uint8_t> bytes) {
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const auto at = [&](size_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
  };
  const uint32_t infoSize = at(14);
  return infoSize != 12 && at(22) == 0x80000000u;  // the oldest header holds 16-bit sizes
}

}  // namespace

std::unique_ptr<CBitmap32> DecodePictureFile(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > INT32_MAX || BmpHeightHasNoAbsoluteValue(bytes)) return nullptr;
  int w = 0, h = 0, channels = 0;
  stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!rgba) return nullptr;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (size_t i = 0; i < pixels.size(); ++i) {
    const stbi_uc* p = rgba + 4 * i;
    pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
  }
  stbi_image_free(rgba);
  return std::make_unique<CBitmap32>(w, h, std::move(pixels));
}

std::unique_ptr<CBitmap32> LoadPictureFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodePictureFile(bytes);
}

namespace {

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool WriteBitmapFile(const std::string& path, const CBitmap32& image) {
  if (!image.Exists() || image.Width() <= 0 || image.Height() <= 0) return false;
  constexpr uint32_t kHeaderSize = 14 + 40;
  const uint64_t pixelBytes = uint64_t(image.Width()) * uint64_t(image.Height()) * 4;
  if (pixelBytes > UINT32_MAX - kHeaderSize) return false;
  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  PutLittleEndian(out, kHeaderSize + uint32_t(pixelBytes), 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, kHeaderSize, 4);
  PutLittleEndian(out, 40, 4);  // the info header: size, width, height (positive: bottom-up), planes, bits
  PutLittleEndian(out, uint32_t(image.Width()), 4);
  PutLittleEndian(out, uint32_t(image.Height()), 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, 32, 2);
  PutLittleEndian(out, 0, 4);  // uncompressed
  PutLittleEndian(out, uint32_t(pixelBytes), 4);
  PutLittleEndian(out, 2835, 4);  // 72 dots per inch, both ways
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  for (int32_t y = image.Height() - 1; y >= 0; --y)
    for (int32_t x = 0; x < image.Width(); ++x) PutLittleEndian(out, image.Pixel(x, y), 4);
  const std::string temporary = path + ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size())) || !file.flush()) {
      file.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
