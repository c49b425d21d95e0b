// The model of a game as gamepack writes it, and its reading from a JSON project file.
//
// Every field has the value a new game would have, so a project only names what differs. Strings hold the
// game's 8-bit text (the project file's UTF-8 is converted when it is read).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "GamePack_Background.h"
#include "GamePack_Extension.h"
#include "GamePack_Font.h"
#include "GamePack_Objects.h"
#include "GamePack_Rooms.h"
#include "GamePack_IncludedFile.h"
#include "GamePack_Path.h"
#include "GamePack_Scripts.h"
#include "GamePack_Sound.h"
#include "GamePack_Sprite.h"
#include "runtime/Help_Main.h"
#include "base/Option_Main.h"

namespace gamepack {

// A project that cannot be read or a game that cannot be written.
class GamePackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The game data starts at this offset of the game file; everything before it is the prefix.
inline constexpr size_t kGameDataOffset = 1980000;

// A picture of the settings record: the bytes of a picture file (gamepack writes BMP), or none.
using Picture = RStoredPicture;

// The settings record; the member names are the setting names of the runner and of the project file.
using GameSettings = RGameSettings;

// The game information record: how the game's explanation text is shown, and the text in Rich Text Format.
using GameInformation = RGameInformation;

// Filler Integers for a count, the same for the same seed so that a project always packs to the same bytes.
std::vector<int32_t> MakeFiller(int32_t seed, size_t count);

inline constexpr int32_t kDefaultSeed = 20061;

struct GameProject {
  // Bytes placed before the game data; padded with zero bytes up to the game data offset.
  std::vector<uint8_t> stub;
  bool debug = false;
  GameSettings settings;
  // Name and content of the graphics library block. The runner only checks that the block inflates.
  std::string libraryName = "D3DX8.dll";
  std::vector<uint8_t> library = {'n', 'o', ' ', 'l', 'i', 'b', 'r', 'a', 'r', 'y'};
  // The scrambling of the content: the seed and the filler Integers around it.
  int32_t seed = kDefaultSeed;
  std::vector<int32_t> fillerBefore = MakeFiller(kDefaultSeed, 2);
  std::vector<int32_t> fillerAfter = MakeFiller(~kDefaultSeed, 3);
  int32_t gameId = 0;
  std::array<uint8_t, 16> guid{};
  std::vector<ExtensionPackageRecord> extensionPackages;
  std::vector<Slot<SoundRecord>> sounds;
  std::vector<Slot<SpriteRecord>> sprites;
  std::vector<Slot<BackgroundRecord>> backgrounds;
  std::vector<Slot<PathRecord>> paths;
  std::vector<Slot<ScriptRecord>> scripts;
  std::vector<Slot<TimeLineRecord>> timeLines;
  std::vector<Slot<FontRecord>> fonts;
  std::vector<Slot<ObjectRecord>> objects;
  std::vector<Slot<RoomRecord>> rooms;
  std::vector<IncludedFileRecord> includedFiles;
  // A new game's information holds an empty Rich Text document.
  GameInformation information{.text = "{\\rtf1\\ansi }"};
  std::vector<std::string> libraryInitCode;
  // Written after the rooms: the next instance and tile ids the runner hands out.
  int32_t lastInstanceId = 100000;
  int32_t lastTileId = 10000000;
  std::vector<int32_t> roomOrder;
};

// Reads a project file; pictures and the stub are files named relative to the project's folder.
// Throws GamePackError with a message that names the file and the offending key.
GameProject LoadProject(const std::string& path);

// Converts UTF-8 text to the game's 8-bit code page (Windows-1252); throws GamePackError for a character
// the code page does not have or for malformed UTF-8.
std::string Utf8ToGameText(std::string_view utf8);

}  // namespace gamepack
