#include "runtime/Run_Splash.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "base/Graphics_Bitmap32.h"
#include "base/Support_Reset.h"
#include "graphics/Graphics_D3D.h"
#include "platform/GamePath.h"
#include "platform/PictureFile.h"
#include "platform/Platform.h"
#include "platform/RichText.h"
#include "platform/RichTextView.h"
#include "platform/SplashWindow.h"
#include "platform/VideoFile.h"
#include "runtime/Help_Main.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "sound/Sound_Main.h"

namespace {

constexpr size_t kMaxVideoName = 127;
constexpr int kKeyEscape = 27;
constexpr int32_t kTextBackground = 0xFFFFFF;
constexpr int64_t kMicrosPerMs = 1000;
// The most a picture is scaled to along a side: far beyond any screen, and far from overflowing.
constexpr double kMaxPlacedSide = 1 << 20;
// The shortest time between two pictures of a splash left up beside the game.
constexpr int64_t kBesideFrameMicros = 16000;

enum class SplashKind { kImage, kText, kVideo };

// The splash shown: its content, its timing, and where it is shown.
struct RSplash {
  bool open = false;
  bool inWindow = false;  // inside the game window
  bool beside = false;    // in its own window beside the running game
  SplashKind kind = SplashKind::kImage;
  CBitmap32 picture;
  std::unique_ptr<RichTextView> text;
  std::unique_ptr<VideoFile> video;
  std::string videoPath;
  bool loop = false;
  // Time shown so far (clock microseconds, never going back), when it was last looked at, when the video
  // started (again), and when the close timer closes it (-1: no timer).
  int64_t elapsed = 0, lastNow = 0, videoStart = 0, closeAt = -1;
  int64_t lastDrawn = 0;
  std::unique_ptr<SplashWindow> window;
  CBitmap32 panel;  // the pixels last composed, of the panel's size
  RClientSize panelSize;
  bool changed = true;
  std::optional<int> savedCursor;  // the game window's cursor while the splash hides it
};

RSplash& Splash() {
  static CRunnerState<RSplash> splash;
  return *splash;
}

// Where a picture of w x h goes in a panel: scaled by the scale setting, or fitted keeping its proportions,
// and centred.
struct RPlacement {
  int64_t x = 0, y = 0, width = 0, height = 0;
};

RPlacement PlaceContent(int w, int h, const RClientSize& panel, double scaleSetting) {
  const double scale = scaleSetting > 0
                           ? scaleSetting
                           : std::min(static_cast<double>(panel.height) / h, static_cast<double>(panel.width) / w);
  RPlacement place;
  place.width = std::llround(std::clamp(w * scale, 0.0, kMaxPlacedSide));
  place.height = std::llround(std::clamp(h * scale, 0.0, kMaxPlacedSide));
  place.x = (panel.width - place.width) / 2;
  place.y = (panel.height - place.height) / 2;
  return place;
}

uint32_t Over(uint32_t top, uint32_t bottom) {
  const uint32_t a = top >> 24;
  if (a == 255) return top;
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t t = top >> shift & 0xFF, b = bottom >> shift & 0xFF;
    out |= ((t * a + b * (255 - a)) / 255) << shift;
  }
  return out;
}

// The picture stretched (nearest pixel) over the placement, clipped to the panel, over what the panel holds.
void DrawPlaced(CBitmap32& panel, const CBitmap32& picture, const RPlacement& place) {
  if (!picture.Exists() || place.width <= 0 || place.height <= 0) return;
  const int64_t top = std::max<int64_t>(place.y, 0), bottom = std::min<int64_t>(place.y + place.height, panel.Height());
  const int64_t left = std::max<int64_t>(place.x, 0), right = std::min<int64_t>(place.x + place.width, panel.Width());
  std::vector<uint32_t>& pixels = panel.Pixels();
  for (int64_t y = top; y < bottom; ++y) {
    const auto sy = static_cast<int32_t>((y - place.y) * picture.Height() / place.height);
    for (int64_t x = left; x < right; ++x) {
      const auto sx = static_cast<int32_t>((x - place.x) * picture.Width() / place.width);
      uint32_t& p = pixels[static_cast<size_t>(y * panel.Width() + x)];
      p = Over(picture.Pixel(sx, sy), p);
    }
  }
}

