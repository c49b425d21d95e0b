#include "startup/Runner_Load.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>

#include "base/Graphics_Bitmap32.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Window.h"
#include "platform/PictureFile.h"
#include "platform/Platform.h"
#include "resources/Background_Main.h"
#include "resources/Font_Main.h"
#include "resources/Library_Init.h"
#include "resources/Object_Main.h"
#include "resources/Path_Main.h"
#include "resources/Resource_Textures.h"
#include "resources/Room_Order.h"
#include "resources/Room_Main.h"
#include "resources/Script_Main.h"
#include "resources/Sprite_Main.h"
#include "resources/TimeLine_Main.h"
#include "runtime/Function_File.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Splash.h"
#include "script/Code_Constant.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Main.h"
#include "startup/DataNew_Main.h"
#include "runtime/Extension_Main.h"
#include "runtime/Help_Main.h"
#include "startup/Runner_Options.h"
#include "base/Option_Main.h"
#include "base/Support_Reset.h"
#include "base/Support_Stream.h"

namespace {

constexpr char kResourceDataError[] = "Error: Error in resource data.";

bool ReadRoomOrderSection(CStream& stream);

// The sections of the game content in file order. A section is read by plugging its reader in here.
constexpr RGameSection kGameSections[] = {
    {700, 0, "Loading extension packages", ReadExtensionPackages},
    {400, 5, "Loading sounds", ReadSoundSection},
    {400, 10, "Loading sprites", ReadSpriteSection},
    {400, 23, "Loading backgrounds", ReadBackgroundSection},
    {420, 30, "Loading paths", ReadPathSection},
    {400, 32, "Loading scripts", ReadScriptSection},
    {540, 34, "Loading fonts", ReadFontSection},
    {500, 36, "Loading time lines", ReadTimeLineSection},
    {400, 38, "Loading objects", ReadObjectSection},
    {420, 40, "Loading rooms", ReadRoomSection},
    {620, 43, "Loading included files", ReadIncludedFiles},
    {600, 45, "Loading help", ReadGameInformation},
    {500, 47, "Loading library init code", ReadLibraryInitCode},
    {700, 49, "Loading room order", ReadRoomOrderSection},
};

// The loading window as designed: a 332 x 92 image with the bar near its bottom and the caption label on
// the bar, hidden.
LoadFormState DesignedLoadForm() {
  LoadFormState s;
  s.clientWidth = 332;
  s.clientHeight = 92;
  s.image = {0, 0, 332, 92, true, false, nullptr};
  s.emptyBar = {24, 72, 289, 16, true, true, nullptr};
  s.fullBar = {24, 72, 105, 16, true, true, nullptr};
  s.labelVisible = false;
  s.labelLeft = 32;
  s.labelTop = 72;
  s.labelWidth = 273;
  s.labelHeight = 17;
  return s;
}

// The stored picture decoded, or null when there is none, it does not decode or it is empty.
std::unique_ptr<CBitmap32> DecodeStoredPicture(const RStoredPicture& stored) {
  if (!stored) return nullptr;
  std::unique_ptr<CBitmap32> picture = DecodePictureFile(*stored);
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return nullptr;
  return picture;
}

// Skips `count` filler Integers; a count beyond the end of the data is a damaged file.
void SkipFiller(CStream& stream, int32_t count) {
  if (count > 0) stream.SkipBytes(static_cast<size_t>(count) * 4);
}

// A failed start says why without the loading window: none of it stays on the screen behind the box.
bool Fail(std::string_view message) {
  LoadForm().HideLoadForm();
  Platform().Dialogs().ShowFailure(message);
  return false;
}

// Why a game file cannot be loaded, for the player to put right.
std::string WhyUnreadable(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return "there is no such file";
  if (std::filesystem::is_directory(status)) return "it is a folder";
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return "it cannot be read";
}

// A room order without rooms is said in its own words before the section's failure.
bool ReadRoomOrderSection(CStream& stream) {
  const size_t start = stream.Position();
  const bool noRooms = stream.ReadInteger() == 0;
  stream.SetPosition(start);
  if (ReadRoomOrder(stream, RoomExists)) return true;
  if (noRooms) Fail("Error: The game has no rooms in its room order.");
  return false;
}

// The preparation steps after the priority, in order: the progress step shown before each, what it does,
// and the message shown when it fails.
struct RPreparationStep {
  int percent;
  const char* caption;
  bool (*run)();
  const char* failure;
};
bool ExportIncludedFiles() {
  ExportAtStart();
  return true;
}

// The display, the game window and the device, then the textures of every image, and the first scene. The
// window and the device show their own messages when they fail.
bool PrepareGraphics() {
  const RGameSettings& settings = GameSettings();
  if (!ApplyWindowSettings(settings)) return false;
  RenderFlags().interpolate = settings.InterpolatePixels;
  if (!CreateDevice(640, 480, settings.WaitVSync)) return false;
  // An image whose texture cannot be made draws nothing; it does not stop the game.
  PrepareResourceTextures();
  BeginFrame();
  return true;
}

bool PrepareSounds() {
  StartSoundEngine();
  return true;
}

constexpr RPreparationStep kPreparationSteps[] = {
    {50, "Extracting included files", ExportIncludedFiles, nullptr},
    {54, "Preparing extension pacakges", PrepareExtensions, "Failed to prepare extension packages."},
    {56, "Preparing constants", DefineGameConstants, "Failed to define the constants."},
    {58, "Compiling scripts", CompileScripts, "Failed to compile the scripts."},
    {70, "Compiling time line actions", CompileTimeLines, "Failed to compile the actions in the time lines."},
    {72, "Compiling object actions", CompileObjects, "Failed to compile the actions in the objects."},
    {80, "Preparing sounds", PrepareSounds, nullptr},
    {90, "Preparing graphics", PrepareGraphics, nullptr},
};

}  // namespace

