// The keyboard, mouse and joystick functions on the input state, and the joystick events of a step driven by
// a virtual joystick.
#include <SDL.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "platform/InputRecording.h"
#include "platform/Platform.h"
#include "runtime/Event_Main.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"
#include "support/RecordingSink.h"
#include "support/TextFile.h"

namespace {

using gameworld::GameWorld;
using Lines = std::vector<std::string>;

// Fixture for the input built-ins, which adds a numeric shortcut and direct access to the input
// state on top of GameWorld's per-test reset and recorded errors.
class InputFunctions : public GameWorld {
 protected:
  // Calls the built-in with no self and keeps only the real part; Call itself already fails the
  // test for an unregistered name or a wrong argument count.
  static double Real(std::string_view name, const std::vector<RValue>& args) { return Call(name, args).real; }
  // Bound once when the fixture is built, so the tests can check fields such as lastKey, button
  // and simulatedKeys right after a call.
  RInputState& input = InputState();
};

// kNoKey and kAnyKey are the key arguments the checks treat as no key and any key, and kMbAny and
// kMbNone are the same for buttons.
constexpr double kNoKey = 0, kAnyKey = 1, kLeft = 37, kMbAny = -1, kMbNone = 0;

// With no key events yet, the no-key check holds and the any-key check does not.
TEST_F(InputFunctions, KeyChecksReadTheirFlagsWithNoKeyAndAnyKey) {
  EXPECT_EQ(Real("keyboard_check", {kNoKey}), 1);
  EXPECT_EQ(Real("keyboard_check", {kAnyKey}), 0);
  // No edges are cleared between these calls, so A is pressed and released within the same step
  // while B is pressed and still held.
  KeyDown('A');
  KeyUp('A');
  KeyDown('B');
  // Fractional keys are rounded: 65.6 reads as 66, which is 'B', still held, so the result is 1.
  // Keys outside the table, such as 256, -3 and 999, read 0.
  const struct {
    const char* function;
    double key, result;
  } cases[] = {
      {"keyboard_check", 'B', 1},          {"keyboard_check", 'A', 0},           {"keyboard_check", kAnyKey, 1},
      {"keyboard_check", kNoKey, 0},       {"keyboard_check_pressed", 'A', 1},   {"keyboard_check_pressed", 'B', 1},
      {"keyboard_check_released", 'A', 1}, {"keyboard_check_released", 'B', 0}, {"keyboard_check_released", kAnyKey, 1},
      {"keyboard_check", 65.6, 1},         {"keyboard_check", 256, 0},          {"keyboard_check", -3, 0},
      {"keyboard_check_direct", 'B', 1},   {"keyboard_check_direct", 999, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(c.function, {c.key}), c.result) << c.function << " " << c.key;
  // Once the pressed and released flags are cleared, nothing counts as pressed, and the released
  // check for no key holds because no key was released.
  ClearInputEdges();
  EXPECT_EQ(Real("keyboard_check_pressed", {kAnyKey}), 0);
  EXPECT_EQ(Real("keyboard_check_released", {kNoKey}), 1);
}

// The map changes a key when its message arrives: key 37 is stored as 65, so the mapped check sees
// 'A' and not 37. The direct check reads the key as it came in. An out-of-range index like 300 is
// ignored and maps to itself.
TEST_F(InputFunctions, TheKeyMapChangesKeysAsTheyArriveButNotTheDirectState) {
  Call("keyboard_set_map", {kLeft, 65});
  Call("keyboard_set_map", {300, 65});  // out of range: nothing
  EXPECT_EQ(Real("keyboard_get_map", {kLeft}), 65);
  EXPECT_EQ(Real("keyboard_get_map", {300}), 300);
  KeyDown(37);
  EXPECT_EQ(Real("keyboard_check", {kLeft}), 0);
  EXPECT_EQ(Real("keyboard_check", {'A'}), 1);
  EXPECT_EQ(Real("keyboard_check_direct", {kLeft}), 1);
  EXPECT_EQ(Real("keyboard_check_direct", {'A'}), 0);
  Call("keyboard_unset_map", {});
  EXPECT_EQ(Real("keyboard_get_map", {kLeft}), kLeft);
}

// Simulated keys come with the next messages processed, never at once.
TEST_F(InputFunctions, SimulatedKeysArriveWithTheNextMessages) {
  // A simulated press is only queued, so the check stays 0 until io_handle processes messages.
  // After that it counts as pressed and becomes lastKey.
  Call("keyboard_key_press", {'Q'});
  EXPECT_EQ(Real("keyboard_check", {'Q'}), 0);
  Call("io_handle", {});
  EXPECT_EQ(Real("keyboard_check_pressed", {'Q'}), 1);
  EXPECT_EQ(input.lastKey, 'Q');
  Call("keyboard_key_release", {'Q'});
  Call("keyboard_key_release", {1000});  // not a key: never queued
  Call("io_handle", {});
  EXPECT_EQ(Real("keyboard_check", {'Q'}), 0);
  EXPECT_EQ(Real("keyboard_check_released", {'Q'}), 1);
  EXPECT_TRUE(input.simulatedKeys.empty());
  // A loop that presses without processing messages keeps a bounded queue.
  for (int i = 0; i < 5000; ++i) Call("keyboard_key_press", {'Z'});
  EXPECT_LE(input.simulatedKeys.size(), 1024u);
}

// A and B held, a character typed, and buttons 1 and 2 down; the clears of -1 and of button 4 must
// leave B and button 2 untouched.
TEST_F(InputFunctions, ClearsForgetTheirKeyOrButtonOrEverything) {
  KeyDown('A');
  KeyDown('B');
  CharTyped('x');
  MouseDown(1);
  MouseDown(2);
  Call("keyboard_clear", {'A'});
  Call("keyboard_clear", {-1});
  EXPECT_EQ(Real("keyboard_check", {'A'}), 0);
  EXPECT_EQ(Real("keyboard_check_pressed", {'A'}), 0);
  EXPECT_EQ(Real("keyboard_check", {'B'}), 1);
  Call("mouse_clear", {1});
  Call("mouse_clear", {4});
  EXPECT_EQ(Real("mouse_check_button", {1}), 0);
  EXPECT_EQ(Real("mouse_check_button_pressed", {1}), 0);
  EXPECT_EQ(Real("mouse_check_button", {2}), 1);
  // io_clear resets everything: no key is held, the none-button check reads 1, and the typed text,
  // last key and last button are emptied.
  Call("io_clear", {});
  EXPECT_EQ(Real("keyboard_check", {kAnyKey}), 0);
  EXPECT_EQ(Real("mouse_check_button", {kMbNone}), 1);
  EXPECT_EQ(input.typed, "");
  EXPECT_EQ(input.lastKey, 0);
  EXPECT_EQ(input.lastButton, 0);
}

// Button 1 is held, and button 3 is pressed and released in the same step. 0.6 rounds to button 1,
// while 4 and -2 read 0.
TEST_F(InputFunctions, ButtonChecksReadTheirFlagsWithAnyAndNone) {
  MouseDown(1);
  MouseDown(3);
  MouseUp(3);
  const struct {
    const char* function;
    double button, result;
  } cases[] = {
      {"mouse_check_button", kMbAny, 1},          {"mouse_check_button", kMbNone, 0},
      {"mouse_check_button", 1, 1},               {"mouse_check_button", 3, 0},
      {"mouse_check_button", 4, 0},               {"mouse_check_button", -2, 0},
      {"mouse_check_button_pressed", 3, 1},       {"mouse_check_button_released", 3, 1},
      {"mouse_check_button_released", 1, 0},      {"mouse_check_button_released", kMbAny, 1},
      {"mouse_check_button_pressed", kMbNone, 0}, {"mouse_check_button", 0.6, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(c.function, {c.button}), c.result) << c.function << " " << c.button;
  EXPECT_EQ(input.button, 0) << "the button that went up leaves no button held";
}

// keyboard_wait ends with the first key that arrives after it began, not one held before.
TEST_F(InputFunctions, WaitsWaitForANewKeyOrClickUnlessTheGameIsEnding) {
  // A is already down before the wait starts, so only the queued C, handled during the wait, can
  // end it.
  KeyDown('A');
  Call("keyboard_key_press", {'C'});
  Call("keyboard_wait", {});
  EXPECT_EQ(input.lastKey, 'C');
  // A game asked to end stops waiting for a click that may never come.
  GameFlow().roomChangeRequest = kRequestEndGame;
  MouseDown(1);
  Call("mouse_wait", {});
  EXPECT_EQ(input.lastButton, 0);
}

// A virtual joystick: 6 axes, 10 buttons, a hat.
class VirtualJoystick : public InputFunctions {
 protected:
  // Runs after the base setup; the ASSERTs stop the test if SDL cannot start the joystick
  // subsystem, attach the device or open it.
  void SetUp() override {
    InputFunctions::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 10, 1);
    ASSERT_GE(device, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
  }
  // Runs in reverse order of SetUp, and the guards skip close and detach when a test has already
  // done them itself (see ARecordedJoystickPlaysBackAsTheSameReports).
  void TearDown() override {
    if (joystick != nullptr) SDL_JoystickClose(joystick);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    InputFunctions::TearDown();
  }
  // -1 means no virtual device is attached.
  int device = -1;
  SDL_Joystick* joystick = nullptr;
};

// Axis 0 is at its minimum, axis 1 at its maximum, SDL button 2 is down and the hat points right.
// The positions follow (raw + 32768) / 32767 - 1: -32768 gives -1, 32767 gives 65535/32767 - 1,
// and the untouched axis 2 at 0 gives 32768/32767 - 1. Joystick 2 does not exist and reads neutral
// values.
TEST_F(VirtualJoystick, FunctionsReadTheDeviceAndNeutralValuesForAMissingOne) {
  SDL_JoystickSetVirtualAxis(joystick, 0, -32768);
  SDL_JoystickSetVirtualAxis(joystick, 1, 32767);
  SDL_JoystickSetVirtualButton(joystick, 2, 1);
  SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHT);
  const struct {
    const char* function;
    double id, result;
  } cases[] = {
      {"joystick_exists", 1, 1},    {"joystick_exists", 2, 0},     {"joystick_exists", 7, 1},
      {"joystick_axes", 1, 6},      {"joystick_axes", 2, 0},       {"joystick_buttons", 1, 10},
      {"joystick_has_pov", 1, 1},   {"joystick_has_pov", 2, 0},    {"joystick_xpos", 1, -1},
      {"joystick_ypos", 1, 65535 / 32767.0 - 1}, {"joystick_zpos", 1, 32768 / 32767.0 - 1},
      {"joystick_xpos", 2, 0},      {"joystick_direction", 1, 97}, {"joystick_direction", 2, 101},
      {"joystick_pov", 1, 90},      {"joystick_pov", 2, -1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Real(c.function, {c.id}), c.result) << c.function << " " << c.id;
  // Button numbers start at 1, so button 3 is SDL index 2; button 33 is beyond the device's 10 and
  // reads 0.
  EXPECT_EQ(Real("joystick_check_button", {1, 3}), 1);
  EXPECT_EQ(Real("joystick_check_button", {1, 1}), 0);
  EXPECT_EQ(Real("joystick_check_button", {1, 33}), 0);
  EXPECT_EQ(Real("joystick_check_button", {2, 3}), 0);
  EXPECT_FALSE(Call("joystick_name", {1}).string.empty());
  EXPECT_EQ(Call("joystick_name", {2}).string, "");
  // The machine's joystick is looked at once for each input position: the change shows from the next point.
  SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_CENTERED);
  EXPECT_EQ(Real("joystick_pov", {1}), 90);
  Platform().Points().Begin();
  EXPECT_EQ(Real("joystick_pov", {1}), -1);
}

// Per the comments, events 16, 17, 19 and 23 are left, right, down and button 3 of joystick one;
// event 33 traces joystick two.
TEST_F(VirtualJoystick, TheStickAndButtonsGiveJoystickOneEvents) {
  const int32_t player = AddObject();
  On(player, kEventMouse, 16, "x -= 4");  // left
  On(player, kEventMouse, 17, "x += 4");  // right
  On(player, kEventMouse, 19, "y += 4");  // down
  On(player, kEventMouse, 23, "y -= 100");  // button 3
  Traced(player, kEventMouse, 33, "joystick 2 up");
  const int32_t room = AddRoom();
  Place(room, player, 50, 50);
  SetRoomOrder({room});
  BuildEventLists();
  RoomStart(room, true);
  CInstance* instance = LiveInstances().at(0);
  RunJoystickEvents();
  EXPECT_EQ(instance->x, 50) << "a centred stick gives no event";
  // Stick fully left and down: x goes 50→46 and y goes 50→54.
  SDL_JoystickSetVirtualAxis(joystick, 0, -32768);
  SDL_JoystickSetVirtualAxis(joystick, 1, 32767);
  Platform().Points().Begin();
  RunJoystickEvents();
  EXPECT_EQ(instance->x, 46);
  EXPECT_EQ(instance->y, 54);
  // Stick right, y centred and button 3 down: x goes 46→50 and y goes 54-100 = -46.
  SDL_JoystickSetVirtualAxis(joystick, 0, 32767);
  SDL_JoystickSetVirtualAxis(joystick, 1, 0);
  SDL_JoystickSetVirtualButton(joystick, 2, 1);
  Platform().Points().Begin();
  RunJoystickEvents();
  EXPECT_EQ(instance->x, 50);
  EXPECT_EQ(instance->y, -46);
  EXPECT_TRUE(gameworld::Trace().empty()) << "no second joystick";
}

// A recorded session writes what changed of a joystick at the step it was seen; played, the script gives
// the same reports at those steps, and its joysticks are the only ones the game sees.
TEST_F(VirtualJoystick, ARecordedJoystickPlaysBackAsTheSameReports) {
  // step is the recorder's input position, and see() reads joystick 0, reports it and advances
  // step, giving five observations at steps 0 to 4.
  int64_t step = 0;
  const std::string path = ::testing::TempDir() + "recorded_joystick.txt";
  auto recorder = InputRecorder::Create(path, [&] { return RInputPosition{step, 1}; });
  ASSERT_NE(recorder, nullptr);
  std::vector<std::optional<RJoystickReport>> seen;
  auto see = [&] {
    seen.push_back(ReadJoystick(0));
    recorder->SeeJoystick(0, seen.back());
    ++step;
  };
  see();
  SDL_JoystickSetVirtualAxis(joystick, 0, -32768);
  SDL_JoystickSetVirtualAxis(joystick, 5, 1000);
  SDL_JoystickSetVirtualButton(joystick, 9, 1);
  SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_LEFTDOWN);
  // Step 1 records the changes and step 2 repeats the same state, so the file must hold no line
  // for step 2.
  see();
  see();
  SDL_JoystickSetVirtualAxis(joystick, 0, 0);
  SDL_JoystickSetVirtualButton(joystick, 9, 0);
  SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_CENTERED);
  see();
  // The device is closed and detached, and device and joystick are reset so TearDown skips them;
  // step 4 sees no joystick.
  SDL_JoystickClose(joystick);
  joystick = nullptr;
  SDL_JoystickDetachVirtual(device);
  device = -1;
  see();
  // Ends the recording before the file is read back.
  recorder.reset();

