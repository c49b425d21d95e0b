// The ready-made effects: how many particles each kind and size makes and where, their systems above and
// below the instances, the speed factor, and clearing.
#include "ParticleFixture.h"
#include "particles/Particle_Effect.h"

namespace {

using Effects = ParticleFixture;

// Sums the particle counts of every system that exists, so a test sees an effect's particles
// whether they went into the above or the below system.
size_t AllParticles() {
  size_t total = 0;
  for (const int32_t id : ParticleSystemIds()) total += ParticleSystem(id)->particles.size();
  return total;
}

// Each row is a kind and its counts for small, medium and large. Sizes 0 and 2 are made above and
// sizes 1 and 5 below, and effects are cleared first so only one effect is counted; for kind 3,
// size 5 must give 150 like size 1.
TEST_F(Effects, EachKindAndSizeMakesItsNumberOfParticles) {
  const struct {
    int kind;
    size_t small, medium, large;
  } cases[] = {
      {0, 21, 21, 21}, {1, 1, 1, 1},  {2, 1, 1, 1},  {3, 75, 150, 250}, {4, 6, 11, 16}, {5, 6, 11, 16},
      {6, 1, 1, 1},    {7, 1, 1, 1},  {8, 1, 1, 1},  {9, 1, 1, 1},      {10, 2, 5, 9},  {11, 1, 3, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const size_t expected[] = {c.small, c.medium, c.large, c.medium};
    const int64_t sizes[] = {0, 1, 2, 5};  // any size but 0 and 2 is medium
    for (int i = 0; i < 4; ++i) {
      Call("effect_clear");
      CreateEffect(i % 2 == 0, c.kind, 100, 100, sizes[i], 0xFF);
      EXPECT_EQ(AllParticles(), expected[i]) << "size " << sizes[i];
    }
  }
}

TEST_F(Effects, BelowAndAboveAreTwoSystemsAtTheirDepthsMadeAgainWhenDestroyed) {
  CreateEffect(false, 6, 10, 20, 1, 0x00FF00);
  CreateEffect(true, 6, 10, 20, 1, 0x00FF00);
  ASSERT_EQ(ParticleSystemIds().size(), 2u);
  // The test expects the ids in creation order, the below system first, and keeps them as reals
  // for the fixture's helpers.
  const double below = ParticleSystemIds()[0], above = ParticleSystemIds()[1];
  EXPECT_EQ(System(below).depth, kEffectsBelowDepth);
  EXPECT_EQ(System(above).depth, kEffectsAboveDepth);
  const RParticle& star = System(above).particles.at(0);
  EXPECT_EQ(star.color, 0x00FF00);
  EXPECT_EQ(star.x, 10);
  EXPECT_EQ(star.life, 25);

  Call("part_system_destroy", {above});
  CreateEffect(true, 6, 10, 20, 1, 0);
  EXPECT_EQ(ParticleSystemIds().size(), 2u);
  // The recreated above system takes the destroyed one's id again and holds only the new star,
  // since the old star went with the destroyed system.
  EXPECT_EQ(Count(above), 1u);  // the lowest free slot again
  EXPECT_EQ(System(above).depth, kEffectsAboveDepth);
}

// An explosion of size 0 makes 21 particles: the first takes the given colour, the last is black
// and lives 15 steps. A large kind 4 effect at (50, 60) then stays 30 pixels either way: x from 20
// up to but not including 80, and whole numbers only.
TEST_F(Effects, TheExplosionCentreIsBlackAndSmokeScattersAroundThePoint) {
  CreateEffect(true, 0, 50, 60, 0, 0x0000FF);
  const std::vector<RParticle>& parts = System(ParticleSystemIds()[0]).particles;
  ASSERT_EQ(parts.size(), 21u);
  EXPECT_EQ(parts[0].color, 0x0000FF);
  EXPECT_EQ(parts[20].color, 0);
  EXPECT_EQ(parts[20].life, 15);

  Call("effect_clear");
  CreateEffect(true, 4, 50, 60, 2, 0);  // large: 30 either way
  for (const RParticle& p : System(ParticleSystemIds()[0]).particles) {
    EXPECT_GE(p.x, 20);
    EXPECT_LT(p.x, 80);
    EXPECT_GE(p.y, 30);
    EXPECT_LT(p.y, 90);
    EXPECT_EQ(p.x, std::floor(p.x));
  }
}

TEST_F(Effects, TheSpeedFactorSlowsEffectsAboveThirtyStepsPerSecond) {
  const struct {
    double speed, fps, factor;
  } cases[] = {{30, 30, 1}, {60, 60, 0.5}, {60, 40, 0.75}, {60, 55, 0.5}, {60, 30, 1}, {20, 60, 1}, {90, 0, 1}};
  // Compared exactly, with no slack: a speed at or under 30, or a measured rate of 0 or 30, keeps
  // the factor at 1.
  for (const auto& c : cases) EXPECT_EQ(EffectSpeedFactor(c.speed, c.fps), c.factor) << c.speed << " " << c.fps;
}

// The first effect creates all 35 of its types among ids 0 to 99, and a second effect of another
// kind and size adds none.
TEST_F(Effects, TheirTypesAreMadeOnceAndTheStarsSmallSizeIsItsMinimum) {
  CreateEffect(true, 6, 0, 0, 0, 0);
  int types = 0;
  for (int id = 0; id < 100; ++id) types += ParticleType(id) != nullptr;
  EXPECT_EQ(types, 35);
  EXPECT_EQ(System(ParticleSystemIds()[0]).particles.at(0).size, 0.4);
  CreateEffect(false, 11, 0, 0, 2, 0);
  types = 0;
  for (int id = 0; id < 100; ++id) types += ParticleType(id) != nullptr;
  EXPECT_EQ(types, 35);
}

}  // namespace
