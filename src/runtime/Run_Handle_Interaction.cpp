/*
 * Keeps the runner's input state (keys, typed text, mouse buttons, wheel, queued simulated keys)
 * and turns it into the keyboard, mouse and joystick event passes of a step. Window events reach
 * InputIntake, which hands each one to the latest modal view's sink or, when none is open, to the
 * game's handler, which updates the state through KeyDown, KeyUp, CharTyped, MouseDown and
 * MouseUp. PumpInput delivers queued simulated keys before the window's events. The Run*Events
 * functions read that state, and ClearInputEdges resets the pressed and released edges and the
 * wheel. The passes check for a room change between steps and stop once one is asked for.
 */
#include "runtime/Run_Handle_Interaction.h"

#include <algorithm>
#include <iterator>

#include "graphics/Graphics_Window.h"
#include "platform/Platform.h"
#include "resources/Object_Class.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Handle_Collision.h"
#include "runtime/Run_Main.h"
#include "base/Support_Reset.h"

namespace {

// After a keyboard pass, the no-key subtype is dispatched when no scanned key was set, and the
// any-key subtype otherwise.
constexpr int kNoKey = 0;   // vk_nokey
constexpr int kAnyKey = 1;  // vk_anykey
// KeyPass starts here, so codes below 8, including the no-key and any-key codes, never get an
// event of their own.
constexpr int kFirstScannedKey = 8;
// Simulated keys beyond this many waiting are dropped: a loop pressing keys without processing messages
// must not grow the queue without bound.
constexpr size_t kSimulatedKeyLimit = 1024;

// Mouse event subtypes.
constexpr int32_t kMouseNoButton = 3;
// Buttons are numbered 1 to 3, so a right press is 3 + 2 = 5 and a right release is 6 + 2 = 8;
// held buttons use b - 1, giving 0 to 2, with 3 when none is held.
constexpr int32_t kMousePressBase = 3;     // + button: left, right, middle press
constexpr int32_t kMouseReleaseBase = 6;   // + button
constexpr int32_t kMouseEnter = 10, kMouseLeave = 11;
constexpr int32_t kMouseGlobalPress = 12, kMouseGlobalRelease = 13;
constexpr int32_t kMouseGlobalButtonBase = 49;   // + button
constexpr int32_t kMouseGlobalPressBase = 52;    // + button
constexpr int32_t kMouseGlobalReleaseBase = 55;  // + button
constexpr int32_t kMouseWheelUp = 60, kMouseWheelDown = 61;

// Joystick event subtypes of joysticks 1 and 2: left, right, up, down from the direction base, buttons 1 to 8
// from the button base.
struct RJoystickEvents {
  int32_t direction, button;
};
// Joystick 1 dispatches directions 16 to 19 and buttons 21 to 28; joystick 2 dispatches directions
// 31 to 34 and buttons 36 to 43.
constexpr RJoystickEvents kJoystickEvents[] = {{16, 21}, {31, 36}};
constexpr int kJoystickEventButtons = 8;
// A stick position below 20000 counts as left or up and one above 44000 as right or down; values
// between them dispatch nothing.
constexpr int kStickLow = 20000, kStickHigh = 44000;

// Checked before indexing the flag arrays, both on the raw code and again on its mapped code.
bool IsKey(int key) { return key >= 0 && key < kKeyCount; }
bool IsButton(int button) { return button >= 1 && button <= kMouseButtonCount; }

// One keyboard pass over a flag set: the event of every scanned key that is set, then the no-key or the
// any-key event.
void KeyPass(int32_t type, const std::array<bool, kKeyCount>& first, const std::array<bool, kKeyCount>* second) {
  bool any = false;
  for (int key = kFirstScannedKey; key < kKeyCount; ++key) {
    if (!first[key] && !(second != nullptr && (*second)[key])) continue;
    any = true;
    DispatchPass(type, key);
  }
  DispatchPass(type, any ? kAnyKey : kNoKey);
}

// A DispatchPass of a mouse event that performs it only for the instances `applies` picks.
template <typename Applies>
void InstancePass(int32_t subtype, Applies applies) {
  // Walks each object with this mouse subtype, then that object's counted instances, and performs
  // the event only on those the predicate picks.
  ForEachListed(EventList(kEventMouse, subtype), [&](int32_t object) {
    ForEachCountedInstance(CRoomInstances::Table::Exact, object, [&](CInstance* instance) {
      if (applies(*instance)) PerformEvent(instance, instance, kEventMouse, subtype);
      return !RoomChangeRequested();
    });
    return !RoomChangeRequested();
  });
}

void UnderMousePass(int32_t subtype) {
  const RInputState& input = InputState();
  InstancePass(subtype, [&](const CInstance& i) { return PointInInstance(i, true, input.mouseX, input.mouseY); });
}

void JoystickPass(const RJoystickEvents& events, const RJoystickReport& report) {
  const int x = report.position[0], y = report.position[1];
  // Ordered left, right, up, down, to match the offsets from the direction base.
  const bool directions[] = {x < kStickLow, x > kStickHigh, y < kStickLow, y > kStickHigh};
  for (int32_t d = 0; d < 4 && !RoomChangeRequested(); ++d)
    if (directions[d]) DispatchPass(kEventMouse, events.direction + d);
  for (int32_t b = 0; b < kJoystickEventButtons && !RoomChangeRequested(); ++b)
    if ((report.buttonsDown >> b) & 1u) DispatchPass(kEventMouse, events.button + b);
}

// Order: held buttons (under the mouse, then global), the no-button event when none is held, then
// presses, then releases; the global press and release events fire once per button.
void ButtonPasses() {
  const RInputState& input = InputState();
  bool any = false;
  for (int b = 1; b <= kMouseButtonCount && !RoomChangeRequested(); ++b) {
    // A button pressed and released within one step still counts as held here.
    if (!input.buttonDown[b] && !input.buttonPressed[b]) continue;
    any = true;
    UnderMousePass(b - 1);
    DispatchPass(kEventMouse, kMouseGlobalButtonBase + b);
  }
  if (!any) UnderMousePass(kMouseNoButton);
  for (int b = 1; b <= kMouseButtonCount && !RoomChangeRequested(); ++b) {
    if (!input.buttonPressed[b]) continue;
    UnderMousePass(kMousePressBase + b);
    DispatchPass(kEventMouse, kMouseGlobalPress);
    DispatchPass(kEventMouse, kMouseGlobalPressBase + b);
  }
  for (int b = 1; b <= kMouseButtonCount && !RoomChangeRequested(); ++b) {
    if (!input.buttonReleased[b]) continue;
    UnderMousePass(kMouseReleaseBase + b);
    DispatchPass(kEventMouse, kMouseGlobalRelease);
    DispatchPass(kEventMouse, kMouseGlobalReleaseBase + b);
  }
}

void EnterLeavePasses() {
  const RInputState& input = InputState();
  auto now = [&](const CInstance& i) { return PointInInstance(i, true, input.mouseX, input.mouseY); };
  auto before = [&](const CInstance& i) {
    return PointInInstance(i, true, input.previousMouseX, input.previousMouseY);
  };
  // Compares the precise test at the previous and current mouse positions: under now but not
  // before is an enter, the reverse is a leave.
  InstancePass(kMouseEnter, [&](const CInstance& i) { return now(i) && !before(i); });
  if (RoomChangeRequested()) return;
  InstancePass(kMouseLeave, [&](const CInstance& i) { return before(i) && !now(i); });
}

}  // namespace

