// The native handle of an SDL window as a number: the X11 window where there is one, else SDL's number for it.
#pragma once

#include <cstdint>

struct SDL_Window;

uint64_t NativeWindowHandle(SDL_Window* window);