RClientSize PanelSize(const RSplash& s) {
  if (s.inWindow) return CoveringSize(Platform().Window().ClientSize());
  if (s.window != nullptr) return s.window->ClientSize();
  return {SplashSettings().width, SplashSettings().height};
}

// The panel's pixels: the text on white, or the picture over the splash colour.
CBitmap32 Compose(const RSplash& s, const RClientSize& size) {
  if (size.width <= 0 || size.height <= 0) return {};
  if (s.kind == SplashKind::kText) return s.text->Render(size.width, size.height, kTextBackground);
  CBitmap32 panel = CBitmap32::Filled(size.width, size.height, SplashSettings().color);
  const CBitmap32& picture = s.video != nullptr ? s.video->Picture() : s.picture;
  DrawPlaced(panel, picture, PlaceContent(picture.Width(), picture.Height(), size, SplashSettings().scale));
  return panel;
}

// The closing rules of the splash's own window: Escape, a click, its close button.
void TakeWindowInput(const RSplashWindowInput& input) {
  const RSplashSettings& settings = SplashSettings();
  if ((input.escape && settings.stopKey) || (input.click && settings.stopMouse) || input.close) CloseSplash();
}

void Draw(RSplash& s) {
  const RClientSize size = PanelSize(s);
  if (s.changed || size != s.panelSize) {
    s.panel = Compose(s, size);
    s.panelSize = size;
    s.changed = false;
  }
  if (!s.panel.Exists()) return;
  if (s.inWindow) {
    const RClientSize client = Platform().Window().ClientSize();
    PresentCovering(s.panel, {0, 0, client.width, client.height});
  } else if (s.window != nullptr) {
    TakeWindowInput(s.window->Show(s.panel));
  }
}

// The video on to the time shown, its sound to the sound engine; at its end it starts again or closes the
// splash.
void AdvanceVideo(RSplash& s) {
  const bool goesOn = s.video->Advance(s.elapsed - s.videoStart);
  const std::vector<float> sound = s.video->TakeSound();
  QueueVideoSound(sound);
  s.changed = true;
  if (goesOn) return;
  if (!s.loop) return CloseSplash();
  s.video = VideoFile::Open(s.videoPath);
  if (s.video == nullptr) return CloseSplash();
  s.videoStart = s.elapsed;
}

// The time shown moves on with the clock; the close timer and the video act on it. The splash may be closed
// after it.
void Tick(RSplash& s) {
  const int64_t now = Platform().Clock().Now();
  s.elapsed += std::max<int64_t>(0, now - s.lastNow);
  s.lastNow = now;
  if (s.closeAt >= 0 && s.elapsed >= s.closeAt) return CloseSplash();
  if (s.video != nullptr) AdvanceVideo(s);
}

// Whether the splash closes without the player: by its timer or at the end of its video.
bool ClosesByItself(const RSplash& s) { return s.closeAt >= 0 || (s.video != nullptr && !s.loop); }

// The input while the game waits for the splash: the game sees none of it. Escape going up, a mouse button
// going down or the close button close the splash as its settings say.
class CSplashInput final : public InputSink {
 public:
  CSplashInput() : modal_(*this) {}
  void Take(const InputEvent& event) override {
    const RSplashSettings& settings = SplashSettings();
    switch (event.kind) {
      case InputKind::KeyUp:
        if (event.code == kKeyEscape && settings.stopKey) CloseSplash();
        break;
      case InputKind::MouseDown:
        if (settings.stopMouse) CloseSplash();
        break;
      case InputKind::Close: CloseSplash(); break;
      default: break;
    }
    if (!Splash().open) modal_.Close();
  }

 private:
  CModalInput modal_;
};

// Frames without steps until the splash closes; a splash that closes only by the player closes when no
// message can come any more (a headless run's script has nothing more to deliver).
void WaitForSplash() {
  CSplashInput input;
  RunFramesWithoutSteps(
      [] {
        Tick(Splash());
        return Splash().open && (ClosesByItself(Splash()) || Platform().Window().MoreMessagesCanCome());
      },
      [] { Draw(Splash()); });
  CloseSplash();
}

