// One input event, whatever its source: what the game window delivers (keys, typed characters, the mouse, the
// wheel, the close button), an answer the player gives a dialog, and a change of a joystick. The window hands
// its events to one input sink; the recorder writes events as lines of an input script and the script reader
// reads those lines back into the same events, both through one table of the kinds with their names and
// arguments (InputEvent.cpp), so that what is written always reads back as what was seen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class InputKind : uint8_t {
  KeyDown, KeyUp, Char, MouseMove, MouseDown, MouseUp, Wheel, Close, Answer,
  JoystickPlug, JoystickUnplug, JoystickAxis, JoystickPov, JoystickButtonDown, JoystickButtonUp
};
inline constexpr int kInputKindCount = static_cast<int>(InputKind::JoystickButtonUp) + 1;

struct InputEvent {
  InputKind kind = InputKind::Close;
  // Key: a virtual-key code 0-255. Char: one 8-bit character of game text, control characters (backspace 8,
  // return 13, ...) included. Mouse buttons: 1 left, 2 right, 3 middle. Wheel: 1 up, 0 down. Of a joystick:
  // the axis 0-5, the point of view's angle, or the button 0-31.
  int code = 0;
  double x = 0, y = 0;  // where the mouse moved to, in client pixels
  int joystick = 0;     // 0 the first, 1 the second
  int position = 0;     // where a joystick axis moved to, 0-65535
  int axes = 0, buttons = 0;  // a plugged joystick's
  bool hasPov = false;        // whether a plugged joystick has a point of view
  std::string text;           // the answer; a plugged joystick's name

  static InputEvent Of(InputKind kind, int code = 0) {
    InputEvent event;
    event.kind = kind;
    event.code = code;
    return event;
  }
  static InputEvent Key(bool down, int key) { return Of(down ? InputKind::KeyDown : InputKind::KeyUp, key); }
  static InputEvent Char(unsigned char c) { return Of(InputKind::Char, c); }
  static InputEvent MouseMove(double x, double y) {
    InputEvent event = Of(InputKind::MouseMove);
    event.x = x;
    event.y = y;
    return event;
  }
  static InputEvent Button(bool down, int button) {
    return Of(down ? InputKind::MouseDown : InputKind::MouseUp, button);
  }
  static InputEvent Wheel(bool up) { return Of(InputKind::Wheel, up ? 1 : 0); }
  static InputEvent Close() { return Of(InputKind::Close); }
  static InputEvent Answer(std::string text) {
    InputEvent event = Of(InputKind::Answer);
    event.text = std::move(text);
    return event;
  }
  static InputEvent JoystickPlug(int joystick, int axes, int buttons, bool hasPov, std::string name) {
    InputEvent event = Joystick(InputKind::JoystickPlug, joystick, 0);
    event.axes = axes;
    event.buttons = buttons;
    event.hasPov = hasPov;
    event.text = std::move(name);
    return event;
  }
  static InputEvent JoystickUnplug(int joystick) { return Joystick(InputKind::JoystickUnplug, joystick, 0); }
  static InputEvent JoystickAxis(int joystick, int axis, int position) {
    InputEvent event = Joystick(InputKind::JoystickAxis, joystick, axis);
    event.position = position;
    return event;
  }
  static InputEvent JoystickPov(int joystick, int angle) { return Joystick(InputKind::JoystickPov, joystick, angle); }
  static InputEvent JoystickButton(bool down, int joystick, int button) {
    return Joystick(down ? InputKind::JoystickButtonDown : InputKind::JoystickButtonUp, joystick, button);
  }
  static InputEvent Joystick(InputKind kind, int joystick, int code) {
    InputEvent event = Of(kind, code);
    event.joystick = joystick;
    return event;
  }

  bool operator==(const InputEvent&) const = default;
};

// The receiver of input events: the runner's input handlers, a modal view in front of them, or whatever
// passes events on to another sink.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void Take(const InputEvent& event) = 0;
};

// The control character a key types (backspace, tab, return, escape), if it types one: text input carries
// printable characters only, so every source of key events types these itself.
std::optional<unsigned char> TypedByKey(int key);
// A key going down, with the control character it types.
void KeyDownTyping(InputSink& sink, int key);

// The value of a key constant name (vk_escape), or nothing.
using KeyNames = std::function<std::optional<int>(std::string_view name)>;

// The events one line of an input script gives, the step taken off (`line` is "WHAT [ARGUMENTS]"): one, or
// several for the shorthands (key and click go down then up, text types every character). The error ("key
// takes one key") when the line cannot be read.
std::optional<std::string> ParseInputEvents(std::string_view line, const KeyNames& keyNames,
                                            std::vector<InputEvent>& events);
// The line of an input script that reads back as `event`, without the step; nothing for a text that cannot be
// one line (a file name with a line break).
std::optional<std::string> FormatInputEvent(const InputEvent& event);
