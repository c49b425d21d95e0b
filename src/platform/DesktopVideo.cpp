#include "platform/DesktopVideo.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

#include "platform/Signals.h"

namespace {

std::atomic<const char*> lostDisplay{nullptr};

void Lose(const char* what) {
  const char* none = nullptr;
  if (lostDisplay.compare_exchange_strong(none, what)) EndByDeadline(kDisplayLostStatus);
}

// Called by Xlib when the connection breaks; the exit handler that follows returns instead of exiting, and
// Xlib then leaves the display alone.
int OnIoError(Display*) {
  Lose("the connection to the display was lost");
  return 0;
}
void OnIoErrorExit(Display*, void*) {}

// A request about a window or drawable that is no longer there: another client destroyed the game window
// (or a window drawn into). Other errors change nothing the runner relies on.
int OnError(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) Lose("the game window was destroyed");
  return 0;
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
}

const char* DisplayLost() { return lostDisplay.load(); }
