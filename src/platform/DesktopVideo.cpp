#include "platform/DesktopVideo.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>

#include "platform/Signals.h"

namespace {

std::atomic<const char*> lostDisplay{nullptr};
std::atomic<Display*> watchedDisplay{nullptr};
constexpr const char* kConnectionLost = "the connection to the display was lost";

void Lose(const char* what) {
  const char* none = nullptr;
  if (lostDisplay.compare_exchange_strong(none, what)) EndByDeadline(kDisplayLostStatus);
}

// Called by Xlib when the connection breaks; the exit handler that follows returns instead of exiting, and
// Xlib then leaves the display alone.
int OnIoError(Display*) {
  Lose(kConnectionLost);
  return 0;
}
void OnIoErrorExit(Display*, void*) {}

// A request about a window or drawable that is no longer there: another client destroyed the game window
// (or a window drawn into). Other errors change nothing the runner relies on.
int OnError(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) Lose("the game window was destroyed");
  return 0;
}

struct sigaction crashActions[2];
constexpr int kCrashSignals[2] = {SIGSEGV, SIGBUS};

// A library that finds the display gone inside one of its calls goes on with replies it never got, and may
// crash: SDL's event dispatch, the software GL driver's drawing threads. Once the display is lost, such a
// crash is the end it stands for: the thread says so and waits for the deadline, which removes the temporary
// folder and ends the run with the fatal status. Any other crash is left to the handling there was before
// (the same fault comes again once this returns).
void OnCrash(int signal) {
  const char* lost = DisplayLost();
  if (lost == nullptr) {
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
      if (kCrashSignals[i] == signal) sigaction(signal, &crashActions[i], nullptr);
    return;
  }
  const auto say = [](const char* text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); };
  say("runner: ");
  say(lost);
  say(": the game ends\n");
  for (;;) pause();
}

void GuardCrashesAfterLoss() {
  struct sigaction action {};
  action.sa_handler = OnCrash;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &action, &crashActions[i]);
}

}  // namespace

bool StartDesktopVideo() {
  static bool started = false;
  if (started) return true;
  // Windows drawn in software (the loading window) keep the driver's own framebuffer: drawing them through
  // a GL texture would make SDL recreate the window and drop its shape.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  // The GL library stays loaded for the program: SDL would otherwise unload it with each GL window, and
  // drivers leak a little every time they are unloaded. Without GL, GL windows fail on their own.
  if (started) SDL_GL_LoadLibrary(nullptr);
  return started;
}

void WatchDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(OnIoError);
  XSetIOErrorExitHandler(info.info.x11.display, OnIoErrorExit, nullptr);
  if (watchedDisplay.exchange(info.info.x11.display) == nullptr) GuardCrashesAfterLoss();
}

const char* DisplayLost() { return lostDisplay.load(); }

const char* DisplayLostNow() {
  Display* display = watchedDisplay.load();
  if (display != nullptr && DisplayLost() == nullptr) {
    pollfd connection{ConnectionNumber(display), POLLRDHUP, 0};
    if (poll(&connection, 1, 0) == 1 && (connection.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
      Lose(kConnectionLost);
  }
  return DisplayLost();
}
