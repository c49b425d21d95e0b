// The game window of a whole game, headless: F4 switches between the window and full screen, and views whose
// ports lie outside the window or have no size play on without harm.
#include <gtest/gtest.h>

#include "GameRun.h"

namespace {

using WindowRun = GameRunTest;

TEST_F(WindowRun, F4SwitchesBetweenWindowAndFullScreenWhileTheSettingAllowsIt) {
  const std::string report = Ev(kStep, 0, Say("string(window_get_fullscreen()) + ' ' + string(window_get_width())"));
  const std::string game = Game({Obj("o", {report})}, {Room("r", {At(0)}, "", "\"width\":200,\"height\":100")});
  const std::filesystem::path script = WriteFile("keys.txt", "1 key vk_f4\n3 key vk_f4\n");
  GameRunResult r = Play(game, {"--steps", "4", "--input", script.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // The window of the room is 200 wide; full screen covers the 1024-pixel screen.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"0 200", "1 1024", "1 1024", "0 200"}));

  const std::string locked = Game({Obj("o", {report})}, {Room("r", {At(0)}, "", "\"width\":200,\"height\":100")},
                                  "\"settings\":{\"F4SwitchesScreen\":false}");
  r = Play(locked, {"--steps", "4", "--input", script.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"0 200", "0 200", "0 200", "0 200"}));
}

TEST_F(WindowRun, ViewPortsOutsideTheWindowOrWithoutSizeDrawWithoutHarm) {
  const std::string game = Game(
      {Obj("o", {Ev(kStep, 0,
                    "view_xport[0] = -5000; view_wport[0] = 100000; view_hport[0] = 0;"
                    "view_xport[1] = 2000000000; view_yport[1] = -2000000000; view_wview[1] = 0;"
                    "view_angle[1] = power(10, 300); screen_redraw(); " +
                        Say("'drawn ' + string(draw_getpixel(1, 1))"))},
             "\"visible\":true")},
      {Room("r", {At(0)}, "",
            "\"width\":64,\"height\":64,\"viewsEnabled\":true,\"views\":[{\"visible\":true},{\"visible\":true}]")});
  const GameRunResult r = Play(game, {"--steps", "3", "--frames", (dir_ / "frames").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // No port covers the window's corner: it keeps the window colour (white), not the room's grey.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>(3, "drawn 16777215"))) << r.err;
}

}  // namespace
