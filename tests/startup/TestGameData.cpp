/*
 * Builds the byte images that the start-up tests feed to the loader: BMP pictures, the settings
 * record, scrambled game content, whole game data, and a game file with that data at
 * `kGameDataOffset`. `GameData` writes the header fields, the settings, the library block and the
 * content from `ContentBytes`, all through one `CStream` in stored order. `TakeBytes` then returns
 * the buffer. The other helpers give each test a fresh folder and read or write files whole.
 */
#include "TestGameData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "startup/Runner_Load.h"
#include "base/Support_Stream.h"

namespace {

// Little-endian: `Put32(0x11223344)` pushes 44 33 22 11.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v);
  Put16(b, v >> 16);
}

}  // namespace

std::vector<uint8_t> TinyBmp(int width, int height, uint32_t color, uint32_t corner) {
  // Rows are padded to four bytes: width 5 gives 15 bytes, and (15 + 3) & ~3 = 16.
  const uint32_t rowSize = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowSize * static_cast<uint32_t>(height);
  std::vector<uint8_t> b{'B', 'M'};
  // 54 is the 14-byte file header plus the 40-byte info header, which is also the offset of the
  // pixels.
  Put32(b, 54 + pixelBytes);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));  // positive: rows from the bottom up
  Put16(b, 1);
  Put16(b, 24);
  // Compression, image size, both resolutions, colours used and important colours are all zero.
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // With a positive height, row 0 is stored first and is the bottom row, so the corner pixel
      // is bottom-left.
      const uint32_t c = (y == 0 && x == 0) ? corner : color;
      // Colours are stored blue, green, red, so the low byte of 0xRRGGBB comes first.
      b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    }
    b.resize(b.size() + rowSize - static_cast<uint32_t>(width) * 3, 0);
  }
  return b;
}

void WriteBitmapField(CStream& s, const std::vector<uint8_t>& file) {
  s.WriteBoolean(!file.empty());
  if (!file.empty()) s.WriteCompressedBlock(file);
}

void WriteSettings(CStream& s, const TestSettings& t) {
  s.WriteInteger(t.version);
  // StartFullScreen .. FreezeOnLoseFocus at their defaults.
  for (int32_t v : {0, 0, 0, 1, 100, 0, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0}) s.WriteInteger(v);
  s.WriteBoolean(t.showProgressBar);
  // The two bar pictures are present only when the progress bar is shown.
  if (t.showProgressBar) {
    WriteBitmapField(s, t.backBar);
    WriteBitmapField(s, t.frontBar);
  }
  WriteBitmapField(s, t.loadingImage);
  s.WriteBoolean(t.imageTransparent);
  s.WriteInteger(t.imageAlpha);
  s.WriteBoolean(t.scaleProgressBar);
  for (int32_t v : {1, 0, 0, 0}) s.WriteInteger(v);  // ShowErrors .. UninitializedAsZero
  // The constants are written as a count followed by name and value pairs.
  s.WriteInteger(static_cast<int32_t>(t.constants.size()));
  for (const auto& [name, value] : t.constants) {
    s.WriteString(name);
    s.WriteString(value);
  }
}

std::vector<uint8_t> ContentBytes(const TestGame& game, size_t* plainPosition) {
  CStream s;
  s.WriteInteger(game.fillerBefore);
  s.WriteInteger(game.fillerAfter);
  for (int32_t i = 0; i < game.fillerBefore; ++i) s.WriteInteger(0x5A5A5A5A + i);
  s.WriteInteger(game.seed);
  for (int32_t i = 0; i < game.fillerAfter; ++i) s.WriteInteger(-7 - i);
  const size_t p = s.Position();
  s.WriteInteger(0x11223344);  // not used
  s.WriteInteger(game.gameId);
  s.WriteBytes(game.guid.data(), game.guid.size());
  s.WriteBytes(game.sections.data(), game.sections.size());
  // Scrambling starts at `p + 1`, so the counts, the filler, the seed and the byte at `p` stay as
  // written.
  s.ScramblePositional(game.seed, static_cast<int64_t>(p) + 1, 0);
  if (plainPosition) *plainPosition = p;
  return s.TakeBytes();
}

std::vector<uint8_t> GameData(const TestGame& game, const std::vector<uint8_t>& content) {
  CStream s;
  s.WriteInteger(game.magic);
  s.WriteInteger(game.version);
  s.WriteBoolean(game.debugMode);
  WriteSettings(s, game.settings);
  s.WriteString(game.libraryName);
  const std::vector<uint8_t> library{'M', 'Z', 0x90, 0, 3, 0, 0, 0};
  if (game.damagedLibrary) {
    s.WriteBlock(library);  // raw bytes where a zlib stream belongs
  } else {
    s.WriteCompressedBlock(library);
  }
  // The content is compressed exactly as given, so tests can pass hand-made content.
  s.WriteCompressedBlock(content);
  return s.TakeBytes();
}

std::vector<uint8_t> GameData(const TestGame& game) { return GameData(game, ContentBytes(game)); }

std::vector<uint8_t> GameFile(const std::vector<uint8_t>& data) {
  // Everything before `kGameDataOffset` is filler.
  std::vector<uint8_t> file(kGameDataOffset + data.size(), 0xCC);
  std::copy(data.begin(), data.end(), file.begin() + static_cast<ptrdiff_t>(kGameDataOffset));
  return file;
}

std::vector<uint8_t> IntegerBytes(const std::vector<int32_t>& values) {
  CStream s;
  for (int32_t v : values) s.WriteInteger(v);
  return s.TakeBytes();
}

std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) /
      (prefix + "_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // A folder left by an earlier run with the same process id and test name is emptied first.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  // A missing file reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // The file is truncated and written in binary mode, so the bytes go out unchanged.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
