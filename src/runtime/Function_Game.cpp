/*
 * Gives game code its keyboard, mouse and joystick functions, and registers them by name from one
 * table. Most keyboard and mouse functions read or change the shared input record that
 * InputState() returns. The check functions are templates over a pointer to a member, so one body
 * serves the down, pressed and released arrays. The functions that clear input first process
 * pending window messages, so that messages already due are handled before the flags are reset.
 * The joystick functions ask the platform for a report each call and give neutral values when
 * there is no device.
 */
#include "runtime/Function_Game.h"

#include <array>
#include <optional>
#include <span>
#include <string>

#include "platform/Joystick.h"
#include "platform/NumLock.h"
#include "platform/Platform.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"
#include "script/Code_Function.h"

namespace {

// Key codes 0 and 1 are not single keys in KeyboardCheck: 0 is true when no key flag is set, and 1
// is true when any is.
constexpr int kNoKey = 0, kAnyKey = 1;  // vk_nokey, vk_anykey
constexpr int kNumLockKey = 144;
// As button codes, -1 asks whether any button is set and 0 whether none is; real buttons are
// numbered from 1.
constexpr int kButtonAny = -1, kButtonNone = 0;  // mb_any, mb_none
constexpr int64_t kWaitPeriod = 50000;  // microseconds between looks at the input while waiting
constexpr int kCentreKey = 101;         // keypad 5: the stick centred, or no device

using KeyFlags = std::array<bool, kKeyCount> RInputState::*;
using ButtonFlags = std::array<bool, kMouseButtonCount + 1> RInputState::*;

// Keys 0 and 1 pass this check too, so only KeyboardCheck gives them their special meanings; the
// other functions treat them as ordinary indexes.
bool IsKey(int64_t key) { return key >= 0 && key < kKeyCount; }
// Buttons are 1-based, which is why the button arrays hold one more entry than kMouseButtonCount
// and entry 0 is never a button.
bool IsButton(int64_t button) { return button >= 1 && button <= kMouseButtonCount; }

// Game code sees truth as a real: 1.0 for true and 0.0 for false.
void SetTruth(RValue& result, bool truth) { result.SetReal(truth ? 1.0 : 0.0); }

bool AnySet(std::span<const bool> flags) {
  for (bool f : flags)
    if (f) return true;
  return false;
}

// Example on keyDown: key 0 gives 1 only when every flag is false, key 65 gives keyDown[65], and
// key -3 or kKeyCount gives 0 rather than reading out of range.
template <KeyFlags Flags>
void KeyboardCheck(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::array<bool, kKeyCount>& flags = InputState().*Flags;
  const int64_t key = IntegerArgument(args[0]);
  if (key == kNoKey) SetTruth(result, !AnySet(flags));
  else if (key == kAnyKey) SetTruth(result, AnySet(flags));
  else SetTruth(result, IsKey(key) && flags[key]);
}

// Reads rawDown rather than keyDown, with no special case for 0 and 1.
void KeyboardCheckDirect(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int64_t key = IntegerArgument(args[0]);
  SetTruth(result, IsKey(key) && InputState().rawDown[key]);
}

void KeyboardGetNumlock(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  SetTruth(result, NumLockOn());
}

// Toggling the lock also sends its key, as pressing it would.
void KeyboardSetNumlock(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Any real of 0.5 or more turns the lock on: 0.4 gives off and 0.5 gives on.
  const bool on = RealArgument(args[0]) >= 0.5;
  // When the lock is already in the asked state, returning here means no key press and release are
  // sent.
  if (NumLockOn() == on) return;
  SetNumLockOn(on);
  SimulateKey(kNumLockKey, true);
  SimulateKey(kNumLockKey, false);
}

// Down chooses whether a press or a release is simulated; keys out of range are ignored silently.
template <bool Down>
void KeyboardKey(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const int64_t key = IntegerArgument(args[0]);
  if (IsKey(key)) SimulateKey(static_cast<int>(key), Down);
}

void KeyboardSetMap(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const int64_t key = IntegerArgument(args[0]);
  if (IsKey(key)) InputState().keyMap[key] = Int32Argument(args[1]);
}

void KeyboardGetMap(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int64_t key = IntegerArgument(args[0]);
  // A key out of range comes back unchanged, as under the identity map: get_map(-5) gives -5.
  result.SetReal(static_cast<double>(IsKey(key) ? InputState().keyMap[key] : key));
}

void KeyboardUnsetMap(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  RInputState& input = InputState();
  // Restores the identity map, in which each key maps to itself.
  for (int k = 0; k < kKeyCount; ++k) input.keyMap[k] = k;
}

void KeyboardClear(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Handles pending messages before the flags are cleared, so any of them that set this key's
  // flags cannot set them again after the clear.
  ProcessWindowMessages();
  const int64_t key = IntegerArgument(args[0]);
  if (!IsKey(key)) return;
  RInputState& input = InputState();
  input.keyDown[key] = input.keyPressed[key] = input.keyReleased[key] = false;
}

template <ButtonFlags Flags>
void MouseCheckButton(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const auto& flags = InputState().*Flags;
  // The span skips entry 0, so "any" and "none" look only at buttons 1..kMouseButtonCount.
  const std::span<const bool> buttons(flags.begin() + 1, flags.end());
  const int64_t button = IntegerArgument(args[0]);
  if (button == kButtonAny) SetTruth(result, AnySet(buttons));
  else if (button == kButtonNone) SetTruth(result, !AnySet(buttons));
  else SetTruth(result, IsButton(button) && flags[button]);
}

void MouseClear(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  ProcessWindowMessages();
  const int64_t button = IntegerArgument(args[0]);
  if (!IsButton(button)) return;
  RInputState& input = InputState();
  input.buttonDown[button] = input.buttonPressed[button] = input.buttonReleased[button] = false;
}

// Messages are handled before ClearInput for the same reason as in KeyboardClear.
void IoClear(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  ProcessWindowMessages();
  ClearInput();
}

void IoHandle(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) { ProcessWindowMessages(); }

// Waits until the field, set to 0 first, is set again by a message. A room change or the end of the game
// asked for meanwhile (the close button's event, an error) ends the wait too: nothing else would. A window
// no person sends messages to (headless) ends it after one look at the messages already due, which would
// otherwise never be joined by another.
template <int RInputState::*Field>
void WaitFor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  RInputState& input = InputState();
  // Zeroing first means a key or button recorded before this call cannot end the wait immediately.
  input.*Field = 0;
  while (input.*Field == 0 && !RoomChangeRequested()) {
    // The sleep comes before the interactive test, so even a headless window waits one period.
    WaitMicroseconds(kWaitPeriod);
    if (!Platform().Window().Interactive()) break;
  }
}

