#include "runtime/Run_Handle_Interaction.h"

RInputState& InputState() {
  static RInputState state;
  return state;
}
