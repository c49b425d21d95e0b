// What the window's messages do to the game: the receiver of keyboard, character, mouse, wheel and close
// messages. The runner's input handlers implement it; the desktop window and the input script feed it.
#pragma once

#include <optional>
#include <utility>

class InputSink {
 public:
  virtual ~InputSink() = default;
  // Keys are virtual-key codes 0 to 255.
  virtual void KeyDown(int key) = 0;
  virtual void KeyUp(int key) = 0;
  // One 8-bit character of game text, control characters (backspace 8, return 13, ...) included.
  virtual void CharTyped(unsigned char c) = 0;
  virtual void MouseMove(double x, double y) = 0;
  // Buttons: 1 left, 2 right, 3 middle.
  virtual void MouseDown(int button) = 0;
  virtual void MouseUp(int button) = 0;
  virtual void Wheel(bool up) = 0;
  virtual void CloseRequest() = 0;
};

// The control character a key types (backspace, tab, return, escape), if it types one: text input carries
// printable characters only, so every source of key messages types these itself.
inline std::optional<unsigned char> TypedByKey(int key) {
  constexpr std::pair<int, unsigned char> kControlCharacters[] = {{8, 8}, {9, 9}, {13, 13}, {27, 27}};
  for (const auto& [vk, c] : kControlCharacters)
    if (vk == key) return c;
  return std::nullopt;
}

// A key going down, with the control character it types.
inline void KeyDownTyping(InputSink& sink, int key) {
  sink.KeyDown(key);
  if (std::optional<unsigned char> c = TypedByKey(key)) sink.CharTyped(*c);
}
