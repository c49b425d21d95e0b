// The desktop pieces under whatever video driver the environment gives (the offscreen one in tests).
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/DesktopVideo.h"
#include "platform/Dialogs.h"
#include "platform/UiWindow.h"
#include "platform/LoadWindow.h"
#include "platform/LoadWindow_Render.h"

namespace {

// Skips the test when no video driver can be started at all.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!StartDesktopVideo()) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  }
  void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

  // The only borderless window there is, or nullptr.
  static SDL_Window* BorderlessWindow() {
    SDL_Window* found = nullptr;
    for (Uint32 id = 1; id < 1000; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id); w != nullptr && (SDL_GetWindowFlags(w) & SDL_WINDOW_BORDERLESS)) {
        EXPECT_EQ(found, nullptr) << "more than one borderless window";
        found = w;
      }
    return found;
  }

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

TEST_F(DesktopTest, ScreenSizeIsKnownOrTheDefault) {
  int w = 0, h = 0;
  DesktopScreenSize(w, h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
}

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
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ((std::array{x, y, w, h}), (std::array{346, 338, 332, 92}));
  EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
  EXPECT_EQ(SurfacePixel(window, 30, 68), PlainLoadForm::kEmptyBar);

  // Update redraws, and drops the input meant for the loading window but nothing else.
  const Uint32 id = SDL_GetWindowID(window);
  Push(SDL_KEYDOWN, id);
  Push(SDL_KEYDOWN, id + 1);
  Push(SDL_USEREVENT, 0);
  s.fullBar.width = 100;
  view->Update(s);
  EXPECT_EQ(SurfacePixel(window, 30, 68), PlainLoadForm::kFullBar);
  SDL_Event e;
  std::vector<Uint32> left;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_LASTEVENT) == 1)
    left.push_back(e.type == SDL_KEYDOWN ? e.key.windowID : e.type);
  EXPECT_EQ(left, (std::vector<Uint32>{id + 1, SDL_USEREVENT}));

  view->Hide();
  EXPECT_EQ(BorderlessWindow(), nullptr);
  view->Update(s);  // hidden: nothing to draw on
  view->Hide();
}

TEST_F(DesktopTest, LoadWindowWithColourKeyAndTranslucency) {
  auto view = MakeDesktopLoadWindowView();
  ASSERT_NE(view, nullptr);
  LoadFormState s;
  s.hasTransparentColor = true;
  s.transparentColor = PlainLoadForm::kPanel;
  s.alpha = 100;
  view->Show(s);
  SDL_Window* window = BorderlessWindow();
  ASSERT_NE(window, nullptr);
  float opacity = 1.0f;
  if (SDL_GetWindowOpacity(window, &opacity) == 0 && opacity < 1.0f) {  // where the driver has opacity
    EXPECT_NEAR(opacity, 100 / 255.0f, 0.01f);
  }
  view->Show(s);  // shown again: still one window
  EXPECT_NE(BorderlessWindow(), nullptr);
  view.reset();
  EXPECT_EQ(BorderlessWindow(), nullptr);
}

TEST_F(DesktopTest, ToolkitWindowRunsFramesAndGivesBackTheContexts) {
  auto window = UiWindow::Create("Frames", 320, 200);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  int frames = 0;
  ImVec2 size;
  EXPECT_TRUE(window->Run([&] {
    size = ImGui::GetIO().DisplaySize;
    ImGui::Begin("content");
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

TEST_F(DesktopTest, ToolkitWindowEndsOnCloseOrQuit) {
  auto window = UiWindow::Create("Close", 320, 200);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  const auto forever = [] { return true; };
  Push(SDL_WINDOWEVENT, SDL_GetWindowID(window->Window()));
  EXPECT_FALSE(window->Run(forever));

  // A quit request ends the loop and stays queued for the program.
  Push(SDL_QUIT, 0);
  EXPECT_FALSE(window->Run(forever));
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
}

TEST_F(DesktopTest, OpenDialogCancelledByQuit) {
  auto dialogs = MakeDesktopDialogs("Game");
  Push(SDL_QUIT, 0);
  EXPECT_EQ(dialogs->OpenFile("Open", "Game files|*.exe|All|*.*", ".exe", "game.exe"), std::nullopt);
}

TEST(DesktopDialogs, MessagesFallBackToStandardErrorWithoutADesktop) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  auto dialogs = MakeDesktopDialogs("Game");
  testing::internal::CaptureStderr();
  dialogs->ShowMessage("Caf\xE9\r\nnext");
  EXPECT_FALSE(dialogs->Confirm("Switch?"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[message] Caf\xE9\\nnext\n[message] Switch?\n");
}

}  // namespace
