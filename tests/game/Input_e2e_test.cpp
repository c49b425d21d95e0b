// Games played headless with an input script: keyboard events and checks of a key pressed and released
// between two steps, typed text, mouse events through an offset and scaled view, the wheel, io_clear.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameRun.h"
#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeyboard = 5, kMouse = 6, kKeyPress = 9, kKeyRelease = 10;

class InputRun : public GameRunTest {
 protected:
  GameRunResult PlayWithInput(const std::string& project, int steps, const std::string& input) {
    const fs::path script = WriteFile("input.txt", input);
    return Play(project, {"--steps", std::to_string(steps), "--input", script.string()});
  }
};

TEST_F(InputRun, AKeyPressedAndReleasedBetweenStepsGivesAllThreeEventsInOneStep) {
  const std::string checks =
      "string(keyboard_check(65)) + string(keyboard_check_pressed(65)) + string(keyboard_check_released(65))";
  const GameRunResult r = PlayWithInput(
      Game({Obj("a", {Ev(kKeyboard, 65, Say("'keyboard'")), Ev(kKeyPress, 65, Say("'press'")),
                      Ev(kKeyRelease, 65, Say("'release'")), Ev(kKeyboard, 0, Say("'no key'")),
                      Ev(kStep, 0, Say("'step ' + " + checks))})},
           {Room("r", {At(0)})}),
      3, "1 key a\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"no key", "step 000", "keyboard", "press", "release", "step 011",
                                                    "no key", "step 000"}));
}

// Headless, no person can press a key during a wait: it takes a key the game simulated, or ends after one
// look at the messages due.
TEST_F(InputRun, AHeadlessWaitTakesASimulatedKeyOrEnds) {
  const GameRunResult r = PlayWithInput(
      Game({Obj("a", {Ev(kCreate, 0, "n = 0;"),
                      Ev(kStep, 0,
                         "n += 1; if (n == 2) keyboard_key_press(ord('C')); keyboard_wait(); " +
                             Say("'waited ' + string(keyboard_lastkey)"))})},
           {Room("r", {At(0)})}),
      3, "");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"waited 0", "waited 67", "waited 0"}));
}