RInputState::RInputState() {
  // By default every key maps to itself.
  for (int k = 0; k < kKeyCount; ++k) keyMap[k] = k;
}

RInputState& InputState() {
  static CRunnerState<RInputState> state;
  return *state;
}

void KeyDown(int key) {
  RInputState& input = InputState();
  if (!IsKey(key)) return;
  // The raw flag follows the physical code; the logical flags follow the mapped one, so with
  // keyMap[65] = 66, pressing 65 sets rawDown[65] and keyDown[66].
  input.rawDown[key] = true;
  key = input.keyMap[key];
  if (!IsKey(key)) return;
  input.lastKey = key;
  input.key = key;
  // An auto-repeated key-down does not repeat the pressed edge.
  if (!input.keyDown[key]) input.keyPressed[key] = true;
  input.keyDown[key] = true;
}

void KeyUp(int key) {
  RInputState& input = InputState();
  if (!IsKey(key)) return;
  input.rawDown[key] = false;
  key = input.keyMap[key];
  if (!IsKey(key)) return;
  // Only releasing the current key clears it: hold A, then B (key is B), release A, and key stays
  // B.
  if (key == input.key) input.key = 0;
  input.keyDown[key] = false;
  input.keyReleased[key] = true;
}

void CharTyped(unsigned char c) {
  RInputState& input = InputState();
  input.lastChar = static_cast<char>(c);
  // Trimming comes before appending, so the string holds at most the limit plus one character.
  if (input.typed.size() > kKeyboardStringLimit) input.typed.erase(0, input.typed.size() - kKeyboardStringLimit);
  // A backspace removes the last character, and other codes below 32 add nothing.
  if (c == 8) {
    if (!input.typed.empty()) input.typed.pop_back();
  } else if (c >= 32) {
    input.typed += static_cast<char>(c);
  }
}

void MouseDown(int button) {
  RInputState& input = InputState();
  if (!IsButton(button)) return;
  input.lastButton = input.button = button;
  input.buttonDown[button] = true;
  input.buttonPressed[button] = true;
}

void MouseUp(int button) {
  RInputState& input = InputState();
  if (!IsButton(button)) return;
  // Any release clears the current button, whichever button it was.
  input.button = 0;
  input.buttonDown[button] = false;
  input.buttonReleased[button] = true;
}

// Leaves rawDown, the key map, the mouse positions and the simulated-key queue untouched.
void ClearInput() {
  RInputState& input = InputState();
  input.lastKey = input.key = 0;
  input.lastChar = 0;
  input.keyDown.fill(false);
  input.keyPressed.fill(false);
  input.keyReleased.fill(false);
  input.typed.clear();
  input.lastButton = input.button = 0;
  input.buttonDown.fill(false);
  input.buttonPressed.fill(false);
  input.buttonReleased.fill(false);
  input.wheelUp = input.wheelDown = false;
}

