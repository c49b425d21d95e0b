// The keyboard and mouse state that the window's events change between steps, the handlers of those
// events, the modal views that take them instead of the game, and the keyboard event passes of a step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/InputEvent.h"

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

// The window's events, after the keys the game simulated, handed to the intake; through the recorder when the
// session is recorded (simulated keys are not recorded: the game simulates them again when the session is
// played again).
void PumpInput();
// Where the window's events go: the modal view that took the input last, else the game's handlers.
InputSink& InputIntake();

// A modal view's hold on the window's events (the game information shown inside the game window; dialogs and
// splashes next): from its making until Close() or its end, they go to `sink` instead of the game or a view
// that took them earlier. An event that arrives after Close(), in the same pump too, goes to what held the
// input before.
class CModalInput {
 public:
  explicit CModalInput(InputSink& sink);
  ~CModalInput() { Close(); }
  CModalInput(const CModalInput&) = delete;
  CModalInput& operator=(const CModalInput&) = delete;
  void Close();

 private:
  InputSink* sink_;
};
