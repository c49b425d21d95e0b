// Picture files as sprite_add and background_add read them: any bytes, taken as a GIF animation and as a
// picture of another format, either give frames that all have the sprite's size (strips cut from the picture
// included) or leave the sprite and the background as they were.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "resources/Background_Class.h"
#include "resources/Sprite_Class.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckSprite(const CSprite& sprite) {
  Check(sprite.ImageCount() >= 1);
  for (const CBitmap32& frame : sprite.Images())
    Check(frame.Width() == sprite.Width() && frame.Height() == sprite.Height() &&
          frame.Pixels().size() == static_cast<size_t>(sprite.Width()) * static_cast<size_t>(sprite.Height()));
  Check(sprite.Textures().size() == sprite.Images().size());
}

// Loads the bytes as a file of the extension; the first byte chooses the strip's frame count and the flags.
void Load(const uint8_t* data, size_t size, const std::string& extension) {
  const std::string path = "/tmp/fuzz_picture_" + std::to_string(::getpid()) + extension;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const uint8_t choice = size > 0 ? data[0] : 0;
  RSpriteLoad load;
  load.imageCount = choice % 8 - 1;
  load.alphaMode = choice & 0x08;
  load.transparent = choice & 0x10;
  load.smooth = choice & 0x20;
  CSprite sprite;
  if (sprite.LoadFromFile(path, load)) CheckSprite(sprite);
  else Check(sprite.ImageCount() == 0);
  CBackground background;
  if (background.LoadFromFile(path, load.alphaMode, load.transparent, load.smooth, false))
    Check(background.Image() != nullptr && background.Image()->Width() == background.Width());
  std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Load(data, size, ".gif");
  Load(data, size, ".png");
  return 0;
}
