// Sessions played on a real X display (Xvfb) with real X events (xdotool), recorded by the desktop window and
// replayed headless: every message arrives at the same message processing point, so the replay prints the
// same and draws the same frames, byte for byte.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "GameRun.h"
#include "XDisplay.h"

namespace fs = std::filesystem;

namespace {

class XReplay : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    std::string error;
    ASSERT_TRUE(display_.Start(false, error)) << error;
    environment_ = {{"DISPLAY", display_.Name()}};
  }
  XDisplay display_;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> FrameNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each step prints what the game sees of the keyboard and mouse, and the draw event paints it, so that an
// event a step early or late shows in the output and in the frames.
const std::string kWatcher = Game(
    {Obj("watcher",
         {Ev(kStep, 0,
             Say("string(keyboard_key) + ' ' + string(keyboard_lastkey) + ' [' + keyboard_string + '] ' + "
                 "string(mouse_x) + ',' + string(mouse_y) + ' ' + string(mouse_button) + ' ' + "
                 "string(mouse_check_button_pressed(mb_left))")),
          Ev(kDraw, 0,
             "draw_set_color(make_color_rgb(keyboard_key * 3, mouse_button * 80, 255));"
             "draw_rectangle(0, 0, mouse_x, mouse_y, false);")},
         "\"visible\":true")},
    {Room("r", {At(0)}, "", "\"caption\":\"replayed\",\"width\":64,\"height\":48,\"speed\":30,\"backgroundColor\":0")});

TEST_F(XReplay, ASessionOfRealXEventsReplaysHeadlessToTheSameOutputAndFrames) {
  const fs::path game = Pack(kWatcher);
  const fs::path recorded = dir_ / "recorded.txt";
  const pid_t pid = StartOnDesktop(
      game, {"--seed", "5", "--record", recorded.string(), "--frames", (dir_ / "live").string()}, "x11");
  const std::string window = display_.WaitForWindow("replayed", 10);
  ASSERT_FALSE(window.empty()) << "the game window did not appear";
  // Without a window manager the keyboard goes to the window under the pointer.
  EXPECT_EQ(display_.Xdotool({"mousemove", "--window", window, "10", "12", "sleep", "0.1", "key", "a", "sleep",
                              "0.07", "key", "h", "i", "click", "1", "click", "4", "sleep", "0.05", "mousemove", "--window", window,
                              "40", "30", "mousedown", "3", "sleep", "0.1", "mouseup", "3", "keydown", "b", "sleep",
                              "0.1", "keyup", "b", "sleep", "0.1", "key", "Escape"}),
            0);
  const GameRunResult live = Finish(pid);
  ASSERT_EQ(live.status, 0) << live.err;
  const std::string session = ReadText(recorded);
  // The player's input reached the game.
  EXPECT_NE(live.out.find("[ahi]"), std::string::npos) << live.out;
  EXPECT_NE(live.out.find(" 40,30 2 "), std::string::npos) << live.out;

  const GameRunResult again = Run(game, {"--seed", "5", "--input", recorded.string(), "--frames", (dir_ / "again").string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, live.out) << session;
  const std::vector<std::string> frames = FrameNames(dir_ / "live");
  ASSERT_EQ(FrameNames(dir_ / "again"), frames) << session;
  for (const std::string& name : frames)
    EXPECT_EQ(ReadText(dir_ / "again" / name), ReadText(dir_ / "live" / name)) << name << "\n" << session;
}

}  // namespace
