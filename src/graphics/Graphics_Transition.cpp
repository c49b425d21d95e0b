#include "graphics/Graphics_Transition.h"

#include "base/Support_Reset.h"

RTransitions& Transitions() {
  static CRunnerState<RTransitions> transitions;
  return *transitions;
}
