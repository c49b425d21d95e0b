// The desktop pieces under whatever video driver the environment gives (the offscreen one in tests).
#include <SDL.h>
#include <SDL_shape.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DesktopVideo.h"
#include "platform/Dialogs.h"
#include "platform/GameWindow.h"
#include "platform/GameWindow_Desktop.h"
#include "platform/InputRecording.h"
#include "platform/InputScript.h"
#include "platform/UiWindow.h"
#include "platform/LoadWindow.h"
#include "platform/LoadWindow_Render.h"
#include "platform/RichText.h"
#include "support/RecordingSink.h"
#include "support/TextFile.h"

namespace {

// Skips the test when no video driver can be started at all.
class DesktopTest : public ::testing::Test {
 protected:
  // A driver that fails to start skips each test of this fixture before its body runs, so none of
  // them touches a window.
  void SetUp() override {
    if (!StartDesktopVideo()) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  }
  // Drops every event still queued, so keys, closes or quits pushed by one test cannot reach the
  // windows or dialogs of the next.
  void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

  // The only borderless window there is, or nullptr.
  static SDL_Window* BorderlessWindow() {
    // Scans the window ids 1 to 999 through SDL_GetWindowFromID, so it only finds windows whose
    // ids stay below 1000. A second borderless window fails the test but the scan goes on, and the
    // last one found is returned.
    SDL_Window* found = nullptr;
    for (Uint32 id = 1; id < 1000; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id); w != nullptr && (SDL_GetWindowFlags(w) & SDL_WINDOW_BORDERLESS)) {
        EXPECT_EQ(found, nullptr) << "more than one borderless window";
        found = w;
      }
    return found;
  }

  // Reads one pixel of the window's surface and packs it as opaque 0xFFRRGGBB, the form the
  // PlainLoadForm colours are compared in. It copies BytesPerPixel bytes at row y, column x and
  // converts them through the surface's own format. x and y must lie inside the surface. Without a
  // surface it returns 0, which matches no opaque colour.
  static uint32_t SurfacePixel(SDL_Window* window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (s == nullptr) return 0;
    uint32_t raw = 0;
    std::memcpy(&raw, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(raw, s->format, &r, &g, &b);
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  }

  // Only key-down and window events get a window id, and a window event is always a close. Quit
  // and user events go out with no window.
  static void Push(Uint32 type, Uint32 windowId) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_KEYDOWN) e.key.windowID = windowId;
    if (type == SDL_WINDOWEVENT) {
      e.window.windowID = windowId;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
    }
    SDL_PushEvent(&e);
  }
};

// Either the screen's real size or the default size must come out with both sides positive.
TEST_F(DesktopTest, ScreenSizeIsKnownOrTheDefault) {
  int w = 0, h = 0;
  DesktopScreenSize(w, h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
}

// Point (30, 68) lies inside the empty bar (x 24 to 308, y 60 to 76). The full bar has width 0 at
// first, so that pixel shows the empty bar's colour.
TEST_F(DesktopTest, LoadWindowShowsUpdatesAndHides) {
  auto view = MakeDesktopLoadWindowView();
  ASSERT_NE(view, nullptr);
  LoadFormState s;
  s.left = 346;
  s.top = 338;
  s.image = {0, 0, 332, 92, true, false, nullptr};
  s.emptyBar = {24, 60, 284, 16, true, true, nullptr};
  s.fullBar = {24, 60, 0, 16, true, true, nullptr};
  view->Show(s);
  SDL_Window* window = BorderlessWindow();
  ASSERT_NE(window, nullptr);
  int x, y, w, h;
  // The window must sit at the form's left and top and take the image's 332 x 92 size.
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ((std::array{x, y, w, h}), (std::array{346, 338, 332, 92}));
  EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
  EXPECT_EQ(SurfacePixel(window, 30, 68), PlainLoadForm::kEmptyBar);

  // Update redraws, and drops the input meant for the loading window but nothing else.
  const Uint32 id = SDL_GetWindowID(window);
  // One key for the loading window, one for the window whose id is one higher, and one user event
  // with no window.
  Push(SDL_KEYDOWN, id);
  Push(SDL_KEYDOWN, id + 1);
  Push(SDL_USEREVENT, 0);
  // At width 100 the full bar covers x 24 to 124, so the same pixel (30, 68) now shows the full
  // bar's colour.
  s.fullBar.width = 100;
  view->Update(s);
  EXPECT_EQ(SurfacePixel(window, 30, 68), PlainLoadForm::kFullBar);
  SDL_Event e;
  std::vector<Uint32> left;
  // Takes what is left from SDL_KEYDOWN upward. A key is logged by its window id and anything else
  // by its type. Only the loading window's own key may be gone.
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_LASTEVENT) == 1)
    left.push_back(e.type == SDL_KEYDOWN ? e.key.windowID : e.type);
  EXPECT_EQ(left, (std::vector<Uint32>{id + 1, SDL_USEREVENT}));

  // After Hide the window is destroyed. An Update or a second Hide while hidden must then do
  // nothing.
  view->Hide();
  EXPECT_EQ(BorderlessWindow(), nullptr);
  view->Update(s);  // hidden: nothing to draw on
  view->Hide();
}

