// The saved-game reader (game_load): the file is read and put in place of the running game, which then plays
// one step (moving, animating and drawing what was read) and ends, so that every value the file holds meets
// the code that uses it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "startup/Runner_Load.h"
#include "base/Support_Reset.h"
#include "base/Support_Stream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetRunnerState();
  // The running game takes the file's game id, so that mutations get past that check to the records.
  if (size >= 8) std::memcpy(&LoadedGame().gameId, data + 4, 4);
  CStream stream(std::vector<uint8_t>(data, data + size));
  LoadGameFrom(stream, "Failed to load game from file fuzz.sav");
  if (CurrentErrorState().occurred) return 0;  // refused: nothing changed
  RGameFlow& state = GameFlow();
  state.running = state.paused = true;
  StepGame();
  StopGame();
  return 0;
}
