#include "runtime/Run_Main.h"

#include "resources/Room_Class.h"

RRunState& RunState() {
  static RRunState state;
  return state;
}

CRoom* CurrentRoom() {
  RRunState& state = RunState();
  int index = state.currentRoomIndex;
  if (index < 0 || index >= static_cast<int>(state.roomStates.size())) return nullptr;
  return state.roomStates[index].get();
}
