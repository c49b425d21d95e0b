// The game information: the author's explanation of the game in Rich Text Format, with how its window
// looks. It is read from the game data; the window that shows it is made from these settings.
#pragma once

#include <cstdint>
#include <optional>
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

// The window's place and size on a screen: each size held to the screen's (a size of 0 or less is the
// window's designed 587 x 367), a negative left or top centring the window along that axis.
struct RWindowPlace {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool operator==(const RWindowPlace&) const = default;
};
RWindowPlace PlaceInformationWindow(const RGameInformation& information, int32_t screenWidth,
                                    int32_t screenHeight);

// Shows the game information (F1, show_info): inside the game window, where nothing of the game runs until
// the player closes it (the call returns then), or in a window of its own, modal when the game is to freeze,
// else left open beside the running game.
void ShowGameInformation();
// The bytes of a text file to show (rich or plain text; game path); nothing when it cannot be read or is too
// large to be one.
std::optional<std::string> ReadRichTextFile(const std::string& fileName);
// Replaces the text with the rich text of a file; false (the text as it was) when it cannot be read.
bool LoadGameInformation(const std::string& fileName);
// show_info and load_info.
void RegisterInformationFunctions();
