#include "platform/PictureFile.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
// High dynamic range pictures and the decoder's "pic" format are no picture format a game loads (its "pic"
// files are another format of that name): left out, they are no way in for damaged bytes.
#define STBI_NO_HDR
#define STBI_NO_PIC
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

// A binary grey or colour map (P5, P6) whose width, height or largest value does not fit an int: the decoder
// reads those numbers digit by digit without a bound, so such a header is refused before it reaches it. The
// header is read the decoder's way: one byte after the magic, then whitespace and "#" comments before each
// number.
bool PnmHeaderNumberTooLarge(std::span<const uint8_t> bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return false;
  size_t at = 2;
  const auto isSpace = [](uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  for (int number = 0; number < 3; ++number) {
    for (;;) {
      while (at < bytes.size() && isSpace(bytes[at])) ++at;
      if (at >= bytes.size() || bytes[at] != '#') break;
      while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\r') ++at;
    }
    int64_t value = 0;
    for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
      value = value * 10 + (bytes[at] - '0');
      if (value > INT32_MAX) return true;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<CBitmap32> DecodePictureFile(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > INT32_MAX || BmpHeightHasNoAbsoluteValue(bytes) || PnmHeaderNumberTooLarge(bytes))
    return nullptr;
  int w = 0, h = 0, channels = 0;
  // A picture larger than an image may be is refused before it is decoded: a few bytes of header can ask
  // for gigabytes.
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) &&
      int64_t{w} * h > kMaxBitmapPixels)
    return nullptr;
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

std::optional<std::vector<uint8_t>> ReadPictureBytes(const std::string& path) {
  // A file larger than any picture the decoders take is not read into memory at all.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > INT32_MAX) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::unique_ptr<CBitmap32> LoadPictureFile(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadPictureBytes(path);
  return bytes ? DecodePictureFile(*bytes) : nullptr;
}

namespace {

struct RGifInput {
  std::span<const uint8_t> bytes;
  size_t position = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* input = static_cast<RGifInput*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(std::max(length, 0)), input->bytes.size() - input->position);
  std::copy_n(input->bytes.data() + input->position, n, out);
  input->position += n;
  return static_cast<int>(n);
}

// The composition of the frames read so far.
class CGifCanvas {
 public:
  CGifCanvas(int32_t width, int32_t height, uint32_t background)
      : width_(width), height_(height), background_(background),
        pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), background) {}

  // Reads the image whose descriptor was just read and draws it; false when its data is damaged.
  bool DrawImage(GifFileType* gif, const GraphicsControlBlock& control) {
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (desc.Width <= 0 || desc.Height <= 0 || int64_t{desc.Width} * desc.Height > kMaxBitmapPixels) return false;
    std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
    // Interlaced images hold their rows in four passes.
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int step = desc.Interlace ? kStep[pass] : 1;
      for (int row = desc.Interlace ? kStart[pass] : 0; row < desc.Height; row += step) {
        if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) return false;
        DrawRow(desc.Left, desc.Top + row, line, colors, control.TransparentColor);
      }
    }
    return true;
  }
  CBitmap32 Snapshot() const { return CBitmap32(width_, height_, pixels_); }
  void Dispose(const GraphicsControlBlock& control) {
    if (control.DisposalMode != DISPOSE_DO_NOT) std::fill(pixels_.begin(), pixels_.end(), background_);
  }

 private:
  void DrawRow(int left, int y, const std::vector<GifPixelType>& line, const ColorMapObject* colors,
               int transparent) {
    if (y < 0 || y >= height_ || colors == nullptr) return;
    for (size_t i = 0; i < line.size(); ++i) {
      const int64_t x = int64_t{left} + static_cast<int64_t>(i);
      const int index = line[i];
      if (x < 0 || x >= width_ || index == transparent || index >= colors->ColorCount) continue;
      const GifColorType& c = colors->Colors[index];
      pixels_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)] =
          0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
    }
  }

  int32_t width_, height_;
  uint32_t background_;
  std::vector<uint32_t> pixels_;
};

void CloseGif(GifFileType* gif) {
  int error = 0;
  DGifCloseFile(gif, &error);
}

// The graphics control block of an extension, read through the extension's sub-blocks.
bool ReadExtension(GifFileType* gif, GraphicsControlBlock& control) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) DGifExtensionToGCB(block[0], block + 1, &control);
  while (block != nullptr)
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  return true;
}

GraphicsControlBlock NoControl() {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  return control;
}

}  // namespace

std::vector<CBitmap32> DecodeGifAnimation(std::span<const uint8_t> bytes, uint32_t background) {
  RGifInput input{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif(DGifOpen(&input, ReadGifBytes, &error), CloseGif);
  std::vector<CBitmap32> frames;
  if (!gif) return frames;
  const int32_t width = std::max(gif->SWidth, 1), height = std::max(gif->SHeight, 1);
  const int64_t framePixels = int64_t{width} * height;
  if (framePixels > kMaxBitmapPixels) return frames;
  CGifCanvas canvas(width, height, background);
  GraphicsControlBlock control = NoControl();
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK || type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif.get(), control)) break;
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (framePixels * static_cast<int64_t>(frames.size() + 1) > kMaxBitmapPixels) return {};
      if (DGifGetImageDesc(gif.get()) != GIF_OK || !canvas.DrawImage(gif.get(), control)) break;
      frames.push_back(canvas.Snapshot());
      canvas.Dispose(control);
      control = NoControl();
    } else {
      break;
    }
  }
  return frames;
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
