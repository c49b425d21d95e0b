// The screen functions that work on the device's frames: redrawing and presenting again, saving the back
// buffer, reading one of its pixels, the vertical-blank choice and the display mode changes (which reset
// the device).
#pragma once

#include <cstdint>
#include <string>

void RegisterScreenFunctions();
// Writes (x, y, width, height) of the used area, clamped to it, as a bitmap file at the native path; nothing
// when the rectangle is empty or the file cannot be written.
void SaveBackBuffer(const std::string& path, int32_t x, int32_t y, int32_t width, int32_t height);
