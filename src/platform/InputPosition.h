// Where a session's input is keyed: the frames run so far and, within them, the message processing points.
// A message processing point is one place where the runner hands the window's messages to the game: the
// processing between frames, a frame's wait (however often the wait looks at the messages, it is one point),
// and each call of game code that processes messages (io_handle, sleep, keyboard_wait's every wait, ...).
// Points are counted from 1 after the frame count last changed, so that the same game playing the same input
// passes the same points in a live and in a replayed run, whatever the real time does: an event that a live
// run took at a point is replayed at that point.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>

struct RInputPosition {
  int64_t step = 0;   // frames run
  int64_t point = 0;  // message processing points since the frame count became `step`; 0 before the first
  auto operator<=>(const RInputPosition&) const = default;
};

// The number of steps run so far: what an input script's events are keyed by.
using StepCounter = std::function<int64_t()>;
// The position now.
using InputClock = std::function<RInputPosition()>;

class MessagePoints {
 public:
  explicit MessagePoints(StepCounter stepsDone) : stepsDone_(std::move(stepsDone)) {}
  // A message processing point begins.
  void Begin() {
    const RInputPosition now = Now();
    last_ = {now.step, now.point + 1};
  }
  RInputPosition Now() const {
    const int64_t steps = stepsDone_ ? stepsDone_() : 0;
    return steps == last_.step ? last_ : RInputPosition{steps, 0};
  }
  InputClock Clock() const {
    return [this] { return Now(); };
  }

 private:
  StepCounter stepsDone_;
  RInputPosition last_;
};
