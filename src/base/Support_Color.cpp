/*
 * Converts between game colours, whose red is the low byte, and device colours, which keep alpha
 * in the top byte and have red and blue exchanged. It also mixes two colours and converts colours
 * to and from hue, saturation and value scaled to bytes. The helpers below read and pack the three
 * channel bytes.
 */
#include "base/Support_Color.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/Support_Number.h"

namespace {

// The channel byte at `shift`: 0 gives red, 8 green and 16 blue of a game colour.
int32_t Channel(int32_t color, int shift) { return (color >> shift) & 0xFF; }

int32_t FromChannels(int32_t red, int32_t green, int32_t blue) { return red | green << 8 | blue << 16; }

// A channel byte of round(x); beyond the byte range the colour is as far as a channel goes.
int32_t ChannelByte(double x) { return static_cast<int32_t>(std::clamp<int64_t>(RoundToInt64(x), 0, 255)); }

}  // namespace

uint32_t DeviceColor(int32_t gameColor, double alpha) {
  // NaN compares false both ways and ends as 0 through the rounding.
  const double scaled = std::clamp(alpha * 255.0, 0.0, 255.0);
  const auto alphaByte = static_cast<uint32_t>(RoundToInt64(scaled));
  const auto c = static_cast<uint32_t>(gameColor);
  // Red moves from bits 0-7 to bits 16-23 and blue the other way, while green stays; for example,
  // game 0x0000FF (red) with alpha 1 gives 0xFFFF0000.
  return alphaByte << 24 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

int32_t GameColor(uint32_t deviceColor) {
  return static_cast<int32_t>((deviceColor & 0xFF) << 16 | (deviceColor & 0xFF00) | (deviceColor >> 16 & 0xFF));
}

int32_t MergeColor(int32_t a, int32_t b, double amount) {
  std::array<int32_t, 3> channels{};
  for (int i = 0; i < 3; ++i)
    channels[i] = ChannelByte((1 - amount) * Channel(a, 8 * i) + amount * Channel(b, 8 * i));
  return FromChannels(channels[0], channels[1], channels[2]);
}

RHsv ColorToHsv(int32_t gameColor) {
  const double r = Channel(gameColor, 0) / 255.0, g = Channel(gameColor, 8) / 255.0,
               b = Channel(gameColor, 16) / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  // Any grey has saturation 0 and keeps hue 0.
  const double saturation = max == 0 ? 0 : (max - min) / max;
  double hue = 0;
  if (saturation != 0) {
    const double range = max - min;
    if (r == max)
      hue = 60 * (g - b) / range;
    else if (g == max)
      hue = 60 * (b - r) / range + 120;
    else
      hue = 60 * (r - g) / range + 240;
    if (hue < 0) hue += 360;
  }
  // Each part is truncated: pure green, hue 120 degrees, gives 120 * 255 / 360 = 85.
  return {static_cast<int32_t>(hue * 255 / 360), static_cast<int32_t>(saturation * 255),
          static_cast<int32_t>(max * 255)};
}

int32_t HsvToColor(int32_t hueByte, int32_t saturationByte, int32_t valueByte) {
  double hue = hueByte * 360.0 / 255.0;
  // Byte 255 maps to 360 degrees, the same as 0, so it wraps to keep the sextant within 0..5.
  if (hue >= 360) hue = 0;
  const double s = saturationByte / 255.0, v = valueByte / 255.0;
  const auto byte = [](double x) { return static_cast<int32_t>(x * 255); };
  if (s == 0) return FromChannels(byte(v), byte(v), byte(v));
  const int sextant = static_cast<int>(hue / 60);
  const double f = hue / 60 - sextant;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const std::array<std::array<double, 3>, 6> rgb = {{
      {v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q},
  }};
  const auto& c = rgb[static_cast<size_t>(sextant)];
  return FromChannels(byte(c[0]), byte(c[1]), byte(c[2]));
}