// The own window of the settings, with the client size of the content when it adapts to it.
void OpenOwnWindow(RSplash& s, int contentWidth, int contentHeight) {
  const RSplashSettings& settings = SplashSettings();
  RSplashWindowSetup setup;
  setup.caption = settings.caption;
  setup.border = settings.border;
  setup.stayOnTop = settings.top;
  setup.fullScreen = settings.fullscreen;
  setup.cursor = settings.cursor;
  setup.width = ClampClientSide(settings.width);
  setup.height = ClampClientSide(settings.height);
  s.window = Platform().Dialogs().OpenSplashWindow(setup);
  if (s.window == nullptr || !settings.adapt || settings.fullscreen || contentWidth <= 0) return;
  const RPlacement place = PlaceContent(contentWidth, contentHeight, s.window->ClientSize(), settings.scale);
  s.window->SetClientSize(static_cast<int>(std::min<int64_t>(place.width, kMaxClientSide)),
                          static_cast<int>(std::min<int64_t>(place.height, kMaxClientSide)));
}

// Shows the prepared splash in place of any shown before, where the settings say, and waits for it unless it
// stays up beside the game.
void Present(RSplash content, int contentWidth, int contentHeight, int64_t delayMs) {
  CloseSplash();
  RSplash& s = Splash();
  s = std::move(content);
  const RSplashSettings& settings = SplashSettings();
  s.open = true;
  s.inWindow = settings.main;
  s.lastNow = Platform().Clock().Now();
  s.closeAt = delayMs > 0 ? delayMs * kMicrosPerMs : -1;
  if (s.inWindow) {
    if (!settings.cursor) {
      s.savedCursor = Platform().Window().Cursor();
      Platform().Window().SetCursor(kCursorNone);
    }
  } else {
    OpenOwnWindow(s, contentWidth, contentHeight);
  }
  if (s.inWindow || settings.interrupt) return WaitForSplash();
  s.beside = true;
  Draw(s);
}

}  // namespace

RSplashSettings& SplashSettings() {
  static CRunnerState<RSplashSettings> settings;
  return *settings;
}

bool ShowSplashVideo(const std::string& fileName, bool loop) {
  if (fileName.size() >= kMaxVideoName) return false;
  RSplash s;
  s.kind = SplashKind::kVideo;
  s.videoPath = NativePath(fileName);
  s.video = VideoFile::Open(s.videoPath);
  if (s.video == nullptr) return false;
  s.loop = loop;
  const int width = s.video->Width(), height = s.video->Height();
  Present(std::move(s), width, height, 0);
  return true;
}

bool ShowSplashImage(const std::string& fileName, int64_t delayMs) {
  std::unique_ptr<CBitmap32> picture = LoadPictureFile(NativePath(fileName));
  if (picture == nullptr || !picture->Exists()) return false;
  RSplash s;
  s.kind = SplashKind::kImage;
  s.picture = std::move(*picture);
  const int width = s.picture.Width(), height = s.picture.Height();
  Present(std::move(s), width, height, delayMs);
  return true;
}

bool ShowSplashText(const std::string& fileName, int64_t delayMs) {
  std::optional<std::string> text = ReadRichTextFile(fileName);
  if (!text) return false;
  RSplash s;
  s.kind = SplashKind::kText;
  s.text = std::make_unique<RichTextView>(ReadRichText(*text));
  Present(std::move(s), 0, 0, delayMs);
  return true;
}

void CloseSplash() {
  RSplash& s = Splash();
  if (!s.open) return;
  if (s.savedCursor) Platform().Window().SetCursor(*s.savedCursor);
  if (s.video != nullptr) StopVideoSound();
  s = RSplash{};
}

bool SplashInWindow() { return Splash().open && Splash().inWindow; }

void ServiceSplash() {
  RSplash& s = Splash();
  if (!s.open || !s.beside) return;
  const int64_t now = Platform().Clock().Now();
  if (now >= s.lastDrawn && now - s.lastDrawn < kBesideFrameMicros) return;
  s.lastDrawn = now;
  Tick(s);
  if (Splash().open) Draw(Splash());
}

