/*
 * Turns reals into the text string() shows, and passes strings through unchanged.
 */
#include "script/RValue.h"

#include <cinttypes>
#include <cstdio>

std::string RealToString(double x) {
  char text[64];
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  // Only whole values within the 64-bit integer range print as integers; for example 3.0 gives
  // "3", 2.5 gives "2.50" and 1e12+0.5 gives "1.00e+12".
  if (x == static_cast<double>(RoundToInt64(x)) && std::fabs(x) < 9223372036854775808.0) {
    std::snprintf(text, sizeof text, "%" PRId64, RoundToInt64(x));
  } else if (std::fabs(x) >= 1e10) {
    std::snprintf(text, sizeof text, "%.2e", x);
  } else {
    std::snprintf(text, sizeof text, "%.2f", x);
  }
  return text;
}

std::string ValueToString(const RValue& value) {
  return value.IsString() ? value.string : RealToString(value.real);
}
