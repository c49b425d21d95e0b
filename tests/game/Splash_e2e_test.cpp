// Splashes played headless: a picture, a rich text and videos (made here with the FFmpeg libraries in the
// formats games ship) shown inside the game window, where no step runs until the delay, the script's Escape or
// click, or the video's end closes them; the frames show them in place of the room; the input made meanwhile
// never reaches the game; files that are missing or damaged are reported and never bring the runner down.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameRun.h"
#include "support/VideoWriter.h"
#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;  // device colours, alpha aside

// The colour a frame's pixel is closest to, among red, blue, green, black and white; 0xFFFFFFFF for none
// (video pictures come back slightly off their colours).
uint32_t Near(uint32_t p) {
  const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
  auto is = [](int v, int want) { return std::abs(v - want) < 60; };
  for (uint32_t c : {kRed, kBlue, kGreen, 0x000000u, 0xFFFFFFu})
    if (is(r, c >> 16 & 0xFF) && is(g, c >> 8 & 0xFF) && is(b, c & 0xFF)) return c;
  return 0xFFFFFFFF;
}

class SplashRun : public GameRunTest {
 protected:
  // A 160 x 120 room on green whose object says each step's number; at step 2 it runs `show`, then says what
  // input it sees.
  std::string Project(const std::string& show, const std::string& create = "") {
    return Game({Obj("o", {Ev(kCreate, 0, "n = 0; " + create),
                           Ev(kStep, 0,
                              "n += 1; " + Say("string(n)") + "if (n == 2) { " + show + "; " +
                                  Say("'after ' + keyboard_string + ' ' + string(mouse_lastbutton) + ' ' + "
                                      "string(keyboard_check(ord('A')))") +
                                  " }")})},
                {Room("r", {At(0)}, "", "\"width\":160,\"height\":120,\"speed\":30,\"backgroundColor\":65280")});
  }

  GameRunResult PlayScript(const std::string& project, const std::string& script, int steps) {
    return Play(project, {"--steps", std::to_string(steps), "--input", WriteFile("input.txt", script).string(),
                          "--frames", (dir_ / "frames").string()});
  }

  std::unique_ptr<CBitmap32> Frame(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", n);
    return LoadPictureFile((dir_ / "frames" / name).string());
  }

  // The share of a frame's pixels near each colour.
  int Count(const CBitmap32& f, uint32_t colour) {
    int n = 0;
    for (uint32_t p : f.Pixels()) n += Near(p) == colour;
    return n;
  }

  // The steps' numbers said, the line after the splash aside.
  static int StepsRun(const std::string& out) {
    int steps = 0;
    for (const std::string& line : Lines(out)) steps += !line.starts_with("after");
    return steps;
  }

  static std::string AfterLine(const std::string& out) {
    for (const std::string& line : Lines(out))
      if (line.starts_with("after")) return line;
    return "";
  }

  void WritePicture(const std::string& name, int width, int height, int32_t gameColour) {
    ASSERT_TRUE(WriteBitmapFile((dir_ / name).string(), CBitmap32::Filled(width, height, gameColour)));
  }
};

TEST_F(SplashRun, AnImageCoversTheGameWindowForItsDelayWithNoStepAndNoInputReachingTheGame) {
  // 40 x 20 red, fitted into 160 x 120: 160 x 80 in the middle, black above and below. It is shown from frame
  // 2 for 500 ms of frames of a 30th of a second: 16 frames without a step. The keys, text and click made
  // meanwhile are gone when the game goes on (the click does not close it here).
  WritePicture("pic.bmp", 40, 20, 0x0000FF);
  const GameRunResult r = PlayScript(Project("splash_show_image('pic.bmp', 500)", "splash_set_stop_mouse(0);"),
                                     "3 text xyz\n4 click left\n5 key-down a\n39 key z\n", 40);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AfterLine(r.out), "after  0 0");
  EXPECT_EQ(StepsRun(r.out), 40 - 16);
  for (int frame : {2, 9, 17}) {
    const std::unique_ptr<CBitmap32> f = Frame(frame);
    ASSERT_NE(f, nullptr) << frame;
    EXPECT_EQ(Near(f->Pixel(80, 60)), kRed) << frame;
    EXPECT_EQ(Near(f->Pixel(80, 10)), 0u) << frame;
    EXPECT_EQ(Count(*f, kRed), 160 * 80) << frame;
  }
  for (int frame : {1, 18}) {
    const std::unique_ptr<CBitmap32> f = Frame(frame);
    ASSERT_NE(f, nullptr) << frame;
    EXPECT_EQ(Count(*f, kGreen), 160 * 120) << frame;
  }
}

