// The display: the screen's size, colour depth and refresh rate, and changing or testing a display mode.
#pragma once

#include <cstdint>

int32_t ScreenWidth();
int32_t ScreenHeight();
int32_t ScreenColorDepth();
int32_t ScreenFrequency();
