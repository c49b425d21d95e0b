// The run state of the game and the main loop that steps it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CInstance;
class CRoom;

// Values of the room change request besides a room index (0 or more).
constexpr int kRequestNone = -1;
constexpr int kRequestEndGame = -100;
constexpr int kRequestRestart = -200;
constexpr int kRequestLoadGame = -300;
// kRequestEndAfterError (-400) is in script/Code_Error.h.

// One of each for the whole program.
struct RRunState {
  bool running = false;
  bool paused = false;
  // The single channel by which anything asks for a room change, a restart, a load or the end of the game;
  // acted on between steps only. While it is not kRequestNone, event performing stops.
  int roomChangeRequest = kRequestNone;
  std::string loadFileName;
  int currentRoomIndex = 0;
  // One slot per room: the live room when it is current, or persistent and visited; else empty.
  std::vector<std::unique_ptr<CRoom>> roomStates;
  // Copies of the persistent instances of the room just ended, waiting for the next room.
  std::vector<std::unique_ptr<CInstance>> persistentCarry;
  bool automaticDraw = true;
  int32_t stepCounter = 0;
  int32_t fps = 0;
  int32_t transitionKind = 0;
  int32_t transitionSteps = 80;
  int32_t score = 0;
  int32_t lives = -1;
  double health = 100;
  int32_t cursorSprite = -1;
  // The window caption's score, lives and health parts.
  bool showScore = true, showLives = false, showHealth = false;
  bool scoreAskedFor = false;  // show_score was assigned by the game
  std::string captionScore = "Score: ", captionLives = "Lives: ", captionHealth = "Health: ";
  // The view the room drawing is drawing; 0 outside its view loop.
  int32_t viewCurrent = 0;
  // Set once at start-up when the game runs in secure mode; never cleared.
  bool secureMode = false;
};
RRunState& RunState();

inline bool RoomChangeRequested() { return RunState().roomChangeRequest != kRequestNone; }
// The live room being played, or nullptr before the first room starts.
CRoom* CurrentRoom();