TEST_F(SplashRun, TheScaleAndColourSettingsPlaceThePictureOverTheColour) {
  // 40 x 20 red in the 160 x 120 window: scaled as set, centred, the rest in the splash colour (white).
  WritePicture("pic.bmp", 40, 20, 0x0000FF);
  const struct {
    const char* scale;
    int width, height;
  } cases[] = {{"1", 40, 20}, {"2.5", 100, 50}, {"0", 160, 80}, {"1000000000", 160, 120}};
  for (const auto& c : cases) {
    const GameRunResult r = PlayScript(
        Project("splash_show_image('pic.bmp', 100)", std::string("splash_set_color(c_white); splash_set_scale(") +
                                                         c.scale + ");"),
        "19 key z\n", 20);
    ASSERT_EQ(r.status, 0) << c.scale << r.err;
    const std::unique_ptr<CBitmap32> f = Frame(3);
    ASSERT_NE(f, nullptr) << c.scale;
    EXPECT_EQ(Count(*f, kRed), c.width * c.height) << c.scale;
    EXPECT_EQ(Count(*f, 0xFFFFFF), 160 * 120 - c.width * c.height) << c.scale;
    EXPECT_EQ(Near(f->Pixel(80 - c.width / 2, 60 - c.height / 2)), kRed) << c.scale;
  }
}

TEST_F(SplashRun, EscapeAClickOrTheCloseButtonEndIt) {
  // Without a delay the splash waits for the player: shown from frame 2, closed by what the script sends
  // once 5 frames have run, it took 5 frames without a step (as the game information does). A closing the
  // settings turn off leaves it up until the script has nothing more to send (after 9 frames).
  WritePicture("pic.bmp", 8, 8, 0x0000FF);
  const struct {
    const char *create, *script;
    int stepsRun;
  } cases[] = {
      {"", "5 key vk_escape\n19 key z\n", 20 - 5},
      {"", "5 click right\n19 key z\n", 20 - 5},
      {"", "5 close\n19 key z\n", 20 - 5},
      {"splash_set_stop_key(0);", "5 key vk_escape\n9 key z\n", 20 - 9},
      {"splash_set_stop_mouse(0);", "5 click left\n9 key z\n", 20 - 9},
      // In a window of its own: headless there is none, but the game waits for it all the same, unless it
      // is to stay up beside the running game.
      {"splash_set_main(0);", "5 click right\n19 key z\n", 20 - 5},
      {"splash_set_main(0); splash_set_interrupt(0);", "5 click right\n19 key z\n", 20},
  };
  for (const auto& c : cases) {
    const GameRunResult r = PlayScript(Project("splash_show_image('pic.bmp', 0)", c.create), c.script, 20);
    ASSERT_EQ(r.status, 0) << c.script << r.err;
    EXPECT_EQ(StepsRun(r.out), c.stepsRun) << c.create << c.script;
    EXPECT_EQ(AfterLine(r.out), "after  0 0") << c.script;
  }
}

TEST_F(SplashRun, RichTextIsShownWithItsColoursOnWhite) {
  WriteFile("text.rtf", "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}{\\cf1\\b\\fs48 Red words\\par} plain\\par}");
  const GameRunResult r = PlayScript(Project("splash_show_text('text.rtf', 200)"), "19 key z\n", 20);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(StepsRun(r.out), 20 - 7);
  const std::unique_ptr<CBitmap32> f = Frame(4);
  ASSERT_NE(f, nullptr);
  EXPECT_GT(Count(*f, 0xFFFFFF), 160 * 120 / 2);
  EXPECT_GT(Count(*f, kRed), 30);
  EXPECT_GT(Count(*f, 0x000000), 10);
}

TEST_F(SplashRun, TheKeysScrollAText) {
  // Forty lines, the last one red: End shows it (the keys of frame n show in the file of frame n + 2).
  std::string text = "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}";
  for (int i = 0; i < 40; ++i) text += (i == 39 ? "\\cf1 last" : "line " + std::to_string(i)) + std::string("\\par ");
  WriteFile("long.rtf", text + "}");
  const GameRunResult r =
      PlayScript(Project("splash_show_text('long.rtf', 0)"), "3 key vk_end\n8 key vk_escape\n19 key z\n", 20);
  ASSERT_EQ(r.status, 0) << r.err;
  for (int frame : {3, 6}) {
    const std::unique_ptr<CBitmap32> f = Frame(frame);
    ASSERT_NE(f, nullptr) << frame;
    EXPECT_EQ(Count(*f, kRed) > 10, frame == 6) << frame;
  }
}

