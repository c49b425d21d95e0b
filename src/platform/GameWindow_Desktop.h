// The desktop game window's SDL window, for the parts of the desktop platform that draw into it (the GL
// device makes its context on it).
#pragma once

#include "platform/GameWindow.h"

#include <cstdint>

struct SDL_Window;
union SDL_Event;

// The SDL window of a desktop game window; nullptr for any other window (headless).
SDL_Window* DesktopSdlWindow(GameWindow& window);

// Hands a desktop event of the window `windowId` to the sink as the game window's input: keys (with the
// control characters they type), typed characters, the mouse and the wheel; other events are left alone.
void DeliverWindowInput(const SDL_Event& event, uint32_t windowId, InputSink& sink);