namespace {

bool Truth(const RValue& v) { return IntegerArgument(v) != 0; }

// The splash functions report a file they cannot show as a non-fatal error, and clear the input either way.
void Report(bool shown, std::string_view failure) {
  if (!shown) ShowRuntimeError(failure);
  ClearInput();
}

constexpr std::string_view kVideoNotFound = "Video file not found (or name too long).";
constexpr std::string_view kImageNotFound = "Image file not found.";
constexpr std::string_view kTextNotFound = "Text file not found.";

void ShowVideo(const RValue* args, const RValue& loop) {
  Report(ShowSplashVideo(StringArgument(args[0]), Truth(loop)), kVideoNotFound);
}
void ShowImage(const RValue* args, const RValue& delay) {
  Report(ShowSplashImage(StringArgument(args[0]), IntegerArgument(delay)), kImageNotFound);
}
void ShowText(const RValue* args, const RValue& delay) {
  Report(ShowSplashText(StringArgument(args[0]), IntegerArgument(delay)), kTextNotFound);
}

// show_video, show_image and show_text: full screen in a window of its own, or inside the game window.
void SetFull(const RValue& full) {
  SplashSettings().fullscreen = Truth(full);
  SplashSettings().main = !SplashSettings().fullscreen;
}

void SplashShowVideo(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) { ShowVideo(args, args[1]); }
void SplashShowImage(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) { ShowImage(args, args[1]); }
void SplashShowText(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) { ShowText(args, args[1]); }
void ShowVideoFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetFull(args[1]);
  ShowVideo(args, args[2]);
}
void ShowImageFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetFull(args[1]);
  ShowImage(args, args[2]);
}
void ShowTextFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetFull(args[1]);
  SplashSettings().color = Int32Argument(args[2]);
  ShowText(args, args[3]);
}

// A boolean setting set from the rounded argument.
template <bool RSplashSettings::*Flag>
void SetFlag(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SplashSettings().*Flag = Truth(args[0]);
}

void SplashSetCaption(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SplashSettings().caption = StringArgument(args[0]);
}
void SplashSetSize(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SplashSettings().width = Int32Argument(args[0]);
  SplashSettings().height = Int32Argument(args[1]);
}
void SplashSetColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SplashSettings().color = Int32Argument(args[0]);
}
void SplashSetScale(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const double scale = RealArgument(args[0]);
  SplashSettings().scale = std::isfinite(scale) ? scale : -1;
}

constexpr FunctionDefinition kSplashFunctions[] = {
    {"splash_show_video", SplashShowVideo, 2},
    {"splash_show_image", SplashShowImage, 2},
    {"splash_show_text", SplashShowText, 2},
    {"show_video", ShowVideoFunction, 3},
    {"show_image", ShowImageFunction, 3},
    {"show_text", ShowTextFunction, 4},
    {"splash_set_main", SetFlag<&RSplashSettings::main>, 1},
    {"splash_set_fullscreen", SetFlag<&RSplashSettings::fullscreen>, 1},
    {"splash_set_border", SetFlag<&RSplashSettings::border>, 1},
    {"splash_set_caption", SplashSetCaption, 1},
    {"splash_set_size", SplashSetSize, 2},
    {"splash_set_adapt", SetFlag<&RSplashSettings::adapt>, 1},
    {"splash_set_top", SetFlag<&RSplashSettings::top>, 1},
    {"splash_set_color", SplashSetColor, 1},
    {"splash_set_scale", SplashSetScale, 1},
    {"splash_set_cursor", SetFlag<&RSplashSettings::cursor>, 1},
    {"splash_set_interrupt", SetFlag<&RSplashSettings::interrupt>, 1},
    {"splash_set_stop_key", SetFlag<&RSplashSettings::stopKey>, 1},
    {"splash_set_stop_mouse", SetFlag<&RSplashSettings::stopMouse>, 1},
};

}  // namespace

void RegisterSplashFunctions() { RegisterFunctions(kSplashFunctions); }