TEST_F(SplashRun, VideosPlayTheirPicturesInTimeAndCloseAtTheirEnd) {
  // 10 red pictures then 10 blue ones at 25 a second: 0.8 s, shown from frame 2 in frames of a 30th of a
  // second, red in the first 12, blue from the 14th, closed after 24 frames; a looping one plays on until
  // its delay-less wait ends with the script.
  std::vector<uint32_t> colours(10, 0xFF0000);
  colours.resize(20, 0x0000FF);
  const RVideoFormat formats[] = {
      {"clip.avi", "mpeg4", true},
      {"clip.mpg", "mpeg1video", false},
      {"clip.wmv", "wmv2", false},
  };
  for (const RVideoFormat& format : formats) {
    SCOPED_TRACE(format.file);
    ASSERT_TRUE(WriteTestVideo((dir_ / format.file).string(), format, colours));
    const GameRunResult r =
        PlayScript(Project("splash_show_video('" + std::string(format.file) + "', 0)"), "39 key z\n", 40);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(StepsRun(r.out), 40 - 25);
    const struct {
      int frame;
      uint32_t colour;
    } cases[] = {{2, kRed}, {12, kRed}, {16, kBlue}, {26, kBlue}, {27, kGreen}};
    for (const auto& c : cases) {
      const std::unique_ptr<CBitmap32> f = Frame(c.frame);
      ASSERT_NE(f, nullptr) << c.frame;
      EXPECT_EQ(Near(f->Pixel(80, 60)), c.colour) << c.frame;
    }
  }
  // Looping: up until Escape at frame 60, far beyond the video's end.
  const GameRunResult r = PlayScript(Project("splash_show_video('clip.avi', 1)"), "60 key vk_escape\n69 key z\n", 70);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(StepsRun(r.out), 70 - 60);
  const std::unique_ptr<CBitmap32> f = Frame(50);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(Near(f->Pixel(80, 60)), kGreen);
}

TEST_F(SplashRun, MissingAndDamagedFilesAreReportedAndShowNothing) {
  std::vector<uint32_t> colours(6, 0xFF0000);
  ASSERT_TRUE(WriteTestVideo((dir_ / "good.avi").string(), {"good.avi", "mpeg4", true}, colours));
  std::ifstream in(dir_ / "good.avi", std::ios::binary);
  std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Garbage in the middle of the pictures (the video files' own tests damage every part of them).
  std::string noisy = good;
  for (size_t i = good.size() / 3; i < good.size() * 2 / 3; i += 7) noisy[i] = static_cast<char>(i * 31);
  WriteFile("noisy.avi", noisy);
  WriteFile("text.avi", "not a video at all");
  WriteFile("bad.bmp", "BM\x7F\xFF\xFF\xFF" + std::string(100, '\xEE'));
  WriteFile("bad.png", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(60, '\x7F'));
  const std::string longName(127, 'v');
  const std::string video = "Video file not found (or name too long).";
  const struct {
    std::string call;
    const char* message;  // nullptr: whatever of it decodes is shown, or it is reported; the game goes on
  } cases[] = {
      {"splash_show_image('none.png', 100)", "Image file not found."},
      {"splash_show_image('bad.bmp', 100)", "Image file not found."},
      {"show_image('bad.png', 0, 100)", "Image file not found."},
      {"splash_show_text('none.txt', 100)", "Text file not found."},
      {"splash_show_video('none.avi', 0)", video.c_str()},
      {"show_video('text.avi', 0, 1)", video.c_str()},
      {"splash_show_video('" + longName + "', 0)", video.c_str()},
      {"splash_show_video('noisy.avi', 0)", nullptr},
  };
  for (const auto& c : cases) {
    const GameRunResult r = PlayScript(Project(c.call), "3 text abc\n19 key z\n", 20);
    ASSERT_EQ(r.status, 0) << c.call << r.err;
    if (c.message != nullptr) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.call << r.err;
      EXPECT_EQ(StepsRun(r.out), 20) << c.call;
    }
    EXPECT_EQ(AfterLine(r.out).substr(0, 6), "after ") << c.call;
  }
}

}  // namespace