TEST_F(InputRun, TypedTextTakesBackspaceAndTheLastKeyAndCharacterAreKept) {
  const GameRunResult r = PlayWithInput(
      Game({Obj("a", {Ev(kStep, 0,
                         Say("keyboard_string + ' ' + string(keyboard_lastkey) + ' ' + keyboard_lastchar"))})},
           {Room("r", {At(0)})}),
      2, "0 text abc\n0 key vk_backspace\n0 text d\n1 key vk_backspace\n1 key vk_backspace\n1 key vk_backspace\n"
         "1 key vk_backspace\n1 key vk_shift\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Backspace on an empty string changes nothing but the last character.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"abd 8 d", " 16 \b"}));
}

TEST_F(InputRun, IoClearForgetsAHeldKey) {
  const GameRunResult r = PlayWithInput(
      Game({Obj("a", {Ev(kStep, 0, "if (keyboard_check(65)) { " + Say("'held'") + "io_clear(); }" +
                                       Say("string(keyboard_check(65)) + keyboard_string"))})},
           {Room("r", {At(0)})}),
      3, "0 key-down a\n0 text a\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"held", "0", "0", "0"}));
}

// A scripted joystick: pushed left it gives joystick 1's left event every step, its first button its button
// event; the game reads the stick as the events do.
TEST_F(InputRun, AScriptedJoystickMovesAnInstance) {
  const GameRunResult r = PlayWithInput(
      Game({Obj("a", {Ev(kMouse, 16, "x -= 4;"), Ev(kMouse, 21, "y -= 10;"),
                      Ev(kStep, 0, Say("string(x) + ',' + string(y) + ' ' + string(joystick_xpos(1))"))})},
           {Room("r", {At(0, 50, 50)})}),
      5, "1 joystick-plug 1 2 4 0 Pad\n2 joystick-axis 1 1 0\n4 joystick-axis 1 1 32768\n"
         "4 joystick-button-down 1 1\n5 joystick-button-up 1 1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // A centred stick reads a hair right of the middle: 32768 of 0..65535.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"50,50 0", "50,50 0.00", "46,50 -1", "42,50 -1", "42,40 0.00"}));
}

// A script that cannot be played as it stands is refused before the game starts, with the line at fault.
TEST_F(InputRun, AnUnplayableScriptIsAUsageErrorNamingItsLine) {
  const std::string game = Game({Obj("a", {Ev(kStep, 0, Say("'step'"))})}, {Room("r", {At(0)})});
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"1 key a\n2 key vk_nothing\n", "line 2: unknown key 'vk_nothing'"},
      {"1 key a\n9 key a\n3 key b\n7 key c\n", "line 2: step 9 is beyond the run of 5 steps"},
      {"1 mouse-move 4", "line 1: mouse-move takes two numbers"},
  };
  for (const auto& c : cases) {
    const GameRunResult r = PlayWithInput(game, 5, c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.script;
  }
}

// The close button as Escape is a press and a release of the key: it does not stay held.
TEST_F(InputRun, TheCloseButtonAsEscapePressesAndReleasesIt) {
  const GameRunResult r = PlayWithInput(
      Game({Obj("a", {Ev(kStep, 0, Say("string(keyboard_check(27)) + string(keyboard_check_pressed(27)) + "
                                        "string(keyboard_check_released(27)) + string(keyboard_lastkey)"))})},
           {Room("r", {At(0)})}, "\"settings\":{\"EscEndsGame\":false}"),
      3, "1 close\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"0000", "01127", "00027"}));
}

// The mouse through view 0, which shows room (100, 100)-(200, 200) in the port (50, 50)-(250, 250): window
// point (150, 150) is room point (150, 150), inside the instance's 20 by 20 box at (140, 140); window points
// (0, 0) and (10, 10), outside every port, go through the view as well: room points (75, 75) and (80, 80).
TEST_F(InputRun, MouseEventsFollowTheMouseThroughAnOffsetAndScaledView) {
  std::vector<uint32_t> pixels(20 * 20, 0xFFFF0000);
  ASSERT_TRUE(WriteBitmapFile((dir_ / "box.bmp").string(), CBitmap32(20, 20, std::move(pixels))));
  const std::vector<std::pair<int, std::string>> events = {
      {0, "left"},           {3, "no button"},           {4, "left press"},           {7, "left release"},
      {10, "enter"},         {11, "leave"},              {12, "global press"},        {13, "global release"},
      {50, "global left"},   {53, "global left press"},  {56, "global left release"}, {60, "wheel up"},
      {61, "wheel down"},    {1, "right"},
  };
  std::vector<std::string> evs;
  for (const auto& [number, name] : events) evs.push_back(Ev(kMouse, number, Say("'" + name + "'")));
  evs.push_back(Ev(kStep, 0, Say("'step ' + string(mouse_x) + ',' + string(mouse_y)")));
  const std::string views =
      "\"width\":400,\"height\":400,\"viewsEnabled\":true,\"views\":[{\"visible\":true,\"viewX\":100,\"viewY\":100,"
      "\"viewWidth\":100,\"viewHeight\":100,\"portX\":50,\"portY\":50,\"portWidth\":200,\"portHeight\":200}]";
  const GameRunResult r = PlayWithInput(
      Game({Obj("box", {Join(evs)}, "\"sprite\":0")}, {Room("r", {At(0, 140, 140)}, "", views)},
           "\"sprites\":[{\"name\":\"box\",\"frames\":[\"box.bmp\"],\"transparent\":false}]"),
      6, "1 mouse-move 150 150\n2 mouse-down left\n3 mouse-up left\n4 mouse-move 10 10\n5 wheel up\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out),
            (std::vector<std::string>{
                "step 75,75",
                "no button", "enter", "step 150,150",
                "left", "global left", "left press", "global press", "global left press", "step 150,150",
                "no button", "left release", "global release", "global left release", "step 150,150",
                "leave", "step 80,80",
                "wheel up", "step 80,80"}));
}

// A precise sprite whose lower left quarter is clear (alpha 0): the mouse on that quarter, inside the box, is not
// on the instance.
TEST_F(InputRun, APreciseSpritesTransparentPixelsAreNotUnderTheMouse) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) pixels.push_back(x < 10 && y >= 10 ? 0x00000000 : 0xFFFF0000);
  ASSERT_TRUE(WriteBitmapFile((dir_ / "ell.bmp").string(), CBitmap32(20, 20, std::move(pixels))));
  const GameRunResult r = PlayWithInput(
      Game({Obj("ell", {Ev(kMouse, 10, Say("'enter'")), Ev(kMouse, 11, Say("'leave'")), Ev(kStep, 0, Say("'step'"))},
                "\"sprite\":0")},
           {Room("r", {At(0, 100, 100)})},
           "\"sprites\":[{\"name\":\"ell\",\"frames\":[\"ell.bmp\"],\"transparent\":true,\"precise\":true}]"),
      4, "1 mouse-move 105 115\n2 mouse-move 115 105\n3 mouse-move 104 119\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"step", "step", "enter", "step", "leave", "step"}));
}

// Script positions are window positions, as a recording captures them: with two views side by side, the
// second at room x 76 and scaled to twice its size, each window point goes through the view whose port it is
// in.
TEST_F(InputRun, ScriptMousePositionsAreWindowPositionsThroughEveryView) {
  const std::string views =
      "\"width\":400,\"height\":200,\"viewsEnabled\":true,\"views\":["
      "{\"visible\":true,\"viewX\":0,\"viewY\":0,\"viewWidth\":100,\"viewHeight\":100,\"portX\":0,\"portY\":0,"
      "\"portWidth\":100,\"portHeight\":100},"
      "{\"visible\":true,\"viewX\":76,\"viewY\":10,\"viewWidth\":50,\"viewHeight\":50,\"portX\":100,\"portY\":0,"
      "\"portWidth\":100,\"portHeight\":100}]";
  const GameRunResult r = PlayWithInput(
      Game({Obj("o", {Ev(kStep, 0, Say("string(mouse_x) + ',' + string(mouse_y)"))})}, {Room("r", {At(0)}, "", views)}),
      3, "0 mouse-move 30 40\n1 mouse-move 150 60\n2 mouse-move 180 80\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"30,40", "101,40", "116,50"}));
}

}  // namespace
