// The display: the screen's size, colour depth and refresh rate, and changing or testing a display mode.
#pragma once

#include <cstdint>

int32_t ScreenWidth();
int32_t ScreenHeight();
int32_t ScreenColorDepth();
int32_t ScreenFrequency();

// A display mode request: only the values greater than 0 are asked for, the others stay as they are.
struct RDisplayRequest {
  int32_t width = 0, height = 0, depth = 0, frequency = 0;
};
// Changes the display to the request; true when the display is in the requested mode afterwards. The
// desktop's mode is not ours to change, so only a request the current mode already meets succeeds.
bool ChangeDisplayMode(const RDisplayRequest& request);
// Whether ChangeDisplayMode would succeed, changing nothing.
bool TestDisplayMode(const RDisplayRequest& request);
// Puts back the mode the display had before the runner changed it: as it never does, there is nothing to
// undo.
void RestoreDisplayMode();
