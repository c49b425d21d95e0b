#include "runtime/Run_Handle_Interaction.h"

#include "resources/Object_Class.h"
#include "runtime/Event_Main.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Main.h"
#include "startup/Support_Reset.h"

namespace {

constexpr int kNoKey = 0;   // vk_nokey
constexpr int kAnyKey = 1;  // vk_anykey
constexpr int kFirstScannedKey = 8;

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

}  // namespace

RInputState::RInputState() {
  for (int k = 0; k < kKeyCount; ++k) keyMap[k] = k;
}

RInputState& InputState() {
  static CRunnerState<RInputState> state;
  return *state;
}

void KeyDown(int key) {
  RInputState& input = InputState();
  if (!IsKey(key)) return;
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
  key = input.keyMap[key];
  if (!IsKey(key)) return;
  if (key == input.key) input.key = 0;
  input.keyDown[key] = false;
  input.keyReleased[key] = true;
}

void CharTyped(unsigned char c) {
  RInputState& input = InputState();
  input.lastChar = static_cast<char>(c);
  if (input.typed.size() > kKeyboardStringLimit) input.typed.erase(0, input.typed.size() - kKeyboardStringLimit);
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
  input.button = 0;
  input.buttonDown[button] = false;
  input.buttonReleased[button] = true;
}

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

void InputHandlers::KeyDown(int key) { ::KeyDown(key); }
void InputHandlers::KeyUp(int key) { ::KeyUp(key); }
void InputHandlers::CharTyped(unsigned char c) { ::CharTyped(c); }
void InputHandlers::MouseMove(double x, double y) {
  InputState().mouseX = x;
  InputState().mouseY = y;
}
void InputHandlers::MouseDown(int button) { ::MouseDown(button); }
void InputHandlers::MouseUp(int button) { ::MouseUp(button); }
void InputHandlers::Wheel(bool up) { (up ? InputState().wheelUp : InputState().wheelDown) = true; }
void InputHandlers::CloseRequest() { CloseButton(); }
