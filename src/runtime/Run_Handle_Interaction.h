// The keyboard and mouse state that game code reads and writes through the input variables. The window's
// input handlers keep it current; clearing it belongs to io_clear, room start and loading a game.
#pragma once

#include <cstdint>
#include <string>

// One for the whole program.
struct RInputState {
  // The mouse position in room coordinates.
  double mouseX = 0, mouseY = 0;
  // Buttons are 1 left, 2 right, 3 middle; mouseButton is 0 while none is held.
  int32_t mouseButton = 0;
  int32_t mouseLastButton = 0;
  // Key codes 0 to 255; keyboardKey is 0 once the key held last is released.
  int32_t keyboardKey = 0;
  int32_t keyboardLastKey = 0;
  char keyboardLastChar = 0;
  std::string keyboardString;
};
RInputState& InputState();
