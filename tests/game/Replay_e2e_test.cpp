// Sessions played on a real X display (Xvfb) with real X events (xdotool), recorded by the desktop window and
// replayed headless: every message arrives at the same message processing point, so the replay prints the
// same and draws the same frames, byte for byte. And what a player meets on a desktop: faults that end the
// run, the error window answered Abort, the game information's own window as the screen shows it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "GameRun.h"
#include "XDisplay.h"
#include "platform/FrameFiles.h"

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
    // A server that dies while the runner waits inside one of the display library's requests leaves that
    // library going on with replies it never got, and it may crash: the run then ends from where it stands,
    // as a second end signal would (the temporary folder removed, the game's end event not run). Otherwise
    // the game ends as after a fatal error, its end event run and its exported file removed.
    const bool endedInPlace = killServer && Lines(r.out) == std::vector<std::string>{"running"};
    if (!endedInPlace) {
      EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"running", "game end"}));
      EXPECT_FALSE(fs::exists(dir_ / "data.txt"));
    }
    fs::remove(dir_ / "data.txt");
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

// How many windows of the runner's on the screen are the loading window (its designed size).
size_t LoadingWindowsShown(const XDisplay& display, pid_t pid) {
  std::string shown;
  display.Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid), ""}, &shown);
  size_t n = 0;
  for (const std::string& window : Lines(shown)) {
    std::string geometry;
    display.Xdotool({"getwindowgeometry", "--shell", window}, &geometry);
    if (geometry.find("WIDTH=332\nHEIGHT=92\n") != std::string::npos) ++n;
  }
  return n;
}

// The player presses Abort in the error window, while the game runs or while it loads: the run ends at once
// with its status, and nothing else is shown (the game's end would show a message box nobody answers here,
// and a failed start its own message). While the error window is up over the running game, the loading
// window is gone (while it loads, it is under the error window until the run ends).
TEST_F(XFaults, AbortInTheErrorWindowIsTheLastBoxOfTheRun) {
  const std::string ending = Say("'game end'") + "show_message('bye');";
  const struct {
    const char* what;
    std::string project;
    int status;
    size_t loadingWindows;  // on the screen with the error window
    std::vector<std::string> out;
  } cases[] = {
      {"running",
       Game({Obj("a", {Ev(kStep, 0, Say("'step'") + "y = missing;"), Ev(kOther, 3, ending)})},
            {Room("r", {At(0)}, "", "\"caption\":\"failing\",\"width\":64,\"height\":48")}),
       3, 0, {"step", "game end"}},
      {"loading",
       Game({Obj("a", {Ev(kOther, 3, ending)})}, {Room("r", {At(0)})},
            "\"scripts\":[{\"name\":\"scr_bad\",\"text\":\"return )\"}]"),
       1, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t pid = StartAndWaitFor(Pack(c.project), "Error Messages");
    EXPECT_EQ(LoadingWindowsShown(display_, pid), c.loadingWindows);
    // The Abort button, at the left of the bottom row.
    EXPECT_EQ(display_.Xdotool({"mousemove", "--window", windowId_, "40", "336", "sleep", "0.2", "click", "1"}), 0);
    const auto pressed = std::chrono::steady_clock::now();
    const GameRunResult r = FinishTimed(pid);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count(), 2.0);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(Lines(r.out), c.out);
    EXPECT_EQ(r.err.find("[message]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Failed to"), std::string::npos) << r.err;
  }
}

// The rows of a picture that hold anything but the background, in [left, right).
int InkRows(const XDisplay::Picture& p, uint32_t background, int left, int right) {
  int rows = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = left; x < right; ++x)
      if (p.pixels[size_t(y) * p.width + x] != background) {
        ++rows;
        break;
      }
  return rows;
}

// The game information in its own window: one long paragraph is wrapped to the window's width, so no
// horizontal scroll bar shows at the bottom, and made narrower by the player it is wrapped again onto more
// lines. Each look is kept as a picture in the test's folder, and copied to the folder KEEP_X_PICTURES names
// in the environment, if any, to be looked at.
TEST_F(XFaults, TheInformationWindowWrapsItsTextToItsWidthAndAgainWhenResized) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  const std::string info = "\"gameInformation\":{\"caption\":\"Read me\",\"width\":420,\"height\":320,"
                           "\"backgroundColor\":65280,\"text\":" + Quote(words + "\nThe end.") + "}";
  const fs::path game = Pack(Game({Obj("a", {Ev(kCreate, 0, "show_info(); " + Say("'closed'") + "game_end();")})},
                                  {Room("r", {At(0)})}, info));
  const pid_t pid = StartAndWaitFor(game, "Read me");
  // The pointer out of the way: the screen shows it.
  display_.Xdotool({"mousemove", "1020", "760"});
  constexpr uint32_t kGreen = 0xFF00FF00;
  // The scroll bars' breadth, and the border's.
  constexpr int kBar = 14, kEdge = 2;
  std::vector<int> lines;
  for (const auto& [width, name] : {std::pair{420, "information.png"}, std::pair{240, "information_narrow.png"}}) {
    SCOPED_TRACE(width);
    if (width != 420) display_.Xdotool({"windowsize", windowId_, std::to_string(width), "320"});
    XDisplay::Picture picture;
    // Drawn anew within a few frames of the change.
    for (int tries = 0; tries < 50 && picture.width != width; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      picture = display_.Capture(windowId_);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    picture = display_.Capture(windowId_);
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, 320);
    ASSERT_TRUE(WritePngFile((dir_ / name).string(), picture.pixels, picture.width, picture.height));
    if (const char* keep = std::getenv("KEEP_X_PICTURES"))
      fs::copy_file(dir_ / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
    // The bottom rows left of the vertical bar are the background: there is no horizontal bar.
    XDisplay::Picture bottom{width - kBar - 2 * kEdge, kBar, {}};
    for (int y = picture.height - kBar - kEdge; y < picture.height - kEdge; ++y)
      for (int x = kEdge; x < width - kBar - kEdge; ++x) bottom.pixels.push_back(picture.pixels[size_t(y) * width + x]);
    EXPECT_EQ(InkRows(bottom, kGreen, 0, bottom.width), 0);
    lines.push_back(InkRows(picture, kGreen, kEdge, width - kBar - kEdge));
  }
  // Wrapped, the paragraph takes several lines (each some 13 rows of ink), and more in the narrower window.
  EXPECT_GT(lines[0], 60);
  EXPECT_GT(lines[1], lines[0] + 30);
  EXPECT_EQ(display_.Xdotool({"windowfocus", windowId_, "key", "Escape"}), 0);
  const GameRunResult r = Finish(pid);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), std::vector<std::string>{"closed"});
}

}  // namespace
