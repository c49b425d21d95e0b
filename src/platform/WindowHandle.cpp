// Kept apart: the window system's headers define names (None, Status) that clash with the runner's own.
#include "platform/WindowHandle.h"

#include <SDL.h>
#include <SDL_syswm.h>

uint64_t NativeWindowHandle(SDL_Window* window) {
  uint64_t handle = SDL_GetWindowID(window);
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    handle = static_cast<uint64_t>(info.info.x11.window);
#endif
  return handle;
}
