// The game flow and the main loop that steps it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CInstance;
class CLiveRoom;

// Values of the room change request besides a room index (0 or more).
constexpr int kRequestNone = -1;
constexpr int kRequestEndGame = -100;
constexpr int kRequestRestart = -200;
constexpr int kRequestLoadGame = -300;
// kRequestEndAfterError (-400) is in script/Code_Error.h.

// The game flow: whether the game runs, the room change request, the rooms' live states and the frame
// counts. One for the whole program.
struct RGameFlow {
  bool running = false;
  bool paused = false;
  // The single channel by which anything asks for a room change, a restart, a load or the end of the game;
  // acted on between steps only. While it is not kRequestNone, event performing stops.
  int roomChangeRequest = kRequestNone;
  std::string loadFileName;
  int currentRoomIndex = 0;
  // One slot per room: the live room when it is current, or persistent and visited; else empty.
  std::vector<std::unique_ptr<CLiveRoom>> roomStates;
  // Copies of the persistent instances of the room just ended, waiting for the next room.
  std::vector<std::unique_ptr<CInstance>> persistentCarry;
  int32_t stepCounter = 0;
  int32_t fps = 0;
  // Frames run since the program started, skipped steps and restarts included: the clock of --steps and of
  // the input script.
  int64_t framesRun = 0;
};
RGameFlow& GameFlow();

inline bool RoomChangeRequested() { return GameFlow().roomChangeRequest != kRequestNone; }
// The live room being played, or nullptr before the first room starts.
CLiveRoom* CurrentRoom();

// The game's start and end: event lists, global values, library code, the first room; and the last room's
// end with every room state freed.
void GameStart();
void GameEnd();
// Starts the game when it is not running, then runs the loop until the game ends or is paused; a game that
// ended has had its GameEnd.
void RunGame();
// The debugger's pause, single step and stop.
void PauseGame();
void StepGame();
void StopGame();
// The window's close button: the close button event for every instance, or Esc when the game settings treat
// the close button as Esc.
void CloseButton();

// Frames in which nothing of the game runs, while something covers the game window (the game information
// shown inside it): each frame `draw` shows it, then the frame waits to the room speed with the messages
// processed and counts as a frame run (for --steps and the input script). Returns once `shown` is false, or
// when the end of the game was asked for (--steps reached, a signal to end), which the loop then carries out.
void RunFramesWithoutSteps(const std::function<bool()>& shown, const std::function<void()>& draw);

// Processes the window's pending messages (io_handle and the input functions that clear state).
void ProcessWindowMessages();
// Waits with the messages serviced (sleep and the loop's pacing).
void WaitMicroseconds(int64_t microseconds);
