// Sessions played on a real X display (Xvfb) with real X events (xdotool), recorded by the desktop window and
// replayed headless: every message arrives at the same message processing point, so the replay prints the
// same and draws the same frames, byte for byte.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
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
    ASSERT_TRUE(display_.Start(error)) << error;
    environment_ = {{"DISPLAY", display_.Name()},
                    {"LSAN_OPTIONS", "suppressions=" + std::string(TEST_SOURCE_DIR) + "/game/x11_leaks.supp"}};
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

// Faults a player meets on a desktop, each ending the run within two seconds with its message and status,
// and no temporary folder left behind.
class XFaults : public XReplay {
 protected:
  // Starts `game` (none: the runner asks for one) on the display and waits for the window named `window`.
  pid_t StartAndWaitFor(const fs::path& game, const std::string& window) {
    const pid_t pid = StartOnDesktop(game, {}, "x11");
    windowId_ = display_.WaitForWindow(window, 10);
    EXPECT_FALSE(windowId_.empty()) << "no window " << window;
    return pid;
  }
  GameRunResult FinishTimed(pid_t pid) {
    const GameRunResult r = Finish(pid);
    EXPECT_LT(r.seconds, 2.0);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;
    return r;
  }
  std::string windowId_;
};

const std::string kEndlessInAWindow =
    Game({Obj("a", {Ev(kCreate, 0, Say("'running'")), Ev(kOther, 3, Say("'game end'"))})},
         {Room("r", {At(0)}, "", "\"caption\":\"endless\",\"width\":64,\"height\":48")},
         "\"includedFiles\":[{\"file\":\"data.txt\"}]");

TEST_F(XFaults, ALostDisplayEndsTheGameAsAFatalError) {
  WriteFile("data.txt", "included");
  const fs::path game = Pack(kEndlessInAWindow);
  fs::remove(dir_ / "data.txt");
  for (const bool killServer : {false, true}) {
    SCOPED_TRACE(killServer ? "server killed" : "window destroyed");
    const pid_t pid = StartAndWaitFor(game, "endless");
    if (killServer) display_.Kill();
    else EXPECT_EQ(display_.Xdotool({"windowclose", windowId_}), 0);
    const auto start = std::chrono::steady_clock::now();
    const GameRunResult r = FinishTimed(pid);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find(killServer ? "runner: the connection to the display was lost: the game ends\n"
                                    : "runner: the game window was destroyed: the game ends\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"running", "game end"}));
    EXPECT_FALSE(fs::exists(dir_ / "data.txt"));
  }
}

// A signal while the runner waits for the player in a window: its own open dialog closes as cancelled; a
// native message box is ended by the signal's deadline.
TEST_F(XFaults, AnEndSignalEndsTheRunWhateverWindowIsOpen) {
  const fs::path notAGame = WriteFile("broken.exe", "not a game");
  const struct {
    fs::path game;
    const char* window;
    int status;
  } cases[] = {{"", "Open", 0}, {notAGame, "broken", 128 + SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    const pid_t pid = StartAndWaitFor(c.game, c.window);
    kill(pid, SIGTERM);
    const GameRunResult r = FinishTimed(pid);
    EXPECT_EQ(r.status, c.status) << r.err;
  }
}

TEST_F(XFaults, NoDisplayAtAllIsSaidAtOnce) {
  environment_[0] = {"DISPLAY", ""};
  const pid_t pid = StartOnDesktop("", {}, "x11");
  const GameRunResult r = FinishTimed(pid);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("runner: no display ("), std::string::npos) << r.err;
}

}  // namespace
