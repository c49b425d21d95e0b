// Builders of game data for the start-up tests: tiny BMP pictures, settings records and whole games,
// written field by field in the order the game data stores them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/RecordingDialogs.h"

class CStream;

// A 24-bit BMP file of one colour (0xRRGGBB), except its bottom-left pixel, which is `corner`.
std::vector<uint8_t> TinyBmp(int width, int height, uint32_t color, uint32_t corner);
// A Bitmap field: "present" and the compressed file, or only "present" false for an empty vector.
void WriteBitmapField(CStream& s, const std::vector<uint8_t>& file);

struct TestSettings {
  int32_t version = 702;
  bool showProgressBar = true;
  std::vector<uint8_t> backBar, frontBar, loadingImage;  // BMP files; empty: no picture
  bool imageTransparent = false;
  int32_t imageAlpha = 255;
  bool scaleProgressBar = true;
  std::vector<std::pair<std::string, std::string>> constants;
};
// Every field at its default except those TestSettings names.
void WriteSettings(CStream& s, const TestSettings& settings);

struct TestGame {
  int32_t magic = 1234321;
  int32_t version = 700;
  bool debugMode = false;
  TestSettings settings;
  std::string libraryName = "D3DX8.dll";
  bool damagedLibrary = false;  // the library block is not a valid zlib stream
  int32_t fillerBefore = 3, fillerAfter = 2, seed = 734281;
  int32_t gameId = 4242;
  std::array<uint8_t, 16> guid{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::vector<uint8_t> sections;  // the plain bytes after the GUID
};
// The game content, scrambled as stored (before compression). `plainPosition` receives P, the position
// of the one plain byte after the filler.
std::vector<uint8_t> ContentBytes(const TestGame& game, size_t* plainPosition = nullptr);
// The game data from the magic number on, with `content` as the content block.
std::vector<uint8_t> GameData(const TestGame& game, const std::vector<uint8_t>& content);
std::vector<uint8_t> GameData(const TestGame& game);
// A whole game file: kGameDataOffset bytes of executable, then the game data.
std::vector<uint8_t> GameFile(const std::vector<uint8_t>& data);

// Integers as stored (section versions and bodies).
std::vector<uint8_t> IntegerBytes(const std::vector<int32_t>& values);

// A fresh, empty folder for the running test, named after `prefix` and the test.
std::filesystem::path FreshTestFolder(const std::string& prefix);
std::string ReadTextFile(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