// The panel's own colour is the colour key, and alpha 100 is a translucency of 100 out of 255.
TEST_F(DesktopTest, LoadWindowWithColourKeyAndTranslucency) {
  auto view = MakeDesktopLoadWindowView();
  ASSERT_NE(view, nullptr);
  LoadFormState s;
  s.image = {0, 0, 332, 92, true, false, nullptr};
  s.emptyBar = {24, 60, 284, 16, true, true, nullptr};
  s.hasTransparentColor = true;
  s.transparentColor = PlainLoadForm::kPanel;
  s.alpha = 100;
  view->Show(s);
  SDL_Window* window = BorderlessWindow();
  ASSERT_NE(window, nullptr);
  float opacity = 1.0f;
  // Checked only where the driver reports an opacity below 1. Then it is 100 / 255, about 0.39.
  if (SDL_GetWindowOpacity(window, &opacity) == 0 && opacity < 1.0f) {  // where the driver has opacity
    EXPECT_NEAR(opacity, 100 / 255.0f, 0.01f);
  }
  // Where the desktop shapes windows, the panel's colour is cut out of the shape by its alpha 0; the
  // window's pixels keep their colours either way, the keyed ones included.
  if (SDL_IsShapedWindow(window)) {
    SDL_WindowShapeMode mode{};
    ASSERT_EQ(SDL_GetShapedWindowMode(window, &mode), 0);
    EXPECT_EQ(mode.mode, ShapeModeBinarizeAlpha);
    EXPECT_EQ(mode.parameters.binarizationCutoff, 128);
  }
  // (8, 8) lies in the panel, left of and above the bar, so it keeps the keyed panel colour.
  EXPECT_EQ(SurfacePixel(window, 8, 8), PlainLoadForm::kPanel);
  EXPECT_EQ(SurfacePixel(window, 30, 68), PlainLoadForm::kEmptyBar);
  // A second Show must reuse the window, and destroying the view must remove it.
  view->Show(s);  // shown again: still one window
  EXPECT_NE(BorderlessWindow(), nullptr);
  view.reset();
  EXPECT_EQ(BorderlessWindow(), nullptr);
}

// Run calls the frame function once a frame until it returns false. The third call returns false,
// so frames ends at 3, and Run returns true because the function ended the loop. The display size
// must equal the window's 320 x 200, and Run must leave no toolkit or GL context current.
TEST_F(DesktopTest, ToolkitWindowRunsFramesAndGivesBackTheContexts) {
  auto window = UiWindow::Create("Frames", 320, 200);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  int frames = 0;
  ImVec2 size;
  EXPECT_TRUE(window->Run([&] {
    size = ImGui::GetIO().DisplaySize;
    ImGui::Begin("content");
    // A UTF-8 string with a non-ASCII character, drawn to show that such text goes through a
    // frame.
    ImGui::TextUnformatted("caf\xC3\xA9");
    ImGui::End();
    return ++frames < 3;
  }));
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(size.x, 320);
  EXPECT_EQ(size.y, 200);
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

// A loop that would never end by itself: only the close event or the quit can stop Run, which then
// returns false.
TEST_F(DesktopTest, ToolkitWindowEndsOnCloseOrQuit) {
  auto window = UiWindow::Create("Close", 320, 200);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  const auto forever = [] { return true; };
  Push(SDL_WINDOWEVENT, SDL_GetWindowID(window->Window()));
  EXPECT_FALSE(window->Run(forever));

  // A quit request ends the loop and stays queued for the program.
  Push(SDL_QUIT, 0);
  EXPECT_FALSE(window->Run(forever));
  // After a pump, peeking must still find exactly one quit request in the queue.
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
}

// The queued quit cancels the open dialog, which then yields no path.
TEST_F(DesktopTest, OpenDialogCancelledByQuit) {
  auto dialogs = MakeDesktopDialogs("Game");
  Push(SDL_QUIT, 0);
  EXPECT_EQ(dialogs->OpenFile("Open", "Game files|*.exe|All|*.*", ".exe", "game.exe"), std::nullopt);
}

// The SDL window whose title is `title`, or nullptr.
SDL_Window* WindowTitled(const char* title) {
  // Returns the first window, by id from 1 to 999, whose title matches exactly.
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id); w != nullptr && std::strcmp(SDL_GetWindowTitle(w), title) == 0)
      return w;
  return nullptr;
}

