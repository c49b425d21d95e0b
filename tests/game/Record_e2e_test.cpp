// Sessions recorded with --record and played again with --input: the recording holds every message the
// window delivered and every answer given, keyed by step, and playing it gives the same game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GameRun.h"

namespace fs = std::filesystem;

namespace {

using RecordRun = GameRunTest;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The game reports what it sees of the keyboard and mouse every step, and makes a non-fatal error at step 4
// whose window the player answers.
const std::string kWatcher = Game(
    {Obj("watcher", {Ev(kCreate, 0, "n = 0;"),
                     Ev(kStep, 0,
                        "n += 1; if (n == 4) draw_sprite(99, 0, 0, 0);" +
                            Say("string(n) + ' [' + keyboard_string + '] ' + string(keyboard_lastkey) + ' ' + "
                                "string(mouse_x) + ',' + string(mouse_y) + ' ' + string(mouse_button)"))})},
    {Room("r", {At(0)})});

TEST_F(RecordRun, ARecordedSessionPlaysAgainExactly) {
  const fs::path script = WriteFile(
      "played.txt", "1 text hi\n2 key-down vk_left\n2 char-code 8\n3 key-up vk_left\n3 mouse-move 10.5 20\n"
                    "3 mouse-down right\n4 answer ignore\n5 mouse-up right\n5 wheel up\n6 char space\n");
  const fs::path recorded = dir_ / "recorded.txt";
  const GameRunResult first = Play(kWatcher, {"--steps", "8", "--input", script.string(), "--record", recorded.string()});
  ASSERT_EQ(first.status, 0) << first.err;
  // Each message at the step it arrived; the answer at the step whose question took it.
  EXPECT_EQ(Lines(ReadText(recorded)),
            (std::vector<std::string>{
                "# a session recorded by the runner: play it again with --input and the same --seed",
                "1 char h", "1 char i", "2 key-down 37", "2 char-code 8", "3 key-up 37", "3 mouse-move 10.5 20",
                "3 mouse-down 2", "3 answer ignore", "5 mouse-up 2", "5 wheel up", "6 char-code 32"}));

  const GameRunResult again = Play(kWatcher, {"--steps", "8", "--input", recorded.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(again.err, first.err);
}

// Every dialog's answer is recorded (a cancelled menu or colour choice too, so that the answers after it stay
// theirs), and the keys that answered a form drawn over the game window are recorded as the window's.
TEST_F(RecordRun, DialogAnswersPlayAgainExactly) {
  const std::string asker = Game(
      {Obj("asker", {Ev(kStep, 0,
                        "n += 1; if (n == 2) {" +
                            Say("string(show_message_ext('Go?', '&Yes', '', '&No'))") +
                            Say("string(show_menu('Open|-|Save', -1)) + string(get_color(0))") +
                            Say("string(show_menu('Open|-|Save', -1)) + get_string('Name?', 'x')") + "}"),
                     Ev(kCreate, 0, "n = 0;")})},
      {Room("r", {At(0)})});
  const fs::path script = WriteFile("played.txt", "2 char n\n2 answer Save\n2 answer nothing\n2 answer 9\n2 answer Zed\n");
  const fs::path recorded = dir_ / "recorded.txt";
  const GameRunResult first = Play(asker, {"--steps", "6", "--input", script.string(), "--record", recorded.string()});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(Lines(first.out), (std::vector<std::string>{"3", "1-1", "-1Zed"}));
  const GameRunResult again = Play(asker, {"--steps", "6", "--input", recorded.string()});
  ASSERT_EQ(again.status, 0) << again.err << ReadText(recorded);
  EXPECT_EQ(again.out, first.out) << ReadText(recorded);
}

// A session recorded on a desktop (whose window passes the script's messages on as its own) plays headless
// to the same output and the same frames.
TEST_F(RecordRun, ADesktopSessionPlaysHeadlessToTheSameFrames) {
  const std::string drawer = Game(
      {Obj("drawer", {Ev(kDraw, 0,
                         "draw_set_color(c_white); draw_rectangle(0, 0, string_length(keyboard_string) * 4, 8, false);"
                         "draw_circle(mouse_x, mouse_y, 3, true);" + Say("keyboard_string"))},
           "\"visible\":true")},
      {Room("r", {At(0)}, "", "\"width\":64,\"height\":32,\"backgroundColor\":0")});
  const fs::path game = Pack(drawer);
  const fs::path script = WriteFile("played.txt", "1 text abc\n2 mouse-move 20 10\n3 char-code 8\n");
  const fs::path recorded = dir_ / "recorded.txt";
  const GameRunResult live = RunOnDesktop(
      game, {"--steps", "5", "--input", script.string(), "--record", recorded.string(), "--frames", (dir_ / "live").string()},
      "offscreen");
  ASSERT_EQ(live.status, 0) << live.err;
  const GameRunResult again =
      Run(game, {"--steps", "5", "--input", recorded.string(), "--frames", (dir_ / "again").string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, live.out);
  for (int n = 1; n <= 5; ++n) {
    const std::string name = "frame_00000" + std::to_string(n) + ".png";
    EXPECT_EQ(ReadText(dir_ / "again" / name), ReadText(dir_ / "live" / name)) << name;
    EXPECT_FALSE(ReadText(dir_ / "live" / name).empty()) << name;
  }
}

TEST_F(RecordRun, ARecordingThatCannotBeWrittenIsAUsageError) {
  const fs::path game = Pack(kWatcher);
  for (const fs::path& where : {dir_ / "no" / "such" / "folder" / "s.txt", dir_}) {
    const GameRunResult r = Run(game, {"--record", where.string()});
    EXPECT_EQ(r.status, 2) << where;
    EXPECT_NE(r.err.find("cannot write the session"), std::string::npos) << r.err;
  }
}

}  // namespace

namespace {

// Every kind of window message and joystick change, at the points of a step where a live run on real time
// may take it (between frames, in the frame's wait, in a wait of game code), is recorded at that point and
// arrives there again when replayed on virtual time: the game's trace of what it saw, step by step and within
// its waits, is the same. (Answers: ARecordedSessionPlaysAgainExactly.)
TEST_F(RecordRun, EveryKindOfEventArrivesAtTheSamePointWhenReplayed) {
  const std::string seer = Game(
      {Obj("seer",
           {Ev(kStep, 0,
               "t = string(keyboard_key) + ' [' + keyboard_string + '] ' + string(mouse_x) + ',' + string(mouse_y) + "
               "' ' + string(mouse_button) + ' ' + string(mouse_check_button_pressed(mb_any)) + ' ' + "
               "string(wheel) + ' j' + string(joystick_xpos(1)) + ' ' + string(joystick_check_button(1, 2));"
               "if (t != last) " + Say("string(current_step) + ': ' + t") + " last = t; current_step += 1;"
               "if (current_step == 6) { keyboard_wait(); " + Say("'waited for ' + string(keyboard_lastkey)") + "}"
               "if (current_step == 9) { io_handle(); " + Say("'handled: ' + keyboard_string") + "}"),
            Ev(kCreate, 0, "last = ''; current_step = 0; wheel = 0;"), Ev(6, 60, "wheel += 1;"),
            Ev(kOther, 30, Say("'closed'"))},
           "\"visible\":true")},
      {Room("r", {At(0)}, "", "\"width\":64,\"height\":48")}, "\"settings\":{\"CloseAsEsc\":false}");
  const fs::path game = Pack(seer);
  const fs::path script = WriteFile(
      "played.txt",
      "0 joystick-plug 1 2 4 0 pad\n1 key-down vk_left\n1:2 char a\n2 key-up vk_left\n2:2 mouse-move 10 20\n"
      "3:2 mouse-down right\n3:2 wheel up\n4 mouse-up right\n4:2 joystick-axis 1 1 0\n"
      "5:3 key-down vk_space\n5:4 key-up vk_space\n6 joystick-button-down 1 2\n8:2 char b\n"
      "9:2 close\n10 key vk_escape\n");
  const fs::path recorded = dir_ / "recorded.txt";
  const GameRunResult live = RunOnDesktop(game, {"--steps", "12", "--input", script.string(), "--record", recorded.string()}, "offscreen");
  ASSERT_EQ(live.status, 0) << live.err;
  const std::string session = ReadText(recorded);
  EXPECT_NE(live.out.find("waited for 32"), std::string::npos) << live.out;
  EXPECT_NE(live.out.find("handled: ab"), std::string::npos) << live.out;
  EXPECT_NE(live.out.find("closed"), std::string::npos) << live.out;
  const GameRunResult again = Play(seer, {"--steps", "12", "--input", recorded.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, live.out) << session;
}

}  // namespace
