// Colours: game colours (0xBBGGRR) and device colours (0xAARRGGBB), their conversions and HSV.
#pragma once

#include <cstdint>

// The device colour of a game colour with alpha a (0 to 1, clamped, rounded to a byte).
uint32_t DeviceColor(int32_t gameColor, double alpha);
// The game colour of a device colour (alpha dropped).
int32_t GameColor(uint32_t deviceColor);
// Per channel round((1 - amount) x a + amount x b), halves to even.
int32_t MergeColor(int32_t a, int32_t b, double amount);

// A colour's hue, saturation and value as bytes (hue 0 to 255 for 0 to 360 degrees), truncated.
struct RHsv {
  int32_t hue = 0, saturation = 0, value = 0;
};
RHsv ColorToHsv(int32_t gameColor);
// The game colour of hue, saturation and value bytes (each 0 to 255).
int32_t HsvToColor(int32_t hue, int32_t saturation, int32_t value);
