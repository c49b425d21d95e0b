#include "platform/FrameFiles.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

std::string FrameFilePath(const std::string& folder, uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06" PRIu64 ".png", number);
  return folder + "/" + name;
}

bool WritePngFile(const std::string& path, std::span<const uint32_t> pixels, int width, int height) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return false;
  std::vector<unsigned char> rgb;
  rgb.reserve(pixels.size() * 3);
  for (const uint32_t pixel : pixels)
    rgb.insert(rgb.end(), {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                           static_cast<unsigned char>(pixel)});
  return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}
