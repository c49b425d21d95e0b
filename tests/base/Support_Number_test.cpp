// Repeated addition taken in runs: the result must be that of the plain loop to the last bit, whatever the
// exponent ranges crossed, the sign changes and the steps that fall halfway between two doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/Support_Number.h"

namespace {

double AddedOneByOne(double x, double step, int64_t times) {
  for (; times > 0; --times) x = x + step;
  return x;
}

TEST(AddRepeatedly, GivesWhatThePlainLoopGivesToTheLastBit) {
  const struct {
    double x, step;
    int64_t times;
  } cases[] = {
      {0, 0.1, 1000000},                                        // from zero through many ranges
      {1000, -1, 3000},                                         // down through zero and out the other side
      {0, std::cos(30 * 3.141592653589793 / 180), 1000000},     // a direction's cosine, as a walk adds it
      {100, std::cos(90 * 3.141592653589793 / 180), 1000},      // a step far below the spacing: nothing moves
      {9007199254740993.0 - 1, 0.5, 10},                        // halfway steps from an even place
      {9007199254740995.0, 1.5, 10},                            // halfway steps from an odd place
      {4503599627370497.0, 0.75, 100000},                       // three quarters of the spacing
      {-1e6, 3, 1000000},                                       // negative, towards zero
      {1e-310, 1e-310, 100000},                                 // from the subnormals up
      {1, 0, 5},                                                // no step at all
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddRepeatedly(c.x, c.step, c.times), AddedOneByOne(c.x, c.step, c.times))
        << c.x << " + " << c.step << " x " << c.times;

  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-60, 60), unit(-1, 1);
  std::uniform_int_distribution<int64_t> times(0, 100000);
  for (int i = 0; i < 200; ++i) {
    const double x = unit(random) * std::exp2(exponent(random)), step = unit(random) * std::exp2(exponent(random));
    const int64_t n = times(random);
    EXPECT_EQ(AddRepeatedly(x, step, n), AddedOneByOne(x, step, n)) << x << " + " << step << " x " << n;
  }
}

TEST(AddRepeatedly, ABillionStepsTakeRunsNotSteps) {
  // Finishes at once in any build; the plain loop would take seconds.
  EXPECT_EQ(AddRepeatedly(0, 1, 1000000000), 1e9);
  EXPECT_EQ(AddRepeatedly(5, 0.25, int64_t{1} << 40), 5 + std::ldexp(1.0, 38));
}

}  // namespace
