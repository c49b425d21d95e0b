#include "platform/Signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>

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
    if (sigwait(&set, &signal) != 0) continue;
    if (!signalled.exchange(true)) {
      EndByDeadline(128 + signal);
      continue;
    }
    RemoveTempDir();
    std::_Exit(128 + signal);
  }
}

// Children that are copies of this program (the video library shows a native message box in a forked copy,
// which inherits the blocked end signals) would outlive it, deaf to every signal but SIGKILL. Programs the
// game started are other programs and are left alone.
void KillForksOfOurOwn() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream children(task.path() / "children");
    for (pid_t child; children >> child;) {
      if (std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", ec) == self) kill(child, SIGKILL);
    }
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

// The deadline may fire while the program is already in exit() (a slow clean-up, a hang in a library's
// teardown), when statics are being destroyed: it reads none, only what it copied when it was set.
void EndByDeadline(int status) {
  static std::atomic<bool> armed{false};
  if (armed.exchange(true)) return;
  std::thread([status, folder = TempDir()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(kEndDeadlineMs));
    if (!folder.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
      std::filesystem::remove(folder + ".lock", ec);
    }
    KillForksOfOurOwn();
    std::_Exit(status);
  }).detach();
}
