// Transitions between rooms: the kind the next room change shows and its number of steps.
#pragma once

#include <cstdint>

struct RTransitions {
  int32_t kind = 0;  // 0: none
  int32_t steps = 80;
};
RTransitions& Transitions();
