#include "platform/Signals.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "base/Support_File.h"

namespace {

std::atomic<bool> signalled{false};

sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
  return set;
}

// Taking the signals with sigwait on an ordinary thread, rather than in a handler, lets the second one clean
// up with ordinary code while the main thread may be anywhere.
[[noreturn]] void Watch(sigset_t set) {
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0 || !signalled.exchange(true)) continue;
    RemoveTempDir();
    std::_Exit(128 + signal);
  }
}

}  // namespace

void WatchEndSignals() {
  // SDL would install handlers of its own for SIGINT and SIGTERM; they could never run with the signals
  // blocked, but it is told not to try.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  const sigset_t set = EndSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(Watch, set).detach();
}

bool EndSignalled() { return signalled.load(std::memory_order_relaxed); }
