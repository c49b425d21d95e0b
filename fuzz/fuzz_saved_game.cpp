// The saved-game reader (game_load), up to putting the game read in place of the running one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "runtime/Run_Command.h"
#include "startup/Runner_Load.h"
#include "startup/Support_Reset.h"
#include "startup/Support_Stream.h"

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
  return 0;
}
