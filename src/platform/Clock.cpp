#include "platform/Clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace {

int64_t MonotonicMicroseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

class SystemClock final : public Clock {
 public:
  void StartTimer() override { base_ = MonotonicMicroseconds(); }
  int64_t Now() override { return MonotonicMicroseconds() - base_; }
  // The system's tick count: time since boot, sleep included.
  int64_t TickMilliseconds() override {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  }

  // Blocks for all but the last millisecond of a long wait, then keeps the messages serviced until the time
  // has passed: accurate pacing without burning the processor.
  void Wait(int64_t microseconds, const std::function<void()>& processMessages) override {
    const int64_t start = Now();
    if (microseconds >= 2000) std::this_thread::sleep_for(std::chrono::milliseconds((microseconds - 1000) / 1000));
    for (;;) {
      if (processMessages) processMessages();
      const int64_t now = Now();
      if (now < start || now - start >= microseconds) return;
      std::this_thread::yield();
    }
  }

 private:
  int64_t base_ = MonotonicMicroseconds();
};

class VirtualClock final : public Clock {
 public:
  void StartTimer() override { base_ = now_; }
  int64_t Now() override { return now_ - base_; }
  // The tick count starts where a freshly started machine's would be a minute after boot, so that it is
  // never 0 and is the same in every run.
  int64_t TickMilliseconds() override { return 60000 + now_ / 1000; }
  void Wait(int64_t microseconds, const std::function<void()>& processMessages) override {
    if (processMessages) processMessages();
    if (microseconds > 0) now_ += microseconds;
  }

 private:
  int64_t now_ = 0;
  int64_t base_ = 0;
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }
std::unique_ptr<Clock> MakeVirtualClock() { return std::make_unique<VirtualClock>(); }
