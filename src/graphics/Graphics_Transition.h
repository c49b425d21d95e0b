// Transitions between rooms: the last picture of the old room and the first of the new one are captured on
// two surfaces and shown together over a number of frames, blended, pushed, turned or revealed (kinds 1 to
// 21) or drawn by a script bound to the kind with transition_define.
#pragma once

#include <cstdint>

// The built-in variables transition_kind and transition_steps: the kind the next room change shows (0: none)
// and its number of steps.
struct RTransitions {
  int32_t kind = 0;
  int32_t steps = 80;
};
RTransitions& Transitions();

// Whether the kind is built in or bound to a script.
bool TransitionExists(int32_t kind);

// Called when the old room ends, before its end events, with the room change request cleared: for a kind
// that exists, draws the room into a surface of the used size and makes a second surface of that size the
// drawing target, so the new room's first drawing lands there. Without surfaces there is no transition.
void StartTransition(int32_t kind);
// Called once the new room has been drawn: plays the transition started, steps + 1 frames, each presented,
// then frees both surfaces. Nothing when no transition was started.
void FinishTransition();
// Gives up a started transition (the new room was not drawn): drawing goes to the back buffer again and both
// surfaces are freed.
void AbandonTransition();

// Registers transition_define and transition_exists; called once at program start.
void RegisterTransitionFunctions();
