#include "script/Support_Random.h"

#include <gtest/gtest.h>

namespace {

// Expected draws worked out by hand from seed * 134775813 + 1 (mod 2^32).
TEST(RandomGenerator, DrawsFollowTheSeedSequence) {
  SetRandomSeed(1);
  EXPECT_EQ(RandomBelow(100), 3u);  // seed 134775814: upper half of 134775814 * 100
  EXPECT_EQ(RandomSeed(), 134775814u);
  EXPECT_EQ(RandomReal(), 3698175007.0 / 4294967296.0);
  EXPECT_EQ(RandomReal(), 870078620.0 / 4294967296.0);
  SetRandomSeed(0xFFFFFFFFu);  // the product wraps modulo 2^32
  EXPECT_EQ(RandomBelow(10), 9u);
  EXPECT_EQ(RandomSeed(), 4160191484u);
  EXPECT_EQ(RandomBelow(0), 0u);
}

}  // namespace
