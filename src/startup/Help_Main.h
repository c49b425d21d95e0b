// The game information: the author's explanation of the game in Rich Text Format, with how its window
// looks. It is read from the game data; the window that shows it is made from these settings.
#pragma once

#include <cstdint>
#include <string>

class CStream;
class CSync;

struct RGameInformation {
  int32_t backgroundColor = 0xE1FFFF;
  bool showInGameWindow = false;
  std::string caption = "Game Information";
  int32_t left = -1;  // negative: centred on the screen along that axis
  int32_t top = -1;
  int32_t width = 600;  // limited to the screen's size when the window is placed
  int32_t height = 400;
  bool showBorder = true;
  bool allowResize = true;
  bool stayOnTop = false;
  bool freezeGame = true;
  std::string text;  // Rich Text Format
};

// The record, field by field in stream order; the text is a compressed block.
void Sync(CSync& s, RGameInformation& information);

RGameInformation& GameInformation();

// Reads the game information record after its version, which is also the section's version and is
// checked by the caller.
bool ReadGameInformation(CStream& stream);