void ClearInputEdges() {
  RInputState& input = InputState();
  input.keyPressed.fill(false);
  input.keyReleased.fill(false);
  input.buttonPressed.fill(false);
  input.buttonReleased.fill(false);
  input.wheelUp = input.wheelDown = false;
}

void RunKeyboardEvents() {
  const RInputState& input = InputState();
  // A key pressed and released between two steps still counts as held for the keyboard events.
  KeyPass(kEventKeyboard, input.keyDown, &input.keyPressed);
  if (RoomChangeRequested()) return;
  KeyPass(kEventKeyPress, input.keyPressed, nullptr);
  if (RoomChangeRequested()) return;
  KeyPass(kEventKeyRelease, input.keyReleased, nullptr);
}

void RunJoystickEvents() {
  // The platform's joysticks 0 and 1 feed the two event ranges; a joystick without a report is
  // skipped.
  for (int j = 0; j < 2 && !RoomChangeRequested(); ++j)
    if (std::optional<RJoystickReport> report = Platform().Joystick(j)) JoystickPass(kJoystickEvents[j], *report);
}

void RunMouseEvents() {
  RInputState& input = InputState();
  // Saved before the new position is read, because EnterLeavePasses compares the two.
  input.previousMouseX = input.mouseX;
  input.previousMouseY = input.mouseY;
  const RPoint mouse = MouseRoomPosition();
  input.mouseX = mouse.x;
  input.mouseY = mouse.y;
  ButtonPasses();
  if (RoomChangeRequested()) return;
  EnterLeavePasses();
  if (RoomChangeRequested()) return;
  if (input.wheelUp) DispatchPass(kEventMouse, kMouseWheelUp);
  if (RoomChangeRequested()) return;
  if (input.wheelDown) DispatchPass(kEventMouse, kMouseWheelDown);
}

void SimulateKey(int key, bool down) {
  RInputState& input = InputState();
  // Queued keys wait until the next PumpInput delivers them.
  if (input.simulatedKeys.size() < kSimulatedKeyLimit) input.simulatedKeys.emplace_back(key, down);
}

void DeliverSimulatedKeys() {
  // The queue is taken whole and left empty, so each queued key is delivered exactly once.
  const std::vector<std::pair<int, bool>> keys = std::exchange(InputState().simulatedKeys, {});
  for (const auto& [key, down] : keys) down ? KeyDown(key) : KeyUp(key);
}

namespace {

// The game's own handling of the window's events. The window keeps the mouse position; the mouse pass and
// mouse_x read it through the views.
class CGameInput final : public InputSink {
 public:
  void Take(const InputEvent& event) override {
    switch (event.kind) {
      case InputKind::KeyDown: KeyDown(event.code); break;
      case InputKind::KeyUp: KeyUp(event.code); break;
      case InputKind::Char: CharTyped(static_cast<unsigned char>(event.code)); break;
      case InputKind::MouseDown: MouseDown(event.code); break;
      case InputKind::MouseUp: MouseUp(event.code); break;
      // A nonzero code is the wheel moving up, and zero is the wheel moving down.
      case InputKind::Wheel: (event.code != 0 ? InputState().wheelUp : InputState().wheelDown) = true; break;
      case InputKind::Close: CloseButton(); break;
      default: break;
    }
  }
};

// The sinks of the modal views holding the input, the last taken last.
std::vector<InputSink*>& ModalSinks() {
  static CRunnerState<std::vector<InputSink*>> sinks;
  return *sinks;
}

// Every event to whatever holds the input at the moment it arrives.
class CInputIntake final : public InputSink {
 public:
  // The target is chosen for each event, so a view opened during a pump receives the events that
  // follow it.
  void Take(const InputEvent& event) override {
    static CGameInput game;
    const std::vector<InputSink*>& modal = ModalSinks();
    (modal.empty() ? game : *modal.back()).Take(event);
  }
};

}  // namespace

InputSink& InputIntake() {
  static CInputIntake intake;
  return intake;
}

void PumpInput() {
  DeliverSimulatedKeys();
  if (InputRecorder* recorder = Platform().Recorder()) {
    RecordingInputSink recording(InputIntake(), *recorder);
    Platform().Window().PumpEvents(recording);
  } else {
    Platform().Window().PumpEvents(InputIntake());
  }
}

// The view holds the input from construction until Close.
CModalInput::CModalInput(InputSink& sink) : sink_(&sink) { ModalSinks().push_back(sink_); }

// A view closed out of turn (one opened after it is still open) lets go of its own hold only.
void CModalInput::Close() {
  if (sink_ == nullptr) return;
  std::vector<InputSink*>& sinks = ModalSinks();
  // Searching from the back removes this sink's latest hold: with [A, B, A], closing A removes the
  // last entry, and std::next(it).base() is that same element.
  if (auto it = std::find(sinks.rbegin(), sinks.rend(), sink_); it != sinks.rend()) sinks.erase(std::next(it).base());
  // With the pointer cleared, a second Close does nothing.
  sink_ = nullptr;
}
