#include "startup/Help_Main.h"

#include <algorithm>
#include <fstream>

#include "platform/GamePath.h"
#include "platform/Platform.h"
#include "platform/RichText.h"
#include "script/Code_Function.h"
#include "startup/Support_Reset.h"
#include "startup/Support_Sync.h"

namespace {

// The window as designed, and the size it keeps when the record asks for none.
constexpr int32_t kDesignedWidth = 587, kDesignedHeight = 367;
// Files larger than this are not game information texts.
constexpr std::streamoff kMaxInformationFile = 64 << 20;

bool& Embedded() {
  static CRunnerState<bool> embedded;
  return *embedded;
}

// A size held to the screen's; none at all is the designed size.
int32_t HeldSize(int32_t size, int32_t designed, int32_t screen) {
  return std::min(size > 0 ? size : designed, screen);
}

// Where the window starts along one axis: a negative value centres it.
int32_t HeldPosition(int32_t position, int32_t size, int32_t screen) {
  return position < 0 ? (screen - size) / 2 : position;
}

}  // namespace

RGameInformation& GameInformation() {
  static CRunnerState<RGameInformation> information;
  return *information;
}

void Sync(CSync& s, RGameInformation& information) {
  Sync(s, information.backgroundColor);
  Sync(s, information.showInGameWindow);
  Sync(s, information.caption);
  for (int32_t* v : {&information.left, &information.top, &information.width, &information.height}) Sync(s, *v);
  Sync(s, information.showBorder);
  Sync(s, information.allowResize);
  Sync(s, information.stayOnTop);
  Sync(s, information.freezeGame);
  SyncCompressed(s, information.text);
}

bool ReadGameInformation(CStream& stream) {
  RGameInformation info;
  if (!LoadRecord(stream, info)) return false;
  GameInformation() = std::move(info);
  return true;
}

RWindowPlace PlaceInformationWindow(const RGameInformation& information, int32_t screenWidth,
                                    int32_t screenHeight) {
  RWindowPlace place;
  place.width = HeldSize(information.width, kDesignedWidth, screenWidth);
  place.height = HeldSize(information.height, kDesignedHeight, screenHeight);
  place.left = HeldPosition(information.left, place.width, screenWidth);
  place.top = HeldPosition(information.top, place.height, screenHeight);
  return place;
}

void ShowGameInformation() {
  const RGameInformation& info = GameInformation();
  const GameWindow& window = Platform().Window();
  const RDisplayMode screen = window.DisplayMode();
  RWindowPlace place = PlaceInformationWindow(info, screen.width, screen.height);
  if (info.showInGameWindow) {
    // Shown inside the game window: it covers the window's client area.
    const RPixelPoint origin = window.ClientOrigin();
    const RClientSize size = window.ClientSize();
    place = {origin.x, origin.y, size.width, size.height};
  }
  RInformationView view{info.caption, place.left,     place.top,          place.width,
                        place.height, info.backgroundColor, info.showInGameWindow, info.freezeGame};
  const RRichText text = ReadRichText(info.text);
  // Inside the game window the game waits as it does for a modal window; the flag lets the step and the
  // input handlers know while the text is up.
  Embedded() = info.showInGameWindow;
  if (view.inGameWindow) view.modal = true;
  Platform().Dialogs().ShowInformation(text, view);
  Embedded() = false;
}

void CloseEmbeddedInformation() { Embedded() = false; }

bool IsEmbedded() { return Embedded(); }

bool LoadGameInformation(const std::string& fileName) {
  std::ifstream in(NativePath(fileName), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxInformationFile) return false;
  in.seekg(0);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), size)) return false;
  GameInformation().text = std::move(text);
  return true;
}

namespace {

void ShowInfo(CInstance*, CInstance*, int, RValue&, RValue*) { ShowGameInformation(); }
void LoadInfo(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  result.SetReal(LoadGameInformation(StringArgument(args[0])) ? 1 : 0);
}

constexpr FunctionDefinition kInformationFunctions[] = {
    {"show_info", ShowInfo, 0},
    {"load_info", LoadInfo, 1},
};

}  // namespace

void RegisterInformationFunctions() { RegisterFunctions(kInformationFunctions); }
