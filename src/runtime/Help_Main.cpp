#include "runtime/Help_Main.h"

#include <algorithm>
#include <fstream>

#include "graphics/Graphics_D3D.h"
#include "platform/GamePath.h"
#include "platform/Platform.h"
#include "platform/RichText.h"
#include "platform/RichTextView.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"
#include "script/Code_Function.h"
#include "base/Support_Reset.h"
#include "base/Support_Sync.h"

namespace {

// The window as designed, and the size it keeps when the record asks for none.
constexpr int32_t kDesignedWidth = 587, kDesignedHeight = 367;
// Files larger than this are no texts to show.
constexpr std::streamoff kMaxInformationFile = 64 << 20;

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

namespace {

constexpr int kKeyEscape = 27;

// The text while it is shown inside the game window, with the last image drawn of it.
struct REmbeddedView {
  std::unique_ptr<RichTextView> view;
  CBitmap32 image;
  int scrollX = -1, scrollY = -1;
};

REmbeddedView& EmbeddedView() {
  static CRunnerState<REmbeddedView> view;
  return *view;
}

// The part of the client area the text covers.
RClientSize EmbeddedSize() { return CoveringSize(Platform().Window().ClientSize()); }

// The text wrapped to the width it is shown at, scrolled no further than its new length.
void FitEmbedded(const RClientSize& size) {
  RichTextView& view = *EmbeddedView().view;
  view.WrapTo(size.width);
  view.ScrollBy(0, 0, size.width, size.height);
}

// One frame of the text inside the game window, drawn anew only when it scrolled or the window changed size
// (the text is then wrapped to the new width).
void DrawEmbedded() {
  REmbeddedView& e = EmbeddedView();
  const RClientSize size = EmbeddedSize();
  FitEmbedded(size);
  if (e.image.Width() != size.width || e.image.Height() != size.height || e.scrollX != e.view->ScrollX() ||
      e.scrollY != e.view->ScrollY()) {
    e.image = e.view->Render(size.width, size.height, GameInformation().backgroundColor);
    e.scrollX = e.view->ScrollX();
    e.scrollY = e.view->ScrollY();
  }
  const RClientSize client = Platform().Window().ClientSize();
  PresentCovering(e.image, {0, 0, client.width, client.height});
}

void ScrollEmbedded(const InputEvent& event) {
  if (EmbeddedView().view == nullptr) return;
  const RClientSize size = EmbeddedSize();
  FitEmbedded(size);
  const RScrollStep step = TextScrollFor(event, size.height);
  EmbeddedView().view->ScrollBy(step.dx, step.dy, size.width, size.height);
}

// The input while the text covers the game window: the game sees none of it. The keys and the wheel scroll
// the text; Escape going up or the close button closes it, and what comes after goes to the game again.
class CEmbeddedInput final : public InputSink {
 public:
  CEmbeddedInput() : modal_(*this) {}
  bool Open() const { return open_; }
  void Take(const InputEvent& event) override {
    if (!open_) return;
    switch (event.kind) {
      case InputKind::KeyDown:
      case InputKind::Wheel: ScrollEmbedded(event); break;
      case InputKind::KeyUp:
        if (event.code == kKeyEscape) Close();
        break;
      case InputKind::Close: Close(); break;
      default: break;
    }
  }

 private:
  void Close() {
    open_ = false;
    modal_.Close();
  }

  bool open_ = true;
  CModalInput modal_;
};

// Inside the game window: the text covers it and nothing of the game runs until the player closes it (a
// headless run's script closes it, or counts as having closed it once it has nothing more to deliver).
void ShowEmbedded(RRichText text) {
  EmbeddedView().view = std::make_unique<RichTextView>(std::move(text));
  CEmbeddedInput input;
  RunFramesWithoutSteps([&] { return input.Open() && Platform().Window().MoreMessagesCanCome(); }, DrawEmbedded);
  EmbeddedView() = {};
}

}  // namespace

void ShowGameInformation() {
  const RGameInformation& info = GameInformation();
  const RDisplayMode screen = Platform().Window().DisplayMode();
  const RWindowPlace place = PlaceInformationWindow(info, screen.width, screen.height);
  const RInformationView view{info.caption,       place.left,           place.top,
                              place.width,        place.height,         info.backgroundColor,
                              info.showInGameWindow, info.freezeGame,   info.showBorder,
                              info.allowResize,   info.stayOnTop};
  RRichText text = ReadRichText(info.text);
  Platform().Dialogs().ShowInformation(text, view);
  if (info.showInGameWindow) ShowEmbedded(std::move(text));
}

std::optional<std::string> ReadRichTextFile(const std::string& fileName) {
  std::ifstream in(NativePath(fileName), std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxInformationFile) return std::nullopt;
  in.seekg(0);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), size)) return std::nullopt;
  return text;
}

RScrollStep TextScrollFor(const InputEvent& event, int viewHeight) {
  // What scrolling moves the text by: a line for an arrow key, three for a turn of the wheel.
  constexpr int kScrollLine = 20, kWheelLines = 3;
  constexpr int kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36;
  constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
  constexpr int kFarAway = 1 << 30;
  if (event.kind == InputKind::Wheel) return {0, (event.code != 0 ? -1 : 1) * kWheelLines * kScrollLine};
  if (event.kind != InputKind::KeyDown) return {};
  const int page = std::max(viewHeight - kRichTextScrollBar - kScrollLine, kScrollLine);
  struct RScrollKey {
    int key;
    RScrollStep step;
  };
  const RScrollKey keys[] = {
      {kKeyUp, {0, -kScrollLine}},   {kKeyDown, {0, kScrollLine}},  {kKeyLeft, {-kScrollLine, 0}},
      {kKeyRight, {kScrollLine, 0}}, {kKeyPageUp, {0, -page}},      {kKeyPageDown, {0, page}},
      {kKeyHome, {0, -kFarAway}},    {kKeyEnd, {0, kFarAway}},
  };
  for (const RScrollKey& k : keys)
    if (k.key == event.code) return k.step;
  return {};
}

bool LoadGameInformation(const std::string& fileName) {
  std::optional<std::string> text = ReadRichTextFile(fileName);
  if (!text) return false;
  GameInformation().text = std::move(*text);
  return true;
}

namespace {

void ShowInfo(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) { ShowGameInformation(); }
void LoadInfo(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(LoadGameInformation(StringArgument(args[0])) ? 1 : 0);
}

constexpr FunctionDefinition kInformationFunctions[] = {
    {"show_info", ShowInfo, 0},
    {"load_info", LoadInfo, 1},
};

}  // namespace

void RegisterInformationFunctions() { RegisterFunctions(kInformationFunctions); }
