// The loading sequence: the game file is opened and checked, its header and settings read, the content
// de-scrambled and walked section by section behind the loading window. Every start-up failure shows its
// message and ends the start.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Option_Main.h"
#include "platform/LoadWindow.h"

class CBitmap32;
class CStream;
struct RGameSettings;

constexpr size_t kGameDataOffset = 1980000;  // where the game data begins in a game file
constexpr int32_t kGameMagic = 1234321;
constexpr int32_t kGameVersion = 700;

// One progress step shown on the loading window.
struct RLoadProgress {
  int percent = 0;
  std::string caption;
  bool operator==(const RLoadProgress&) const = default;
};

// The loading window: lays out its controls from the game settings and drives the platform's view of it.
// Every progress step is recorded.
class TLoadForm {
 public:
  TLoadForm();
  ~TLoadForm();

  // Takes the loading pictures out of `settings` and shows the window at 0 % "Loading".
  void ShowLoadForm(bool debugMode, RGameSettings& settings);
  void SetLoadProgress(int percent, std::string_view caption);
  // Hides the window and frees its pictures.
  void HideLoadForm();

  const LoadFormState& State() const { return state_; }
  const std::vector<RLoadProgress>& Steps() const { return steps_; }
  // Back to the window as designed, with no steps recorded (a new load).
  void Reset();

 private:
  LoadFormState state_;
  std::unique_ptr<CBitmap32> image_, emptyBarPicture_, fullBarPicture_;
  std::vector<RLoadProgress> steps_;
  bool shown_ = false;
};
TLoadForm& LoadForm();

// A section of the game content: its version, the progress step shown before it is read, and the reader of
// its body (given the stream just after the version; returns success).
using SectionReader = bool (*)(CStream& stream);
struct RGameSection {
  int32_t version;
  int percent;
  const char* caption;
  SectionReader reader;  // nullptr: this kind of section cannot be read yet
};
std::span<const RGameSection> GameSections();

// Whether the file carries game data at kGameDataOffset (the magic number is there).
bool HasGameData(const std::string& path);

// Loads the game file into memory and reads it (ReadGameFile). False after showing the failure's message.
bool OpenGameFile(const std::string& path);
// Reads a whole game file held in memory: the size check, then the header and content from
// kGameDataOffset. Any failure, a read past the end or a damaged block included, shows its message and
// gives false.
bool ReadGameFile(CStream& file);
// From the stream's position: magic, version, debug flag, settings, the library block, the content block.
// A read past the end or a damaged compressed block throws CStreamError.
bool ReadGameHeader(CStream& stream);
// From the stream's position, after the settings: the library block (checked and dropped), then the content
// block inflated.
std::unique_ptr<CStream> ReadContentBlock(CStream& stream);
// Fillers, seed, de-scrambling, game id, GUID, then every section in order.
bool ReadGameContent(CStream& stream);
// Fillers and seed, then the rest de-scrambled in place; the position is left where the plain content begins.
void DescrambleContent(CStream& stream);
// The de-scrambled content from the position: an unused Integer, game id, GUID, then every section in order.
bool ReadDescrambledContent(CStream& stream);
// Reads `sections` in order, each after its progress step and version check; the first failure shows
// "Error: Error in resource data." and stops the walk.
bool ReadSections(CStream& stream, std::span<const RGameSection> sections);

// The preparation phase after loading: the process priority, the included files, the extension packages, the
// game's constants, then the compilation of every script, time line action and object action, each behind
// its progress step; ends at 100 % "Ready" with the loading window hidden. The first failure shows its step's message (after the compile error
// itself) and gives false.
bool PrepareGame();

enum class GameOutcome {
  Ended,          // the game ran and ended normally
  StartupFailed,  // a start-up failure, its message shown
  Cancelled,      // the player cancelled the choice of a game file
};

// The whole loading sequence for `path`; an empty path asks for the game file with the open dialog.
GameOutcome LoadAndRunGame(const std::string& path);
// The clean-up after the game: included files marked for it are deleted.
void ReleaseGame();
