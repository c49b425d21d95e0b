// The keyboard and mouse state that the window's messages change between steps, the handlers of those
// messages, and the keyboard event passes of a step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/InputSink.h"

constexpr int kKeyCount = 256;
constexpr int kMouseButtonCount = 3;  // 1 left, 2 right, 3 middle
// keyboard_string keeps at most this many characters before the next one typed.
constexpr size_t kKeyboardStringLimit = 1024;

struct RInputState {
  std::array<bool, kKeyCount> keyDown{}, keyPressed{}, keyReleased{};
  std::array<bool, kKeyCount> rawDown{};  // as the window reports the keys, before the key map
  std::vector<std::pair<int, bool>> simulatedKeys;  // keyboard_key_press/release waiting for the next messages
  int key = 0;             // keyboard_key: the key held last, 0 when it went up
  int lastKey = 0;         // keyboard_lastkey
  char lastChar = 0;       // keyboard_lastchar
  std::string typed;       // keyboard_string
  std::array<int, kKeyCount> keyMap{};  // every incoming key code k arrives as keyMap[k]
  std::array<bool, kMouseButtonCount + 1> buttonDown{}, buttonPressed{}, buttonReleased{};  // by button 1-3
  int button = 0;          // mouse_button
  int lastButton = 0;      // mouse_lastbutton
  bool wheelUp = false, wheelDown = false;
  double mouseX = 0, mouseY = 0;                  // in room coordinates, at this step's mouse pass
  double previousMouseX = 0, previousMouseY = 0;  // at the previous step's mouse pass

  RInputState();
};
RInputState& InputState();

// The handlers of the window's keyboard and mouse messages.
void KeyDown(int key);
void KeyUp(int key);
void CharTyped(unsigned char c);
void MouseDown(int button);
void MouseUp(int button);

// Keyboard, text and mouse state back to nothing held (io_clear without processing messages; room start and
// loading a game do it too).
void ClearInput();
// The end of a step: the pressed and released edges and the wheel are cleared; held keys stay.
void ClearInputEdges();
// Keyboard, key press and key release events of a step.
void RunKeyboardEvents();
// Joystick events: the stick directions and the first 8 buttons of joysticks 1 and 2.
void RunJoystickEvents();
// Mouse events: button, press and release events of the instances under the mouse and global ones, enter
// and leave, the wheel.
void RunMouseEvents();


// A key going down or up as if the window had reported it; it arrives with the next messages processed.
void SimulateKey(int key, bool down);
// Hands the simulated keys to the handlers, in order.
void DeliverSimulatedKeys();

// The messages of the window, as an input script or the desktop delivers them, handed to the handlers.
class InputHandlers final : public InputSink {
 public:
  void KeyDown(int key) override;
  void KeyUp(int key) override;
  void CharTyped(unsigned char c) override;
  void MouseMove(double x, double y) override;
  void MouseDown(int button) override;
  void MouseUp(int button) override;
  void Wheel(bool up) override;
  void CloseRequest() override;
};
