// The game settings: the author's choices for the game window, display, keys, loading screen and error
// reporting, and the game's named constants. One record in the header of the game data, read before anything
// else because the loading window already depends on it; it lives for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class CStream;
class CSync;

// The version of the settings record the runner reads.
constexpr int32_t kGameSettingsVersion = 702;

// A loading-window picture as the game data stores it: the bytes of a picture file, or none. The loading
// window decodes it when it takes it; bytes that do not decode count as no picture there.
using RStoredPicture = std::optional<std::vector<uint8_t>>;

struct RGameSettings {
  int32_t version = kGameSettingsVersion;
  bool StartFullScreen = false;
  bool InterpolatePixels = false;
  bool NoBorder = false;
  bool ShowCursor = true;
  int32_t Scaling = 100;  // > 0 fixed percent; 0 fill the window; < 0 as large as fits, keeping the aspect
  bool AllowResize = false;
  bool StayOnTop = false;
  int32_t OutsideColor = 0xFFFFFF;
  bool SetResolution = false;
  int32_t ColorDepth = 0;  // 0 keep, 1 16 bits, 2 32 bits
  int32_t Resolution = 0;  // 0 keep, 1 320x240 ... 6 1600x1200
  int32_t Frequency = 0;   // 0 keep, 1 60 Hz ... 5 120 Hz
  bool NoButtons = false;
  bool WaitVSync = false;
  bool F4SwitchesScreen = true;
  bool F1ShowsInfo = true;
  bool EscEndsGame = true;
  bool F5F6SaveLoad = true;
  bool F9Screenshot = true;
  bool CloseAsEsc = true;
  int32_t Priority = 0;  // 0 normal, 1 high, 2 highest
  bool FreezeOnLoseFocus = false;
  bool ShowProgressBar = true;
  // The loading-window pictures; held only until the loading window takes them.
  RStoredPicture BackBarImage;
  RStoredPicture FrontBarImage;
  RStoredPicture LoadingImage;
  bool ImageTransparent = false;
  int32_t ImageAlpha = 255;  // 255 opaque, 0..254 translucent
  bool ScaleProgressBar = true;
  bool ShowErrors = true;
  bool LogErrors = false;
  bool AbortOnErrors = false;
  bool UninitializedAsZero = false;
  std::vector<std::pair<std::string, std::string>> Constants;  // (name, value), in order
};

// One field of the settings record before the constants, in stream order, under its setting name (the
// name gamepack's project files use). The record's description walks this table, so the names and the
// stream order are stated once.
struct RGameSettingField {
  const char* name;
  std::variant<bool RGameSettings::*, int32_t RGameSettings::*, RStoredPicture RGameSettings::*> member;
  // The bar pictures are in the stream only when the progress bar is shown.
  bool onlyWithProgressBar = false;
};
std::span<const RGameSettingField> GameSettingFields();

// The record: its version (any but 702 fails the sync), the fields of the table, then the constants. A
// constant count that the bytes left cannot hold throws CStreamError.
void Sync(CSync& s, RGameSettings& settings);

// The settings of the running game.
RGameSettings& GameSettings();

// What start-up fixes for the whole run: the game's identity from the game data, and whether the game runs in
// secure mode (set once, never cleared).
struct RLoadedGame {
  bool debugMode = false;
  int32_t gameId = 0;
  std::array<uint8_t, 16> guid{};
  bool secureMode = false;
};
RLoadedGame& LoadedGame();

// The runner's options from its command line (parsed by startup/Runner_Options), set once at start.
struct RRunnerOptions {
  bool headless = false;                // no window at all; messages go to standard error
  bool secure = false;                  // play in secure mode
  std::optional<int64_t> steps;         // end the game after this many steps
  std::optional<int64_t> seed;          // fixed start seed of the random generator
  std::string inputFile;                // scripted input, keyed by step
  std::string framesFolder;             // every presented frame is written here as a PNG; empty: nowhere
  std::string recordFile;               // the session's input is written here as an input script; empty: not
  std::string audioFile;                // what the game plays is written here as a WAV file; empty: not
  std::string gamePath;                 // absolute path of GAME; empty when none was given
  std::vector<std::string> gameArguments;
};
RRunnerOptions& RunnerOptions();

// Resets `settings` to the defaults, then reads the record. False when its version is not 702 (nothing
// after the version is read). A read past the end throws CStreamError.
bool ReadGameSettings(CStream& stream, RGameSettings& settings);

// Raises the priority of the runner as the Priority setting asks, where the system permits it; a refusal
// is silent and leaves the priority as it was.
void ApplyPriority(const RGameSettings& settings);
