#include "base/Support_Number.h"

#include <algorithm>
#include <cmath>

namespace {

// How many more steps of `delta` keep x, and x plus the step before rounding, strictly inside the binary
// exponent range x is in, with a margin of two steps against the rounding of this estimate itself. 0 when x is
// zero or subnormal (the spacing there is not that of a range).
int64_t StepsWithinExponent(double x, double step, double delta) {
  const double magnitude = std::fabs(x);
  if (!std::isnormal(x)) return 0;
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  const double low = std::ldexp(1.0, exponent - 1), high = 2 * low;
  const bool outward = std::signbit(delta) == std::signbit(x);
  const double room = outward ? high - magnitude : magnitude - low;
  const double steps = std::floor((room - std::fabs(step)) / std::fabs(delta)) - 2;
  return steps > 0 ? static_cast<int64_t>(std::fmin(steps, 9.0e15)) : 0;
}

}  // namespace

// Within one exponent range the doubles are evenly spaced, so from any x of the range `x + step` rounds to x
// plus the same multiple of the spacing. The exception is a step lying exactly halfway between two multiples:
// the rounding then goes to the even neighbour, which from an odd x gives one increment and from an even x
// (where every such step lands) another. So when the increments from x and from the next place agree, every
// step from x that stays inside the range adds that increment, and the run of them is one exact
// multiplication. A step that changes nothing changes nothing ever after.
double AddRepeatedly(double x, double step, int64_t times) {
  while (times > 0) {
    const double next = x + step;
    if (next == x) return x;
    const double delta = next - x;
    const int64_t run = next + step - next == delta ? std::min(times, StepsWithinExponent(x, step, delta)) : 0;
    if (run >= 2) {
      x += static_cast<double>(run) * delta;
      times -= run;
    } else {
      x = next;
      --times;
    }
  }
  return x;
}