// Joystick 2 is the second device; every other id the first.
std::optional<RJoystickReport> Joystick(const RValue& id) {
  return Platform().Joystick(IntegerArgument(id) == 2 ? 1 : 0);
}

void JoystickExists(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  SetTruth(result, Joystick(args[0]).has_value());
}

void JoystickName(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::optional<RJoystickReport> report = Joystick(args[0]);
  result = RValue(report ? report->name : std::string());
}

template <int RJoystickReport::*Count>
void JoystickCount(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::optional<RJoystickReport> report = Joystick(args[0]);
  // With no device, every count reads as 0.
  result.SetReal(report ? (*report).*Count : 0);
}

void JoystickHasPov(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::optional<RJoystickReport> report = Joystick(args[0]);
  SetTruth(result, report && report->hasPov);
}

// The keypad key laid out as the stick points: 103..105 top row, 100..102 middle, 97..99 bottom.
void JoystickDirection(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::optional<RJoystickReport> report = Joystick(args[0]);
  if (!report) {
    result.SetReal(kCentreKey);
    return;
  }
  // Raw positions run from 0 upward with the centre near 32767. Example: x 10000 and y 30000 give
  // row 100 and column 0, which is key 100; a centred stick gives 101, the same as kCentreKey for
  // a missing device.
  const int x = report->position[0], y = report->position[1];
  const int row = y <= 19999 ? 103 : (y < 44001 ? 100 : 97);
  const int column = x < 20000 ? 0 : (x > 44000 ? 2 : 1);
  result.SetReal(row + column);
}

