// Writes game files: the prefix, the header with the settings record, the library block and the scrambled,
// compressed content with its sections. It is the exact inverse of the runner's loader. For tests it can also
// write a game that is damaged on purpose in one chosen way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GamePack_Project.h"

class CBitmap32;

namespace gamepack {

inline constexpr int32_t kGameMagic = 1234321;
inline constexpr int32_t kGameVersion = 700;
inline constexpr int32_t kSettingsVersion = kGameSettingsVersion;

enum class DamagedBlock { None, Library, Content };

// What to get wrong on purpose. The default damages nothing.
struct Damage {
  int32_t magic = kGameMagic;
  int32_t version = kGameVersion;
  int32_t settingsVersion = kSettingsVersion;
  // The compressed block whose zlib checksum is spoiled, so that inflating it fails.
  DamagedBlock damagedBlock = DamagedBlock::None;
  // The content is cut to this many bytes (after scrambling, before compressing).
  std::optional<size_t> contentLength;
  // The whole file is cut to this many bytes.
  std::optional<size_t> fileLength;
};

// A Damage with the fields that `change` sets: Damaged([](Damage& d) { d.version = 600; }).
template <class Change>
Damage Damaged(Change change) {
  Damage d;
  change(d);
  return d;
}

// A 24-bit Windows BMP file of the image (alpha is dropped): the form of the settings record's pictures.
std::vector<uint8_t> EncodeBmp(const CBitmap32& image);

// The game content as it is stored before compression: fillers, seed, then everything after the seed's
// trailing filler (except its first byte) scrambled with the forward table.
std::vector<uint8_t> WriteContent(const GameProject& project);

// Offset in the content where the first section begins.
size_t SectionsOffset(const GameProject& project);

// The whole game file. Throws GamePackError when the stub is longer than the game data offset.
std::vector<uint8_t> WriteGameFile(const GameProject& project, const Damage& damage = {});

// Writes the game file to `path` (through a new file renamed over it). Throws GamePackError on failure.
void SaveGameFile(const GameProject& project, const std::string& path, const Damage& damage = {});

}  // namespace gamepack
