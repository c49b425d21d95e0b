// The conversions from real to integer that every subsystem uses, so that a value rounds the same wherever it
// is read.
#pragma once

#include <cmath>
#include <cstdint>

// Rounding of a value known to lie below 2^51 in magnitude: adding and removing 1.5 * 2^52 makes the
// hardware round to an integer, halves to even, exactly as nearbyint does, without a library call.
inline int64_t RoundSmallToInt64(double x) {
  constexpr double kRoundingShift = 6755399441055744.0;
  return static_cast<int64_t>((x + kRoundingShift) - kRoundingShift);
}

// The one real-to-integer conversion: nearest integer, halves to the even neighbour; NaN gives 0 and values
// beyond the 64-bit range saturate.
inline int64_t RoundToInt64(double x) {
  if (std::fabs(x) < 2251799813685248.0) return RoundSmallToInt64(x);
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775808.0) return INT64_MAX;
  if (x < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(std::nearbyint(x));
}

// Where a 32-bit integer is needed the low 32 bits of the 64-bit rounding are taken.
inline int32_t RoundToInt32(double x) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(RoundToInt64(x))));
}

// What `x = x + step` repeated `times` times leaves in x, to the last bit, in a number of operations that grows
// with the binary exponents crossed rather than with `times`. Long single-pixel walks whose every step is known
// to pass finish through it.
double AddRepeatedly(double x, double step, int64_t times);
