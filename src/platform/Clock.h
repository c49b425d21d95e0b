// The clock and the wait that pace the main loop. On a desktop they follow real time; a headless run uses
// virtual time: only waiting moves the clock, so steps run as fast as the machine allows while the game sees
// exactly the timing it would see if every step took no time at all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class Clock {
 public:
  virtual ~Clock() = default;
  // Sets the base of Now.
  virtual void StartTimer() = 0;
  // Microseconds since the last StartTimer.
  virtual int64_t Now() = 0;
  // Milliseconds since the system started (current_time).
  virtual int64_t TickMilliseconds() = 0;
  // Waits `microseconds`, calling `processMessages` meanwhile so that the window stays serviced. Returns
  // early when the clock goes backwards.
  virtual void Wait(int64_t microseconds, const std::function<void()>& processMessages) = 0;
};

std::unique_ptr<Clock> MakeSystemClock();
std::unique_ptr<Clock> MakeVirtualClock();
