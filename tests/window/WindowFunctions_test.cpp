// The window and display functions as game code calls them, and the window part of the game's start, on the
// headless window (a 1024 x 768, 32-bit, 60 Hz screen unless a test gives another).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Graphics_Window.h"
#include "graphics/Room_Draw.h"
#include "platform/Platform.h"
#include "runtime/Run_Main.h"
#include "script/LanguageFixture.h"
#include "base/Option_Main.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"

namespace {

class WindowFunctions : public LanguageFixture {
 protected:
  GameWindow& PlatformWindow() { return Platform().Window(); }
};

TEST_F(WindowFunctions, TheDisplayIsTheCurrentModeAndCannotBeChanged) {
  EXPECT_EQ(Real("return display_get_width() * 10000 + display_get_height();"), 1024 * 10000 + 768);
  EXPECT_EQ(Real("return display_get_colordepth();"), 32);
  EXPECT_EQ(Real("return display_get_frequency();"), 60);
  const struct {
    const char* call;
    double expected;
  } tests[] = {
      {"display_test_all(1024, 768, 60, 32)", 1},
      {"display_test_all(-1, 0, -1, 0)", 1},  // nothing asked for
      {"display_test_all(1024, 0, 0, 0)", 1},
      {"display_test_all(800, 600, 0, 0)", 0},
      {"display_test_all(0, 0, 0, 16)", 0},
      {"display_test_all(0, 0, 75, 0)", 0},  // the frequency is the third argument
      {"display_test_all(0, 0, 0, 60)", 0},  // the depth the fourth
  };
  for (const auto& t : tests) EXPECT_EQ(Real(std::string("return ") + t.call + ";"), t.expected) << t.call;
}

TEST_F(WindowFunctions, TheCursorShapeTurnsTheShowCursorSetting) {
  EXPECT_EQ(Real("window_set_cursor(-1); return window_get_cursor();"), -1);
  EXPECT_FALSE(GameSettings().ShowCursor);
  EXPECT_EQ(PlatformWindow().Cursor(), kCursorNone);
  EXPECT_EQ(Real("window_set_cursor(-21); return window_get_cursor();"), -21);
  EXPECT_TRUE(GameSettings().ShowCursor);
  // Shapes are rounded like every integer argument: -1.4 is the empty cursor.
  Real("window_set_cursor(-1.4); return 0;");
  EXPECT_FALSE(GameSettings().ShowCursor);
}

TEST_F(WindowFunctions, FlagsTakeTruthFromHalfUp) {
  EXPECT_EQ(Real("window_set_stayontop(0.5); return window_get_stayontop();"), 1);
  EXPECT_EQ(Real("window_set_stayontop(0.49); return window_get_stayontop();"), 0);
  EXPECT_EQ(Real("window_set_showborder(0); window_set_sizeable(1);"
                 "return window_get_showborder() * 10 + window_get_sizeable();"),
            1);
  EXPECT_FALSE(PlatformWindow().Bordered());
  EXPECT_EQ(Real("window_set_visible(1); return window_get_visible();"), 1);
  EXPECT_EQ(Real("window_set_fullscreen(1); return window_get_fullscreen() * 10000 + window_get_width();"),
            10000 + 1024);
  EXPECT_EQ(Real("window_set_fullscreen(0); return window_get_width();"), 640);
}

TEST_F(WindowFunctions, CaptionAndColour) {
  const RunOutcome caption = Run("window_set_caption(\"Level \" + string(3)); return window_get_caption();");
  ASSERT_TRUE(caption.ok) << caption.error;
  EXPECT_EQ(caption.result.string, "Level 3");
  EXPECT_EQ(Real("window_set_color(c_red); return window_get_color();"), 255);
}

TEST_F(WindowFunctions, GeometryFromGameCode) {
  EXPECT_EQ(Real("window_set_region_scale(-1, 0); window_set_rectangle(10.5, 11.5, 300, 200);"
                 "return window_get_x() * 1000 + window_get_y();"),
            10 * 1000 + 12);  // halves round to even
  EXPECT_EQ(Real("window_center(); return window_get_x() * 1000 + window_get_y();"), 362 * 1000 + 284);
  EXPECT_EQ(Real("window_set_region_scale(2, 1); window_set_region_size(100, 60, 1);"
                 "return window_get_width() * 1000 + window_get_height();"),
            200 * 1000 + 120);
  EXPECT_EQ(Real("return window_get_region_width() * 1000 + window_get_region_height();"), 100 * 1000 + 60);
  EXPECT_EQ(Real("return window_get_region_scale();"), 2);
  EXPECT_EQ(Real("window_set_size(10, 10); return window_get_width();"), 200);
  EXPECT_EQ(Real("window_default(); return window_get_x();"), (1024 - 200) / 2);
}

TEST_F(WindowFunctions, TheMouseInTheWindowTheScreenAndTheViews) {
  EXPECT_EQ(Real("window_set_position(100, 50); window_mouse_set(30, 40);"
                 "return display_mouse_get_x() * 1000 + display_mouse_get_y();"),
            130 * 1000 + 90);
  EXPECT_EQ(Real("display_mouse_set(500, 400); return window_mouse_get_x() * 1000 + window_mouse_get_y();"),
            400 * 1000 + 350);
  // A region of 320 x 240 at scale 2 fills the 640 x 480 client; view 1 shows (1000, 0, 160, 120) in
  // the whole region, view 3 (0, 0, 320, 240) in the same place.
  Real("window_set_region_size(320, 240, 1); window_set_region_scale(2, 1); return 0;");
  SetViewEntry(1, {true, 1000, 0, 160, 120, 0, 0, 320, 240, 0});
  SetViewEntry(3, {true, 0, 0, 320, 240, 0, 0, 320, 240, 0});
  PlatformWindow().SetMousePosition(100, 60);  // region (50, 30)
  EXPECT_EQ(Real("return window_view_mouse_get_x(1) * 1000 + window_view_mouse_get_y(1);"), 1025 * 1000 + 15);
  EXPECT_EQ(Real("return window_views_mouse_get_x() * 1000 + window_views_mouse_get_y();"), 50 * 1000 + 30);
  // An inactive entry gives the region point; ids outside the table give 0 and set nothing.
  EXPECT_EQ(Real("return window_view_mouse_get_x(2);"), 50);
  EXPECT_EQ(Real("return window_view_mouse_get_x(32) + window_view_mouse_get_y(-1);"), 0);
  Real("window_view_mouse_set(40, 0, 0); return 0;");
  EXPECT_EQ(PlatformWindow().MousePosition(), (RPixelPoint{100, 60}));
  // Placing through an entry and through the lowest active one.
  Real("window_view_mouse_set(1, 1080, 60); return 0;");
  EXPECT_EQ(PlatformWindow().MousePosition(), (RPixelPoint{320, 240}));
  Real("window_views_mouse_set(1040, 30); return 0;");
  EXPECT_EQ(PlatformWindow().MousePosition(), (RPixelPoint{160, 120}));
  ClearViewEntries();
  Real("window_views_mouse_set(10, 20); return 0;");
  EXPECT_EQ(PlatformWindow().MousePosition(), (RPixelPoint{20, 40}));
}

TEST_F(WindowFunctions, AbsurdArgumentsEndInASaneWindow) {
  const RunOutcome run = Run(
      "big = power(10, 300);"
      "window_set_size(-big, big); window_set_position(big, -big);"
      "window_set_region_size(-5, big, 1); window_set_region_scale(-big, 1);"
      "window_mouse_set(big, -big); display_mouse_set(-big, big);"
      "window_view_mouse_set(big, big, big); window_views_mouse_set(big, -big);"
      "window_set_region_scale(2, 0); window_views_mouse_set(big, -big); window_center(); window_default();"
      "window_set_region_scale(big, 1); window_set_size(big, big);");
  EXPECT_TRUE(run.ok) << run.error;
  const RClientSize client = PlatformWindow().ClientSize();
  EXPECT_GE(client.width, 1);
  EXPECT_LE(client.width, kMaxClientSide);
  EXPECT_GE(client.height, 1);
  EXPECT_LE(client.height, kMaxClientSide);
}

TEST_F(WindowFunctions, AutomaticDrawing) {
  Real("set_automatic_draw(0); return 0;");
  EXPECT_FALSE(RoomDrawing().automaticDraw);
  Real("set_automatic_draw(true); return 0;");
  EXPECT_TRUE(RoomDrawing().automaticDraw);
}

TEST_F(WindowFunctions, TheVerticalBlankWaitEndsAtTheNextSixtiethOfASecond) {
  RPlatformParts parts = TestPlatformParts();
  parts.clock = MakeVirtualClock();
  InstallTestPlatform(std::move(parts));
  Clock& clock = Platform().Clock();
  clock.StartTimer();
  clock.Wait(10000, [] {});
  const int64_t expected[] = {16667, 33334, 50000, 66667};
  for (int64_t at : expected) {
    Real("screen_wait_vsync(); return 0;");
    EXPECT_EQ(clock.Now(), at);
  }
}

// ---- The window part of the start ----

class WindowStart : public LanguageFixture {
 protected:
  // A test platform on a screen of `depth` bits whose colour question is answered `yes`.
  void Screen(int32_t depth, bool yes) {
    auto dialogs = std::make_unique<RecordingDialogs>(&messages);
    dialogs->confirmAnswer = yes;
    RPlatformParts parts = TestPlatformParts(std::move(dialogs));
    parts.window = MakeHeadlessWindow(nullptr, {}, {1024, 768, depth, 60});
    InstallTestPlatform(std::move(parts));
  }
  std::vector<std::string> messages;
};

constexpr char kDepthQuestion[] =
    "This application requires 16-bit or 32-bit color mode. Should I switch to a valid color mode?";

TEST_F(WindowStart, AsksForAColourDepthOnlyWhenNoneIsRequestedAndTheScreenHasNeither) {
  const struct {
    int32_t screenDepth;
    bool setResolution;
    int32_t colorDepthCode;
    bool answer;
    bool asked, started;
  } cases[] = {
      {32, false, 0, false, false, true},
      {16, false, 0, false, false, true},
      {24, false, 0, false, true, false},  // refusing ends the start
      {24, false, 0, true, true, true},    // yes goes on, in whatever mode the display keeps
      {24, true, 0, false, true, false},   // a resolution change without a depth still asks
      {24, true, 7, false, true, false},   // so does a depth code outside the table
      {24, true, 2, false, false, true},   // a depth asked for: no question
      {8, true, 1, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenDepth << " bits, depth code " << c.colorDepthCode);
    messages.clear();
    Screen(c.screenDepth, c.answer);
    RGameSettings settings;
    settings.SetResolution = c.setResolution;
    settings.ColorDepth = c.colorDepthCode;
    EXPECT_EQ(ApplyWindowSettings(settings), c.started);
    EXPECT_EQ(messages, c.asked ? std::vector<std::string>{kDepthQuestion} : std::vector<std::string>{});
    EXPECT_EQ(Platform().Window().DisplayMode().depth, c.screenDepth);  // never changed
  }
}

TEST_F(WindowStart, AppliesTheWindowSettingsInOrder) {
  Screen(32, false);
  RGameSettings settings;
  settings.Scaling = 250;
  settings.AllowResize = true;
  settings.StayOnTop = true;
  settings.OutsideColor = 0x123456;
  settings.NoButtons = true;
  ASSERT_TRUE(ApplyWindowSettings(settings));
  GameWindow& window = Platform().Window();
  EXPECT_EQ(RegionWidth(), 8);
  EXPECT_EQ(RegionHeight(), 8);
  EXPECT_EQ(RegionScale(), 2.5);
  EXPECT_EQ(window.ClientSize(), (RClientSize{20, 20}));  // the 8 x 8 region at 2.5, adapted
  EXPECT_EQ(window.MinimumClientSize(), (RClientSize{20, 20}));
  EXPECT_TRUE(window.Resizable());
  EXPECT_TRUE(window.StayOnTop());
  EXPECT_EQ(WindowColor(), 0x123456);
  EXPECT_TRUE(window.Bordered());
  EXPECT_FALSE(window.CaptionButtons());
  EXPECT_FALSE(window.FullScreen());

  // Filling, no border, full screen: the screen is covered, and leaving it gives the windowed client back.
  settings = {};
  settings.Scaling = 0;
  settings.NoBorder = true;
  settings.StartFullScreen = true;
  ASSERT_TRUE(ApplyWindowSettings(settings));
  EXPECT_EQ(RegionScale(), 0.0);
  EXPECT_TRUE(window.FullScreen());
  EXPECT_EQ(window.ClientSize(), (RClientSize{1024, 768}));
  EXPECT_FALSE(window.Resizable());
  ToggleFullScreen();
  EXPECT_FALSE(window.FullScreen());
  EXPECT_FALSE(window.Bordered());
  EXPECT_EQ(window.ClientSize(), (RClientSize{20, 20}));
}

TEST_F(WindowStart, TheWindowSavesWhereThePlayerPutsIt) {
  Screen(32, false);
  RGameSettings settings;
  settings.Scaling = -1;
  ASSERT_TRUE(ApplyWindowSettings(settings));
  // Leaving full screen goes back to the rectangle saved last, not to the one at the start.
  Platform().Window().SetClientOrigin(40, 30);
  Platform().Window().SetClientSize(500, 400);
  SaveWindowGeometry();  // what the window's move and resize messages do
  SetWindowFullScreen(true);
  SetWindowFullScreen(false);
  EXPECT_EQ(Platform().Window().ClientOrigin(), (RPixelPoint{40, 30}));
  EXPECT_EQ(Platform().Window().ClientSize(), (RClientSize{500, 400}));
}

}  // namespace