// Builds a key event with only type, window, key code and modifiers set. The scancode stays 0.
SDL_Event KeyEvent(Uint32 type, Uint32 windowId, SDL_Keycode key, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = windowId;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

TEST_F(DesktopTest, GameWindowShowsItsCaptionAndSize) {
  auto window = MakeDesktopWindow(nullptr, {});
  ASSERT_NE(window, nullptr) << SDL_GetError();
  // The caption is given with a single-byte \xE9, and the SDL title must hold that character as
  // the two UTF-8 bytes \xC3\xA9. Caption() gives back the single-byte form.
  window->SetCaption("Caf\xE9 - Score: 10");
  SDL_Window* sdl = WindowTitled("Caf\xC3\xA9 - Score: 10");
  ASSERT_NE(sdl, nullptr);
  EXPECT_EQ(window->Caption(), "Caf\xE9 - Score: 10");
  EXPECT_EQ(window->ClientSize(), kInitialClientSize);
  // A new window starts hidden, at kInitialClientSize.
  EXPECT_FALSE(window->Visible());
  window->Show(true);
  EXPECT_TRUE(window->Visible());
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
  window->SetClientSize(320, 200);
  int w = 0, h = 0;
  SDL_GetWindowSize(sdl, &w, &h);
  EXPECT_EQ((RClientSize{w, h}), (RClientSize{320, 200}));
  EXPECT_EQ(window->ClientSize(), (RClientSize{320, 200}));

  // kCursorNone hides the system cursor. Another value such as -3 shows a cursor again, and
  // Cursor() reports the value as set.
  window->SetCursor(kCursorNone);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  window->SetCursor(-3);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(window->Cursor(), -3);
  window->SetCursor(kCursorDefault);

  // The flag is not required. FullScreen() must only agree with whether SDL set
  // SDL_WINDOW_FULLSCREEN_DESKTOP.
  window->SetFullScreen(true);  // where the driver can: a window covering the screen
  const Uint32 fullScreen = SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  EXPECT_EQ(window->FullScreen(), fullScreen == SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Destroying the window object must also destroy its SDL window.
  window.reset();
  EXPECT_EQ(WindowTitled("Caf\xC3\xA9 - Score: 10"), nullptr);
}

TEST_F(DesktopTest, GameWindowFrameGeometryAndDisplay) {
  auto window = MakeDesktopWindow(nullptr, {});
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Window* sdl = DesktopSdlWindow(*window);
  ASSERT_NE(sdl, nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);
  // A headless window has no SDL window behind it.
  EXPECT_EQ(DesktopSdlWindow(*MakeHeadlessWindow(nullptr, {})), nullptr);

  // The frame as asked for, whether or not the driver draws frames.
  EXPECT_TRUE(window->Bordered());
  window->SetBordered(false);
  EXPECT_FALSE(window->Bordered());
  window->SetResizable(true);
  EXPECT_TRUE(window->Resizable());
  window->SetStayOnTop(true);
  EXPECT_TRUE(window->StayOnTop());
  window->SetCaptionButtons(false);
  EXPECT_FALSE(window->CaptionButtons());
  // A minimum height of 0 comes back as 1.
  window->SetMinimumClientSize(200, 0);
  EXPECT_EQ(window->MinimumClientSize(), (RClientSize{200, 1}));
  window->SetClientOrigin(40, 30);
  EXPECT_EQ(window->ClientOrigin(), (RPixelPoint{40, 30}));
  // A width above kMaxClientSide is capped at it.
  window->SetClientSize(kMaxClientSide + 1, 300);
  EXPECT_LE(window->ClientSize().width, kMaxClientSide);

  // 24 colour bits in four bytes a pixel are 32-bit colour.
  const RDisplayMode mode = window->DisplayMode();
  EXPECT_GT(mode.width, 0);
  EXPECT_GT(mode.height, 0);
  EXPECT_TRUE(mode.depth == 16 || mode.depth == 32 || mode.depth == 24 || mode.depth == 8) << mode.depth;

  // The position set must be the one read back.
  window->SetMousePosition(12, 34);
  EXPECT_EQ(window->MousePosition(), (RPixelPoint{12, 34}));
}

TEST_F(DesktopTest, GameWindowReportsMovesResizesAndMouseMoves) {
  InputScript script;
  std::string error;
  // The script moves the mouse to 7, 8 at step 0. The position provider always reports step 0, so
  // that move is due at the first pump.
  ASSERT_TRUE(script.Parse("0 mouse-move 7 8\n", nullptr, error)) << error;
  auto window = MakeDesktopWindow(&script, [] { return RInputPosition{0, 1}; });
  ASSERT_NE(window, nullptr) << SDL_GetError();
  int changes = 0;
  window->SetGeometryHandler([&] { ++changes; });
  // Drops the events that creating the window queued, so only the ones pushed below count.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (Uint8 kind : {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(DesktopSdlWindow(*window));
    e.window.event = kind;
    SDL_PushEvent(&e);
  }
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(DesktopSdlWindow(*window));
  motion.motion.x = 3;
  motion.motion.y = 4;
  SDL_PushEvent(&motion);
  RecordingSink sink;
  window->PumpEvents(sink);
  // Size change and move each call the geometry handler. Focus gain does not, so it runs twice.
  EXPECT_EQ(changes, 2);
  // The desktop's move first, then the script's: the window sees the mouse where the script put it.
  EXPECT_EQ(sink.log, (std::vector<std::string>{"move 3,4", "move 7,8"}));
  EXPECT_EQ(window->MousePosition(), (RPixelPoint{7, 8}));
}

TEST_F(DesktopTest, GameWindowDeliversItsInputThenTheScript) {
  InputScript script;
  std::string error;
  // Z goes down at step 0 and the window closes at step 2. Step starts at 0, so only the key is
  // due at the first pump.
  ASSERT_TRUE(script.Parse("0 key-down z\n2 close\n", nullptr, error)) << error;
  int64_t step = 0;
  auto window = MakeDesktopWindow(&script, [&] { return RInputPosition{step, 1}; });
  ASSERT_NE(window, nullptr) << SDL_GetError();
  window->SetCaption("input");
  const Uint32 id = SDL_GetWindowID(WindowTitled("input"));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  std::vector<SDL_Event> events = {KeyEvent(SDL_KEYDOWN, id, SDLK_a), KeyEvent(SDL_KEYUP, id, SDLK_a),
                                   KeyEvent(SDL_KEYDOWN, id, SDLK_F5), KeyEvent(SDL_KEYDOWN, id, SDLK_BACKSPACE),
                                   KeyEvent(SDL_KEYDOWN, id, SDLK_KP_7, KMOD_NUM),
                                   KeyEvent(SDL_KEYDOWN, id, SDLK_KP_7),  // Num Lock off: Home
                                   KeyEvent(SDL_KEYDOWN, id, SDLK_RSHIFT), KeyEvent(SDL_KEYDOWN, id, SDLK_RCTRL),
                                   KeyEvent(SDL_KEYDOWN, id, SDLK_LALT), KeyEvent(SDL_KEYDOWN, id, SDLK_ESCAPE),
                                   KeyEvent(SDL_KEYDOWN, id, SDLK_APPLICATION),  // no code: not delivered
                                   KeyEvent(SDL_KEYDOWN, id + 1, SDLK_b)};        // another window's
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = id;
  std::strcpy(e.text.text, "\xC3\xA9!");
  events.push_back(e);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = id;
  e.motion.x = 12;
  e.motion.y = 34;
  events.push_back(e);
  for (const auto& [button, type] : {std::pair{SDL_BUTTON_RIGHT, SDL_MOUSEBUTTONDOWN},
                                    std::pair{SDL_BUTTON_MIDDLE, SDL_MOUSEBUTTONUP},
                                    std::pair{SDL_BUTTON_X1, SDL_MOUSEBUTTONDOWN}}) {
    e = {};
    e.type = type;
    e.button.windowID = id;
    e.button.button = static_cast<Uint8>(button);
    events.push_back(e);
  }
  for (const auto& [y, direction] : {std::pair{1, SDL_MOUSEWHEEL_NORMAL}, std::pair{1, SDL_MOUSEWHEEL_FLIPPED}}) {
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    e.wheel.y = y;
    e.wheel.direction = direction;
    events.push_back(e);
  }
  for (SDL_Event& event : events) ASSERT_EQ(SDL_PushEvent(&event), 1);

  RecordingSink sink;
  window->PumpEvents(sink);
  // Letters come as their upper-case codes (a is 65). Backspace and Escape each add a char after
  // their down, keypad 7 is 103 with Num Lock and Home (36) without, and the two-byte UTF-8 é
  // becomes the single char \xE9. Right press is 2 and middle release is 3. The X1 press, the
  // application key and the other window's b leave no entry. A wheel of y 1 is up unless flipped.
  // The script's z (90) comes last.
  EXPECT_EQ(sink.log, (std::vector<std::string>{"down 65", "up 65", "down 116", "down 8", "char \b", "down 103",
                                                "down 36", "down 16", "down 17", "down 18", "down 27", "char \x1b",
                                                "char \xE9", "char !", "move 12,34", "press 2",
                                                "release 3", "wheel up", "wheel down", "down 90"}));

  // Closing the window is one close request, though SDL follows it with a quit request; a quit request of
  // its own is one too.
  sink.log.clear();
  // Step 2 makes the script's close due. The first pump gives the window's close, with the quit
  // after it folded in, plus the script's close. The second pump's lone quit gives the third.
  step = 2;
  Push(SDL_WINDOWEVENT, id);
  Push(SDL_QUIT, 0);
  window->PumpEvents(sink);
  Push(SDL_QUIT, 0);
  window->PumpEvents(sink);
  EXPECT_EQ(sink.log, (std::vector<std::string>{"close", "close", "close"}));
}

// A live session of SDL events, recorded, plays back as the same messages at the same steps: typed control
// characters once, upper-half characters, fractional-free positions, buttons, the wheel and the close.
TEST_F(DesktopTest, RecordedSdlEventsPlayBackAsTheSameMessages) {
  // The window and the recorder read the same step, so the recorded entries carry step 3 and,
  // after the change below, step 7.
  int64_t step = 3;
  auto window = MakeDesktopWindow(nullptr, [&] { return RInputPosition{step, 1}; });
  ASSERT_NE(window, nullptr) << SDL_GetError();
  window->SetCaption("recorded");
  const Uint32 id = SDL_GetWindowID(WindowTitled("recorded"));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  const std::string path = ::testing::TempDir() + "recorded_sdl_session.txt";
  auto recorder = InputRecorder::Create(path, [&] { return RInputPosition{step, 1}; });
  ASSERT_NE(recorder, nullptr);
  RecordingSink live;
  RecordingInputSink recording(live, *recorder);

  // An ASSERT inside the lambda only leaves the lambda, not the test.
  auto pushAll = [](std::vector<SDL_Event> events) {
    for (SDL_Event& event : events) ASSERT_EQ(SDL_PushEvent(&event), 1);
  };
  SDL_Event text{}, motion{}, button{}, wheel{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = id;
  std::strcpy(text.text.text, "a \xC3\xA9");
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = id;
  motion.motion.x = 12;
  motion.motion.y = 34;
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.windowID = id;
  button.button.button = SDL_BUTTON_MIDDLE;
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = id;
  wheel.wheel.y = -1;
  pushAll({KeyEvent(SDL_KEYDOWN, id, SDLK_a), text, KeyEvent(SDL_KEYDOWN, id, SDLK_BACKSPACE),
           KeyEvent(SDL_KEYUP, id, SDLK_BACKSPACE), KeyEvent(SDL_KEYDOWN, id, SDLK_RETURN), motion, button, wheel});
  window->PumpEvents(recording);
  step = 7;
  pushAll({KeyEvent(SDL_KEYUP, id, SDLK_a)});
  Push(SDL_WINDOWEVENT, id);
  window->PumpEvents(recording);
  // Ends the recording before the file is read back.
  recorder.reset();

  const std::string recorded = ReadWholeFile(path);
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(recorded, nullptr, error)) << error << "\n" << recorded;
  RecordingSink replayed;
  // Up to step 6 only the twelve messages recorded at step 3 are due, ending with the wheel. Step
  // 7 adds the key up and the close.
  script.Deliver({6, 1}, replayed);
  EXPECT_EQ(replayed.log.size(), 12u) << recorded;
  script.Deliver({7, 1}, replayed);
  EXPECT_EQ(replayed.log, live.log) << recorded;
  // The text "a é" gives three chars, with é as the single byte \xE9. Backspace and Return each
  // give their char once, after the down. Middle press is 3, and a wheel of y -1 is down.
  EXPECT_EQ(live.log, (std::vector<std::string>{"down 65", "char a", "char  ", "char \xE9", "down 8", "char \b",
                                                "up 8", "down 13", "char \r", "move 12,34", "press 3",
                                                "wheel down", "up 65", "close"}));
}

// Unsets environment variables for its lifetime, then gives them back their values.
class ScopedUnsetEnvironment {
 public:
  // Keeps each variable's value, or nullopt when it was unset, then unsets it with POSIX unsetenv.
  explicit ScopedUnsetEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
      unsetenv(name);
    }
  }
  // Restores only the variables that had a value. Those that were unset stay unset.
  ~ScopedUnsetEnvironment() {
    for (const auto& [name, value] : saved_)
      if (value) setenv(name.c_str(), value->c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DesktopTest, InformationBesideTheGameStaysOpenWhileTheGameRunsUntilThePlayerClosesIt) {
  auto dialogs = MakeDesktopDialogs("Game");
  auto game = MakeDesktopWindow(nullptr, {});
  ASSERT_NE(game, nullptr) << SDL_GetError();
  const RRichText text = ReadRichText("{\\rtf1 {\\b bold} {\\i slanted}}");
  const RInformationView view{"Beside", 10, 20, 300, 200, 0xE1FFFF, false, false, false, true, true};
  // Each way of closing: the close button, and Escape in the window. The game window's messages are processed
  // as the runner does between steps; the window's own go to it, none to the game.
  const std::vector<SDL_Event> closings = {[] {
                                             SDL_Event e{};
                                             e.type = SDL_WINDOWEVENT;
                                             e.window.event = SDL_WINDOWEVENT_CLOSE;
                                             return e;
                                           }(),
                                           [] {
                                             SDL_Event e = KeyEvent(SDL_KEYDOWN, 0, SDLK_ESCAPE);
                                             e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
                                             return e;
                                           }()};
  SDL_Window* shown = nullptr;
  for (SDL_Event closing : closings) {
    // ShowInformation returns at once. Two rounds of servicing must leave the window shown while
    // the game keeps running.
    dialogs->ShowInformation(text, view);  // returns at once
    SDL_Window* window = WindowTitled("Beside");
    ASSERT_NE(window, nullptr);
    if (shown != nullptr) {
      EXPECT_EQ(window, shown) << "shown again, the same window comes back";
    }
    shown = window;
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
    dialogs->ServiceWindows();
    dialogs->ServiceWindows();
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) << "it stays while the game goes on";

    // Assigning both fields covers whichever kind of event this closing is.
    closing.window.windowID = closing.key.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&closing);
    RecordingSink sink;
    // The event belongs to the information window, so the game's pump must deliver nothing for it.
    game->PumpEvents(sink);
    EXPECT_EQ(sink.log, std::vector<std::string>{});
    // The window takes its messages when it next draws, a few dozen times a second; a window that never
    // closes is caught by the test's time limit.
    while (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) {
      dialogs->ServiceWindows();
      SDL_Delay(1);
    }
  }
  // Destroying the dialogs must also destroy the information window.
  dialogs.reset();
  EXPECT_EQ(WindowTitled("Beside"), nullptr);
}

// A plain test without the fixture, so no video driver is started. With both display variables
// unset there is no desktop.
TEST(DesktopDialogs, MessagesFallBackToStandardErrorWithoutADesktop) {
  const ScopedUnsetEnvironment noDesktop{"DISPLAY", "WAYLAND_DISPLAY"};
  auto dialogs = MakeDesktopDialogs("Game");
  testing::internal::CaptureStderr();
  dialogs->ShowMessage("Caf\xE9\r\nnext");
  EXPECT_FALSE(dialogs->Confirm("Switch?"));
  // Each message is written as one "[message] " line. The \r\n comes out as a literal backslash-n
  // and the single byte \xE9 passes unchanged. Confirm answers false.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[message] Caf\xE9\\nnext\n[message] Switch?\n");
}

}  // namespace