void JoystickCheckButton(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::optional<RJoystickReport> report = Joystick(args[0]);
  const int64_t button = IntegerArgument(args[1]);
  // Button n is bit n-1 of buttonsDown, so button 3 tests bit 2; numbers below 1 or above
  // kJoystickButtonLimit give false without shifting.
  SetTruth(result, report && button >= 1 && button <= kJoystickButtonLimit &&
                       ((report->buttonsDown >> (button - 1)) & 1u) != 0);
}

template <int Axis>
void JoystickPosition(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::optional<RJoystickReport> report = Joystick(args[0]);
  // Maps the raw range onto about -1..1: a raw 0 gives -1, 32767 gives 0 and 65534 gives 1. A
  // missing device gives 0.
  result.SetReal(report ? report->position[Axis] / 32767.0 - 1 : 0.0);
}

void JoystickPov(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::optional<RJoystickReport> report = Joystick(args[0]);
  // The POV is in hundredths of a degree: 9000 gives 90. A value above 36000 counts as centred and
  // gives -1, as a missing device does.
  const bool centred = !report || report->pov / 100.0 > 360;
  result.SetReal(centred ? -1.0 : report->pov / 100.0);
}

// Each entry pairs a game-code name with its handler and a count that matches how many arguments
// the handler reads.
constexpr FunctionDefinition kGameInputFunctions[] = {
    {"keyboard_check", KeyboardCheck<&RInputState::keyDown>, 1},
    {"keyboard_check_pressed", KeyboardCheck<&RInputState::keyPressed>, 1},
    {"keyboard_check_released", KeyboardCheck<&RInputState::keyReleased>, 1},
    {"keyboard_check_direct", KeyboardCheckDirect, 1},
    {"keyboard_get_numlock", KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", KeyboardSetNumlock, 1},
    {"keyboard_key_press", KeyboardKey<true>, 1},
    {"keyboard_key_release", KeyboardKey<false>, 1},
    {"keyboard_set_map", KeyboardSetMap, 2},
    {"keyboard_get_map", KeyboardGetMap, 1},
    {"keyboard_unset_map", KeyboardUnsetMap, 0},
    {"keyboard_clear", KeyboardClear, 1},
    {"mouse_check_button", MouseCheckButton<&RInputState::buttonDown>, 1},
    {"mouse_check_button_pressed", MouseCheckButton<&RInputState::buttonPressed>, 1},
    {"mouse_check_button_released", MouseCheckButton<&RInputState::buttonReleased>, 1},
    {"mouse_clear", MouseClear, 1},
    {"io_clear", IoClear, 0},
    {"io_handle", IoHandle, 0},
    {"keyboard_wait", WaitFor<&RInputState::lastKey>, 0},
    {"mouse_wait", WaitFor<&RInputState::lastButton>, 0},
    {"joystick_exists", JoystickExists, 1},
    {"joystick_name", JoystickName, 1},
    {"joystick_axes", JoystickCount<&RJoystickReport::axes>, 1},
    {"joystick_buttons", JoystickCount<&RJoystickReport::buttons>, 1},
    {"joystick_has_pov", JoystickHasPov, 1},
    {"joystick_direction", JoystickDirection, 1},
    {"joystick_check_button", JoystickCheckButton, 2},
    {"joystick_xpos", JoystickPosition<0>, 1},
    {"joystick_ypos", JoystickPosition<1>, 1},
    {"joystick_zpos", JoystickPosition<2>, 1},
    {"joystick_rpos", JoystickPosition<3>, 1},
    {"joystick_upos", JoystickPosition<4>, 1},
    {"joystick_vpos", JoystickPosition<5>, 1},
    {"joystick_pov", JoystickPov, 1},
};

}  // namespace

// Hands the whole table to the function registry at once.
void RegisterGameInputFunctions() { RegisterFunctions(kGameInputFunctions); }
