/*
 * Checks the math builtins by calling them directly, mostly through the table-driven
 * CheckBuiltinCases. Each case gives a function name, its arguments, the expected result and, for
 * failing calls, the message that must be shown. Failing arithmetic is expected to give 0 along
 * with its message, never NaN or infinity. The random tests first set the seed and then read draws
 * and seeds in a fixed order, because every draw advances the one shared generator state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "BuiltinCall.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(MathFunctions, RoundingAndParts) {
  // Halves round to even: round(2.5) is 2, round(3.5) is 4, round(-2.5) is -2 and round(-0.5) is
  // 0. frac keeps the sign of its argument, so frac(-1.25) is -1.25 - (-1) = -0.25.
  CheckBuiltinCases({
      {"round", {2.5}, 2.0},
      {"round", {3.5}, 4.0},
      {"round", {-2.5}, -2.0},
      {"round", {-0.5}, 0.0},
      {"round", {1.4999}, 1.0},
      {"floor", {-1.5}, -2.0},
      {"ceil", {-1.5}, -1.0},
      {"ceil", {1.2}, 2.0},
      {"abs", {-2.5}, 2.5},
      {"sign", {-0.0}, 0.0},
      {"sign", {-3.0}, -1.0},
      {"sign", {0.001}, 1.0},
      {"frac", {-1.25}, -0.25},
      {"frac", {3.75}, 0.75},
      {"sqr", {-3.0}, 9.0},
      // A numeric argument reads the real part, which a string does not have.
      {"abs", {Text("5")}, 0.0},
      {"is_real", {1.0}, 1.0},
      {"is_real", {Text("1")}, 0.0},
      {"is_string", {Text("")}, 1.0},
      {"is_string", {0.0}, 0.0},
  });
}

TEST(MathFunctions, FailingArithmeticShowsItsMessageAndGivesZero) {
  // Overflow is an error but underflow is not: exp(1000) and power(10, 400) fail, while exp(-1000)
  // and power(10, -400) quietly give 0. arctan2 takes y first, so arctan2(1, 0) is pi/2. logn
  // takes the base first, so logn(2, 8) is 3, and base 1 fails.
  CheckBuiltinCases({
      {"sqrt", {16.0}, 4.0},
      {"sqrt", {-1.0}, 0.0, "Cannot apply sqrt to negative number."},
      {"exp", {0.0}, 1.0},
      {"exp", {1000.0}, 0.0, "Error in function exp()."},
      {"exp", {-1000.0}, 0.0},  // underflow is not an error
      {"ln", {1.0}, 0.0},
      {"ln", {0.0}, 0.0, "Error in function ln()."},
      {"ln", {-1.0}, 0.0, "Error in function ln()."},
      {"log2", {8.0}, 3.0},
      {"log2", {0.0}, 0.0, "Error in function log2()."},
      {"log10", {1000.0}, 3.0},
      {"log10", {-1.0}, 0.0, "Error in function log10()."},
      {"arcsin", {1.0}, kPi / 2},
      {"arcsin", {2.0}, 0.0, "Error in function arcsin()."},
      {"arccos", {1.0}, 0.0},
      {"arccos", {-2.0}, 0.0, "Error in function arccos()."},
      {"arctan", {1.0}, kPi / 4},
      {"arctan2", {1.0, 0.0}, kPi / 2},
      {"arctan2", {0.0, -1.0}, kPi},
      {"arctan2", {0.0, 0.0}, 0.0},
      {"power", {2.0, 10.0}, 1024.0},
      {"power", {0.0, -1.0}, 0.0, "Error in function power()."},
      {"power", {-8.0, 1.0 / 3.0}, 0.0, "Error in function power()."},
      {"power", {10.0, 400.0}, 0.0, "Error in function power()."},
      {"power", {10.0, -400.0}, 0.0},
      {"logn", {2.0, 8.0}, 3.0},
      {"logn", {1.0, 8.0}, 0.0, "Error in function logn()."},
      {"logn", {10.0, 0.0}, 0.0, "Error in function logn()."},
  });
}

TEST(MathFunctions, Trigonometry) {
  // tan(pi/4) in doubles is not exactly 1, so this case passes nullptr as the message and 1e-15 as
  // a last field.
  CheckBuiltinCases({
      {"sin", {kPi / 2}, 1.0},
      {"cos", {0.0}, 1.0},
      {"tan", {kPi / 4}, 1.0, nullptr, 1e-15},
      {"degtorad", {180.0}, kPi},
      {"radtodeg", {kPi}, 180.0},
  });
}

TEST(MathFunctions, MinimumMaximumAndAverages) {
  // median sorts its arguments and takes the lower middle value: {4, 1, 3, 2} sorts to 1, 2, 3, 4
  // and gives 2. In {"x", 1, 2} the string reads as 0, so the sorted values 0, 1, 2 give 1.
  CheckBuiltinCases({
      {"min", {3.0, 1.0, 2.0}, 1.0},
      {"max", {3.0, 1.0, 2.0}, 3.0},
      {"min", {}, 0.0},
      {"max", {Text("b"), Text("a"), Text("c")}, Text("c")},
      {"min", {Text("b"), Text("a"), Text("c")}, Text("a")},
      // The kind of the current result decides how the next argument is compared: as a real, a string
      // reads 0; as a string, a real reads "".
      {"min", {1.0, Text("x")}, Text("x")},
      {"min", {Text("b"), 5.0}, 5.0},
      {"max", {0.0, Text("a")}, 0.0},  // a tie keeps the earlier argument
      {"min3", {3.0, 1.0, 2.0}, 1.0},
      {"max3", {3.0, 1.0, 2.0}, 3.0},
      {"mean", {1.0, 2.0, 3.0, 4.0}, 2.5},
      {"mean", {}, 0.0},
      {"median", {4.0, 1.0, 3.0, 2.0}, 2.0},  // lower of the two middle values
      {"median", {5.0, 1.0, 3.0}, 3.0},
      {"median", {2.0, 2.0, 1.0}, 2.0},
      {"median", {7.0}, 7.0},
      {"median", {}, 0.0},
      {"median", {Text("x"), 1.0, 2.0}, 1.0},
  });
}

TEST(MathFunctions, Geometry) {
  // Angles are in degrees, counterclockwise, with y growing downward. A target at (0, 10) is
  // straight down and gives 270, and (10, -10) is up and right and gives 45. For the same reason,
  // lengthdir_y(10, 90) is -10.
  CheckBuiltinCases({
      {"point_direction", {0.0, 0.0, 0.0, 10.0}, 270.0},
      {"point_direction", {0.0, 0.0, 0.0, -10.0}, 90.0},
      {"point_direction", {0.0, 0.0, 10.0, 0.0}, 0.0},
      {"point_direction", {0.0, 0.0, -10.0, 0.0}, 180.0},
      {"point_direction", {0.0, 0.0, 0.0, 0.0}, 0.0},
      {"point_direction", {0.0, 0.0, 10.0, -10.0}, 45.0},
      {"point_direction", {0.0, 0.0, 10.0, 10.0}, 315.0},
      {"point_direction", {5.0, 5.0, -5.0, 15.0}, 225.0},
      {"point_distance", {1.0, 1.0, 4.0, 5.0}, 5.0},
      {"lengthdir_x", {10.0, 90.0}, 0.0},
      {"lengthdir_y", {10.0, 90.0}, -10.0},
      {"lengthdir_y", {10.0, 180.0}, 0.0},
      {"lengthdir_x", {10.0, 45.0}, 10.0 * std::sqrt(0.5), nullptr, 1e-12},
      {"lengthdir_x", {100.00005, 0.0}, 100.0},  // within 0.0001 of an integer: snapped
      {"lengthdir_x", {100.0002, 0.0}, 100.0002},
  });
  // Exactly 0, not a tiny remainder of cos(pi / 2) and not a negative zero.
  EXPECT_FALSE(std::signbit(CallBuiltin("lengthdir_x", {10.0, 90.0}).real));
  // The direction straight to the right must also be +0, not -0.
  EXPECT_FALSE(std::signbit(CallBuiltin("point_direction", {0.0, 0.0, 10.0, 0.0}).real));
}

// Seeds and draws worked out by hand from seed' = seed * 134775813 + 1 (mod 2^32):
// from seed 1 the seeds are 134775814, 3698175007, 870078620.
TEST(RandomGenerator, DrawsFollowTheSeedSequence) {
  CallBuiltin("random_set_seed", {1.0});
  EXPECT_EQ(CallBuiltin("random", {1.0}).real, 0.031379939522594213);  // 134775814 / 2^32
  EXPECT_EQ(CallBuiltin("random_get_seed", {}).real, 134775814.0);
  EXPECT_EQ(CallBuiltin("random", {10.0}).real, 8.610484672244638);  // 3698175007 / 2^32 * 10
  // 3698175007 is above 2^31 - 1, so it is returned minus 2^32, which gives -596792289.
  EXPECT_EQ(CallBuiltin("random_get_seed", {}).real, 3698175007.0 - 4294967296.0);  // read as signed

  // An integer draw below n is the high half of seed' * n: 3698175007 * 3 >> 32 is 2.
  CallBuiltin("random_set_seed", {134775814.0});
  EXPECT_EQ(CallBuiltin("choose", {Text("a"), Text("b"), Text("c")}).string, "c");
  EXPECT_EQ(CallBuiltin("choose", {10.0, 20.0, 30.0, 40.0, 50.0}).real, 20.0);  // 870078620 * 5 >> 32 is 1
  EXPECT_EQ(CallBuiltin("random_get_seed", {}).real, 870078620.0);
  EXPECT_EQ(CallBuiltin("choose", {}).real, 0.0);
  EXPECT_EQ(CallBuiltin("random_get_seed", {}).real, 1172187917.0);  // the empty choice still draws
}

TEST(RandomGenerator, SameSeedSameDraws) {
  std::vector<double> first;
  CallBuiltin("random_set_seed", {12345.0});
  // Five draws after seed 12345 are stored here, and after reseeding each one must come back in
  // the same order.
  for (int i = 0; i < 5; ++i) first.push_back(CallBuiltin("random", {100.0}).real);
  CallBuiltin("random_set_seed", {12345.0});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CallBuiltin("random", {100.0}).real, first[i]) << i;
}

TEST(RandomGenerator, SeedTakesTheLowBitsOfTheRoundedValue) {
  struct {
    double seed;
    double read;
  } cases[] = {{2.5, 2.0}, {-1.0, -1.0}, {4294967297.0, 1.0}, {2147483648.0, -2147483648.0}};
  for (const auto& c : cases) {
    CallBuiltin("random_set_seed", {c.seed});
    EXPECT_EQ(CallBuiltin("random_get_seed", {}).real, c.read) << c.seed;
  }
}

TEST(RandomGenerator, FixedSeedMakesRandomizeRepeatable) {
  // With a fixed seed of 77, randomize sets exactly that seed, so random_get_seed reads 77.
  FixRandomizeSeed(77);
  CallBuiltin("randomize", {});
  EXPECT_EQ(CallBuiltin("random_get_seed", {}).real, 77.0);
  // Clearing the fixed seed keeps later randomize calls from also getting 77.
  FixRandomizeSeed(std::nullopt);
}

}  // namespace