std::span<const RGameSection> GameSections() { return kGameSections; }

// ---- The loading window ----

TLoadForm::TLoadForm() : state_(DesignedLoadForm()) {}
TLoadForm::~TLoadForm() = default;

void TLoadForm::Reset() {
  HideLoadForm();
  state_ = DesignedLoadForm();
  steps_.clear();
}

TLoadForm& LoadForm() {
  static TLoadForm form;
  return form;
}

void TLoadForm::ShowLoadForm(bool debugMode, RGameSettings& settings) {
  if (auto picture = DecodeStoredPicture(settings.LoadingImage)) {
    image_ = std::move(picture);
    state_.image.picture = image_.get();
    state_.image.width = image_->Width();  // the image control sizes itself to its picture
    state_.image.height = image_->Height();
    // The window's transparent colour is the own picture's bottom-left pixel. Our default panel has no
    // parts meant to be see-through, so it takes none.
    if (settings.ImageTransparent) {
      state_.hasTransparentColor = true;
      state_.transparentColor = image_->Pixel(0, image_->Height() - 1);
    }
  }
  if (settings.ImageAlpha < 255) state_.alpha = std::max(settings.ImageAlpha, 0);
  if (settings.ShowProgressBar) {
    if (auto picture = DecodeStoredPicture(settings.BackBarImage)) emptyBarPicture_ = std::move(picture);
    if (auto picture = DecodeStoredPicture(settings.FrontBarImage)) fullBarPicture_ = std::move(picture);
    state_.emptyBar.picture = emptyBarPicture_.get();
    state_.fullBar.picture = fullBarPicture_.get();
  }
  settings.BackBarImage.reset();
  settings.FrontBarImage.reset();
  settings.LoadingImage.reset();

  state_.emptyBar.visible = settings.ShowProgressBar;
  state_.fullBar.visible = settings.ShowProgressBar;
  state_.fullBar.stretch = settings.ScaleProgressBar;
  state_.labelVisible = debugMode && settings.ShowProgressBar;

  state_.clientWidth = state_.image.width;
  state_.clientHeight = state_.image.height;
  int screenWidth = 0, screenHeight = 0;
  Platform().LoadView().ScreenSize(screenWidth, screenHeight);
  state_.left = (screenWidth - state_.clientWidth) / 2;  // truncating, as the window is placed in pixels
  state_.top = (screenHeight - state_.clientHeight) / 2;

  const int barTop = state_.clientHeight - 32;
  state_.emptyBar.top = state_.fullBar.top = state_.labelTop = barTop;
  // A picture narrower than the bar's two margins leaves no bar rather than one of negative width.
  state_.emptyBar.width = std::max(state_.clientWidth - 2 * state_.emptyBar.left, 0);

  SetLoadProgress(0, "Loading");
  Platform().LoadView().Show(state_);
  shown_ = true;
}

void TLoadForm::SetLoadProgress(int percent, std::string_view caption) {
  state_.fullBar.width = static_cast<int>(std::nearbyint(percent * static_cast<double>(state_.emptyBar.width) / 100));
  state_.caption = caption;
  steps_.push_back({percent, std::string(caption)});
  Platform().LoadView().Update(state_);
}

void TLoadForm::HideLoadForm() {
  if (shown_) Platform().LoadView().Hide();
  shown_ = false;
  state_.image.picture = state_.emptyBar.picture = state_.fullBar.picture = nullptr;
  image_.reset();
  emptyBarPicture_.reset();
  fullBarPicture_.reset();
}

// ---- Reading the game data ----

bool HasGameData(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.seekg(static_cast<std::streamoff>(kGameDataOffset))) return false;
  uint8_t b[4];
  if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
  CStream magic(std::vector<uint8_t>(b, b + 4));
  return magic.ReadInteger() == kGameMagic;
}

