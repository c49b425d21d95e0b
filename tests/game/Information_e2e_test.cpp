// The game information shown inside the game window, played headless: the game's steps wait while it is
// shown, the script's Escape or close button ends it without reaching the game, a script with nothing more to
// deliver counts as having closed it, show_info returns only then, and the frames show the text on its
// background colour in place of the room.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameRun.h"
#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"

namespace {

constexpr int32_t kGreenGame = 0x00FF00;
constexpr uint32_t kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

class InformationRun : public GameRunTest {
 protected:
  // A room whose every step says its number and the last key; the information covers the game window.
  std::string Project(const std::string& stepCode = "",
                      const std::string& text = "{\\rtf1 {\\b How} to {\\i play}\\par second line\\par}") {
    const std::string info = "\"gameInformation\":{\"showInGameWindow\":true,\"backgroundColor\":" +
                             std::to_string(kGreenGame) + ",\"text\":" + Quote(text) + "}";
    return Game({Obj("o", {Ev(kCreate, 0, "n = 0;"),
                           Ev(kStep, 0, "n += 1; " + Say("string(n) + ' ' + string(keyboard_lastkey)") + stepCode)})},
                {Room("r", {At(0)}, "", "\"width\":160,\"height\":120,\"backgroundColor\":16711680")}, info);
  }

  GameRunResult PlayScript(const std::string& project, const std::string& script,
                           std::vector<std::string> options = {}) {
    options.insert(options.end(), {"--steps", "8", "--input", WriteFile("input.txt", script).string()});
    return Play(project, options);
  }

  // Frame n (from 1) of a run with --frames into the test's folder.
  std::unique_ptr<CBitmap32> Frame(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", n);
    return LoadPictureFile((dir_ / "frames" / name).string());
  }

  static std::vector<std::string> InfoLines(const std::string& err) {
    std::vector<std::string> shown;
    for (const std::string& line : Lines(err))
      if (line.starts_with("[info] ")) shown.push_back(line);
    return shown;
  }
};

TEST_F(InformationRun, StepsWaitWhileItIsShownUntilTheScriptClosesItOrHasNothingMoreToSend) {
  // F1 arrives after the first step; the second step shows the text from frame 1 and goes on when it is closed
  // at frame 5. Frames 1 to 5 run no step, so 8 frames are 3 steps. The key at frame 8 keeps the script
  // going to the end of the run: only the closing ends the display.
  const std::vector<std::string> waited = {"1 0", "2 0", "3 0"};
  const struct {
    const char* script;
    std::vector<std::string> out;
  } cases[] = {
      {"1 key vk_f1\n5 key vk_escape\n8 key z\n", waited},
      {"1 key vk_f1\n5 close\n8 key z\n", waited},
      // Nothing more comes from the script: closed at once, every frame a step.
      {"1 key vk_f1\n", {"1 0", "2 0", "3 0", "4 0", "5 0", "6 0", "7 0", "8 0"}},
      // Closed at frame 3 by a script that ends there.
      {"1 key vk_f1\n3 key vk_escape\n", {"1 0", "2 0", "3 0", "4 0", "5 0"}},
  };
  for (const auto& c : cases) {
    const GameRunResult r = PlayScript(Project(), c.script);
    ASSERT_EQ(r.status, 0) << c.script << r.err;
    EXPECT_EQ(Lines(r.out), c.out) << c.script;
    EXPECT_EQ(InfoLines(r.err), std::vector<std::string>{"[info] How to play\\nsecond line"}) << c.script;
  }
}

TEST_F(InformationRun, ShowInfoReturnsOnceClosedAndTheGameSeesNoInputMadeWhileItWasShown) {
  // Shown by the second step from frame 1 to frame 4. Had the Escape reached the game, the game would end.
  const GameRunResult r = PlayScript(
      Project("if (n == 2) { show_info(); " +
              Say("'after ' + string(n) + ' ' + keyboard_string + ' ' + string(mouse_lastbutton)") + " }"),
      "2 key-down a\n2 text xyz\n3 click left\n3 wheel down\n4 key vk_escape\n8 key z\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"1 0", "2 0", "after 2  0", "3 0", "4 0"}));
}

TEST_F(InformationRun, FramesShowTheTextOnItsBackgroundInPlaceOfTheRoom) {
  const GameRunResult r =
      PlayScript(Project(), "1 key vk_f1\n5 key vk_escape\n", {"--frames", (dir_ / "frames").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const struct {
    int frame;
    bool information;
  } cases[] = {{1, false}, {2, true}, {5, true}, {7, false}};
  for (const auto& c : cases) {
    const std::unique_ptr<CBitmap32> f = Frame(c.frame);
    ASSERT_NE(f, nullptr) << c.frame;
    ASSERT_EQ(f->Width(), 160);
    ASSERT_EQ(f->Height(), 120);
    int background = 0, ink = 0;
    for (uint32_t p : f->Pixels()) {
      background += (p & 0xFFFFFF) == (kGreen & 0xFFFFFF);
      ink += (p & 0xFFFFFF) == 0;  // the text is black
    }
    if (c.information) {
      EXPECT_GT(background, 160 * 120 * 3 / 4) << c.frame;
      EXPECT_GT(ink, 20) << c.frame;
    } else {
      EXPECT_EQ(f->Pixel(80, 60) & 0xFFFFFF, kBlue & 0xFFFFFF) << c.frame;
      EXPECT_EQ(background, 0) << c.frame;
    }
  }
}

TEST_F(InformationRun, KeysAndTheWheelScrollTheText) {
  // Forty lines, the last one red: End shows it, Home and the wheel take the view back to the top, Page Down
  // goes a page down from there.
  std::string text = "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}";
  for (int i = 0; i < 40; ++i) text += (i == 39 ? "\\cf1 last" : "line " + std::to_string(i)) + std::string("\\par ");
  const GameRunResult r = PlayScript(Project("", text + "}"),
                                     "1 key vk_f1\n2 key vk_end\n3 key vk_home\n4 key vk_end\n4 wheel up\n"
                                     "4 wheel up\n5 key vk_home\n5 key vk_pagedown\n6 key vk_escape\n",
                                     {"--frames", (dir_ / "frames").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The frames are written from 1 and drawn before the keys of their frame arrive: the keys of frame n show
  // in the file of frame n + 2.
  const struct {
    int frame;
    bool lastLineShown;
  } cases[] = {{2, false}, {3, false}, {4, true}, {5, false}, {6, false}, {7, false}};
  for (const auto& c : cases) {
    const std::unique_ptr<CBitmap32> f = Frame(c.frame);
    ASSERT_NE(f, nullptr) << c.frame;
    int red = 0;
    // Red ink, antialiased over the green: strong red, little green or blue.
    for (uint32_t p : f->Pixels()) red += (p >> 16 & 0xFF) >= 0xC0 && (p >> 8 & 0xFF) <= 0x40 && (p & 0xFF) <= 0x40;
    EXPECT_EQ(red > 10, c.lastLineShown) << c.frame;
  }
}

}  // namespace
