#include "platform/DesktopVideo.h"

#include <SDL.h>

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
