// The desktop game window's SDL window, for the parts of the desktop platform that draw into it (the GL
// device makes its context on it).
#pragma once

#include "platform/GameWindow.h"

struct SDL_Window;

// The SDL window of a desktop game window; nullptr for any other window (headless).
SDL_Window* DesktopSdlWindow(GameWindow& window);
