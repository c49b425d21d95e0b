/*
 * Turns presented frames into numbered PNG files. On each presentation, FrameFileWriter reads the
 * presented area's pixels from the device, names the next file with FrameFilePath and writes it
 * with WritePngFile. WritePngFile drops the alpha byte and packs RGB bytes for stb_image_write.
 */
#include "platform/FrameFiles.h"

#include <cinttypes>
#include <cstdio>
#include <utility>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

std::string FrameFilePath(const std::string& folder, uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06" PRIu64 ".png", number);
  return folder + "/" + name;
}

bool WritePngFile(const std::string& path, std::span<const uint32_t> pixels, int width, int height) {
  // The products are taken in size_t so that large sides cannot overflow int; for example, 640x480
  // needs exactly 307200 pixels.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return false;
  std::vector<unsigned char> rgb;
  rgb.reserve(pixels.size() * 3);
  // 0xAARRGGBB gives the bytes R, G, B: the shifts by 16, 8 and 0 each keep only the low byte
  // after the cast.
  for (const uint32_t pixel : pixels)
    rgb.insert(rgb.end(), {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                           static_cast<unsigned char>(pixel)});
  return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

namespace {

class FrameFileWriter final : public PresentObserver {
 public:
  explicit FrameFileWriter(std::string folder) : folder_(std::move(folder)) {}
  void FramePresented(GraphicsDevice& device, const RDeviceRect& source) override {
    std::vector<uint32_t> pixels(static_cast<size_t>(source.Width()) * static_cast<size_t>(source.Height()));
    // The number advances before use and even when the frame fails, so the first file is
    // frame_000001 and each presentation keeps its own number.
    const std::string path = FrameFilePath(folder_, ++number_);
    if (device.ReadPixels(nullptr, source, pixels) && WritePngFile(path, pixels, source.Width(), source.Height()))
      return;
    // Only the first failure is reported; later ones are silent.
    if (!failed_) std::fprintf(stderr, "runner: cannot write the frame '%s'\n", path.c_str());
    failed_ = true;
  }

 private:
  std::string folder_;
  uint64_t number_ = 0;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<PresentObserver> MakeFrameFileWriter(std::string folder) {
  return std::make_unique<FrameFileWriter>(std::move(folder));
}