  const std::string recorded = ReadWholeFile(path);
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(recorded, nullptr, error)) << error << "\n" << recorded;
  EXPECT_EQ(recorded.find("\n2 "), std::string::npos) << "nothing changed at step 2\n" << recorded;
  RecordingSink sink;
  // Replaying each step in turn must give back exactly the report seen at that step.
  for (size_t at = 0; at < seen.size(); ++at) {
    script.Deliver({static_cast<int64_t>(at), 1}, sink);
    EXPECT_EQ(script.Joystick(0), seen[at]) << "step " << at << "\n" << recorded;
  }

  // Played by the runner, the joystick functions read the script's joystick, not the machine's.
  ASSERT_EQ(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0), 0) << SDL_GetError();
  auto played = std::make_unique<InputScript>();
  ASSERT_TRUE(played->Parse("0 joystick-plug 1 2 4 0 Scripted\n0 joystick-axis 1 1 0\n", nullptr, error));
  RPlatformSetup setup;
  setup.script = std::move(played);
  setup.stepsDone = [] { return int64_t{0}; };
  InstallPlatform(MakeHeadlessPlatform(std::move(setup)));
  // A new input position makes the headless platform read the script's joystick, named "Scripted",
  // and the script has no second joystick.
  Platform().Points().Begin();
  EXPECT_EQ(Call("joystick_name", {1}).string, "Scripted");
  EXPECT_EQ(Real("joystick_xpos", {1}), -1);
  EXPECT_EQ(Real("joystick_exists", {2}), 0);
  // Removes the machine joystick attached above, which took index 0 after the first device was
  // detached.
  SDL_JoystickDetachVirtual(0);
}

}  // namespace
