#include "runtime/Run_Command.h"

#include <string>

#include "resources/Room_Main.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"

void RequestRoom(int32_t index) {
  if (!RoomExists(index)) {
    ShowError("Unexisting room number: " + std::to_string(index), true);
    RunState().roomChangeRequest = kRequestEndAfterError;
    return;
  }
  RunState().roomChangeRequest = index;
}