bool OpenGameFile(const std::string& path) {
  CStream file;
  if (!file.LoadFromFile(path)) return Fail("Error: Cannot read the game file.\n" + path + ": " + WhyUnreadable(path));
  return ReadGameFile(file);
}

bool ReadGameFile(CStream& file) {
  if (file.Size() < kGameDataOffset) return Fail("Error: Not a valid game file.");
  file.SetPosition(kGameDataOffset);
  try {
    return ReadGameHeader(file);
  } catch (const std::exception&) {  // a read past the end, a damaged block, no memory for a huge record
    return Fail("Failed to load the game data. File seems corrupted.");
  }
}

bool ReadGameHeader(CStream& stream) {
  if (stream.ReadInteger() != kGameMagic) return Fail("Error: Not a valid game file.");
  if (stream.ReadInteger() != kGameVersion) return Fail("Error: Wrong version number.");
  LoadedGame().debugMode = stream.ReadBoolean();
  if (!ReadGameSettings(stream, GameSettings())) return Fail(kResourceDataError);
  LoadForm().ShowLoadForm(LoadedGame().debugMode, GameSettings());
  LoadForm().SetLoadProgress(1, "Reading data");
  return ReadGameContent(*ReadContentBlock(stream));
}

std::unique_ptr<CStream> ReadContentBlock(CStream& stream) {
  // The graphics helper library the data carries is inflated, so that a damaged block is found, and
  // dropped: the runner has its own matrix and texture helpers and never writes or loads it.
  stream.ReadString();
  stream.ReadCompressedBlock();
  return stream.ReadCompressedBlock();
}

bool ReadGameContent(CStream& stream) {
  DescrambleContent(stream);
  return ReadDescrambledContent(stream);
}

void DescrambleContent(CStream& stream) {
  const int32_t fillerBefore = stream.ReadInteger();
  const int32_t fillerAfter = stream.ReadInteger();
  SkipFiller(stream, fillerBefore);
  const int32_t seed = stream.ReadInteger();
  SkipFiller(stream, fillerAfter);
  // The byte right after the filler is stored plain; everything after it is scrambled.
  stream.DescramblePositional(seed, static_cast<int64_t>(stream.Position()) + 1, 0);
}

bool ReadDescrambledContent(CStream& stream) {
  stream.ReadInteger();  // not used
  LoadedGame().gameId = stream.ReadInteger();
  SetRegistryGameId(LoadedGame().gameId);
  stream.ReadBytes(LoadedGame().guid.data(), LoadedGame().guid.size());

  return ReadSections(stream, kGameSections);
}

bool ReadSections(CStream& stream, std::span<const RGameSection> sections) {
  for (const RGameSection& section : sections) {
    LoadForm().SetLoadProgress(section.percent, section.caption);
    if (stream.ReadInteger() != section.version) return Fail(kResourceDataError);
    if (!section.reader || !section.reader(stream)) return Fail(kResourceDataError);
  }
  return true;
}

bool PrepareGame() {
  ApplyPriority(GameSettings());
  for (const RPreparationStep& step : kPreparationSteps) {
    LoadForm().SetLoadProgress(step.percent, step.caption);
    if (!step.run()) return step.failure != nullptr ? Fail(step.failure) : false;
  }
  LoadForm().SetLoadProgress(100, "Ready");
  LoadForm().HideLoadForm();
  return true;
}

GameOutcome LoadAndRunGame(const std::string& path) {
  // However the start ends (a failure, an error the player aborted at, an exception), the loading window
  // is gone when this returns.
  struct LoadWindowRemoval {
    ~LoadWindowRemoval() { LoadForm().HideLoadForm(); }
  } removal;
  std::string gamePath = path;
  if (gamePath.empty()) {
    std::optional<std::string> chosen =
        Platform().Dialogs().OpenFile("Open", "Game files|*.exe|All|*.*", ".exe", "game.exe");
    if (!chosen) return GameOutcome::Cancelled;
    gamePath = *chosen;
  }
  std::error_code error;
  SetGameCommandLine(std::filesystem::absolute(gamePath, error).string(), RunnerOptions().gameArguments);
  if (!OpenGameFile(gamePath)) return GameOutcome::StartupFailed;
  // A preparation that fails after the included files were exported takes them away again.
  if (!PrepareGame()) {
    ReleaseGame();
    return GameOutcome::StartupFailed;
  }
  // The debugger window is shown here in debug mode once it exists.
  RunGame();
  ReleaseGame();
  return GameOutcome::Ended;
}

void ReleaseGame() {
  // A splash left up beside the game goes with it, its window while the desktop is still there.
  CloseSplash();
  ReleaseDevice();
  CloseSoundEngine();
  RemoveAtEnd();
}
