// Particles made and updated through the game's functions: the random draws each type setting takes, the
// order of the update (ageing with step and death particles, motion with gravity, attractors and wiggles,
// deflectors, changers, destroyers, appearance, streams), emitters' regions, and the tables' slot reuse.
#include <cmath>
#include <numbers>

#include "ParticleFixture.h"
#include "base/Support_Color.h"

namespace {

using Args = std::vector<RValue>;

// Each test starts with one new system and one default type; both hold -1 until SetUp runs.
class ParticleUpdate : public ParticleFixture {
 protected:
  void SetUp() override {
    ParticleFixture::SetUp();
    ps = NewSystem();
    pt = NewType();
  }
  // One particle of the type at (x, y).
  void One(double x = 0, double y = 0) { Call("part_particles_create", {ps, x, y, pt, 1}); }

  double ps = -1, pt = -1;
};

// Counts how far the seed moves while 10 particles are created, using DrawsBetween. An empty range
// such as speed 5 to 3 costs no draw, so only the one wiggle draw is left. For color_rgb, the blue
// range 10 to 10 is empty, leaving two ranges plus the wiggle, which makes 3; color_hsv has three
// ranges, which makes 4.
TEST_F(ParticleUpdate, EachRangeDrawsOnceAndAnEmptyRangeDrawsNothing) {
  const struct {
    const char* setting;
    Args args;
    int draws;  // per particle; the wiggle seed is always one
  } cases[] = {
      {"part_type_clear", {}, 1},
      {"part_type_speed", {5.0, 3.0, 0.0, 0.0}, 1},  // max below min: min, no draw
      {"part_type_speed", {1.0, 3.0, 0.0, 0.0}, 2},
      {"part_type_direction", {0.0, 360.0, 0.0, 0.0}, 2},
      {"part_type_orientation", {0.0, 360.0, 0.0, 0.0, 0.0}, 2},
      {"part_type_life", {10.0, 20.0}, 2},
      {"part_type_size", {0.5, 1.0, 0.0, 0.0}, 2},
      {"part_type_sprite", {0.0, 1.0, 0.0, 1.0}, 2},  // a random start frame
      {"part_type_color1", {255.0}, 1},
      {"part_type_color2", {255.0, 0.0}, 1},
      {"part_type_color_mix", {255.0, 0.0}, 2},  // the mix is drawn even for equal colours
      {"part_type_color_rgb", {0.0, 255.0, 0.0, 255.0, 10.0, 10.0}, 3},
      {"part_type_color_hsv", {0.0, 255.0, 0.0, 255.0, 0.0, 255.0}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    // Clearing first returns the type to its defaults, so a setting from the previous row cannot
    // add draws to this one.
    Call("part_type_clear", {pt});
    Args args{pt};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The part_type_clear row is the baseline: defaults only, so the single wiggle draw.
    if (std::string(c.setting) != "part_type_clear") Call(c.setting, args);
    const uint32_t before = RandomSeed();
    Call("part_particles_create", {ps, 0.0, 0.0, pt, 10});
    EXPECT_EQ(DrawsBetween(before, RandomSeed()), 10 * c.draws);
  }
}

// With −5, each call makes one particle with chance 1/5, so 5000 calls average 1000. The standard
// deviation is √(5000 × 0.2 × 0.8) ≈ 28.3, so the margin of 120 is about 4.2 of them; with the
// fixed seed the result repeats every run.
TEST_F(ParticleUpdate, ANegativeNumberGivesOneParticleWithProbabilityOneInN) {
  int made = 0;
  for (int i = 0; i < 5000; ++i) {
    const size_t before = Count(ps);
    Call("part_particles_create", {ps, 0.0, 0.0, pt, -5});
    made += static_cast<int>(Count(ps) - before);
  }
  EXPECT_NEAR(made, 1000, 120);
}

// A life of 10 survives updates 1 to 9 and is removed on the tenth.
TEST_F(ParticleUpdate, ABurstOfLifeTenLivesTenUpdates) {
  Call("part_type_life", {pt, 10, 10});
  Call("part_particles_create", {ps, 0.0, 0.0, pt, 100});
  for (int i = 1; i < 10; ++i) {
    Update(ps);
    ASSERT_EQ(Count(ps), 100u) << "update " << i;
  }
  Update(ps);
  EXPECT_EQ(Count(ps), 0u);
}

// A life-1 particle dies on its first update and leaves 3 death sparks. A life-5 particle with 2
// step sparks and no death sparks gives 1 + 2 × 3 = 7 after three updates.
TEST_F(ParticleUpdate, DeathParticlesAppearWhereTheParticleDiedAndStepParticlesWhileItLives) {
  const double spark = NewType();
  Call("part_type_life", {pt, 1, 1});
  Call("part_type_speed", {pt, 2, 2, 0, 0});
  Call("part_type_death", {pt, 3, spark});
  One(10, 20);
  Update(ps);
  ASSERT_EQ(Count(ps), 3u);
  for (const RParticle& p : System(ps).particles) {
    EXPECT_EQ(p.type, int32_t(spark));
    EXPECT_EQ(p.age, 0);  // made in the ageing phase, not aged in the same update
    EXPECT_EQ(p.x, 10);   // where the dead particle was before this update's motion
  }

  Call("part_particles_clear", {ps});
  Call("part_type_life", {pt, 5, 5});
  Call("part_type_step", {pt, 2, spark});
  Call("part_type_death", {pt, 0, spark});
  One();
  Update(ps, 3);
  EXPECT_EQ(Count(ps), 7u);  // the parent and two per update
}

// Death type 99 and step type −1 name no type. The parent still dies, but nothing is spawned and
// no random draw is spent.
TEST_F(ParticleUpdate, StepAndDeathTypesThatDoNotExistAreSkipped) {
  Call("part_type_life", {pt, 1, 1});
  Call("part_type_death", {pt, 5, 99});
  Call("part_type_step", {pt, 5, -1});
  One();
  const uint32_t before = RandomSeed();
  Update(ps);
  EXPECT_EQ(Count(ps), 0u);
  EXPECT_EQ(RandomSeed(), before);
}

TEST_F(ParticleUpdate, ARangeWithMaxBelowMinAlwaysGivesMin) {
  Call("part_type_speed", {pt, 5, 3, 0, 0});
  for (int i = 0; i < 20; ++i) One();
  for (const RParticle& p : System(ps).particles) EXPECT_EQ(p.speed, 5);
}

// Gravity of 0.5 at 270° points down the screen, so y grows. Update 1 moves by (1, 0.5), to (101,
// 100.5); update 2 moves by (1, 1), to (102, 101.5). Gravity is added before each move, and the
// stored motion becomes speed √2 at 315°.
TEST_F(ParticleUpdate, GravityAddsToTheMotionEveryStep) {
  Call("part_type_gravity", {pt, 0.5, 270});
  Call("part_type_speed", {pt, 1, 1, 0, 0});  // to the right
  One(100, 100);
  Update(ps, 2);
  const RParticle& p = First(ps);
  EXPECT_NEAR(p.x, 102, 1e-9);
  EXPECT_NEAR(p.y, 101.5, 1e-9);  // 0.5, then 1
  EXPECT_NEAR(p.speed, std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(p.direction, 315, 1e-9);
}

// The increase is applied before the move and clamped at zero: update 1 moves 0.25 at speed 0.25,
// then the speed becomes max(0, −0.5) = 0 and the particle stays at x 0.25.
TEST_F(ParticleUpdate, SpeedIncreaseNeverMakesTheSpeedNegative) {
  Call("part_type_speed", {pt, 1, 1, -0.75, 0});
  One();
  Update(ps, 3);
  EXPECT_EQ(First(ps).speed, 0);
  EXPECT_NEAR(First(ps).x, 0.25, 1e-12);
}

// At distance 10 of a reach of 20, the rows expect the pull to be 1 for kind 0, 0.5 for kind 1 and
// 0.25 for kind 2. Additive attractors add the pull to the speed; the others only move the
// particle, whose speed stays 0.
TEST_F(ParticleUpdate, AttractorsPullByTheirKindAndOnlyAdditiveOnesChangeTheMotion) {
  // A resting particle 10 pixels left of an attractor of force 1 reaching 20 pixels.
  const struct {
    double kind;
    bool additive;
    double dx, speed;
  } cases[] = {
      {0, true, 1, 1},  {1, true, 0.5, 0.5},  {2, true, 0.25, 0.25},
      {0, false, 1, 0}, {1, false, 0.5, 0}, {2, false, 0.25, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " additive " << c.additive);
    Call("part_system_clear", {ps});
    const double a = (Call("part_attractor_create", {ps}));
    Call("part_attractor_position", {ps, a, 10, 0});
    Call("part_attractor_force", {ps, a, 1, 20, c.kind, c.additive ? 1.0 : 0.0});
    One();
    Update(ps);
    EXPECT_NEAR(First(ps).x, c.dx, 1e-12);
    EXPECT_NEAR(First(ps).speed, c.speed, 1e-12);
  }
  // Out of reach: nothing.
  Call("part_system_clear", {ps});
  const double a = (Call("part_attractor_create", {ps}));
  Call("part_attractor_position", {ps, a, 30, 0});
  Call("part_attractor_force", {ps, a, 1, 20, 0, 1});
  One();
  Update(ps);
  EXPECT_EQ(First(ps).x, 0);
}

// Moving right at 3 from x 0 would enter the region x 2 to 10, so a horizontal deflector turns the
// move back: x becomes −3 at direction 180, and a friction of 1 cuts the speed to 2. In the
// vertical case a downward move to y 3 comes back to −3 at direction 90, and a friction of 5,
// above the speed of 3, stops it.
TEST_F(ParticleUpdate, DeflectorsBounceBackAndFrictionSlows) {
  Call("part_type_speed", {pt, 3, 3, 0, 0});
  const double d = (Call("part_deflector_create", {ps}));
  Call("part_deflector_region", {ps, d, 2, 10, -5, 5});
  Call("part_deflector_kind", {ps, d, 1});  // horizontal: x turns back
  Call("part_deflector_friction", {ps, d, 1});
  One();
  Update(ps);
  EXPECT_EQ(First(ps).x, -3);
  EXPECT_EQ(First(ps).direction, 180);
  EXPECT_EQ(First(ps).speed, 2);

  // Vertical: a particle moving down turns up; friction above the speed stops it.
  Call("part_particles_clear", {ps});
  Call("part_type_direction", {pt, 270, 270, 0, 0});
  Call("part_deflector_kind", {ps, d, 0});
  Call("part_deflector_region", {ps, d, -5, 5, 2, 10});
  Call("part_deflector_friction", {ps, d, 5});
  One();
  Update(ps);
  EXPECT_EQ(First(ps).y, -3);
  EXPECT_EQ(First(ps).direction, 90);
  EXPECT_EQ(First(ps).speed, 0);
}

// The four particles sit at the centre, near a corner, on the middle of the right edge and outside
// the region. Shape 0 removes all but the outside one; shapes 1 and 2 also spare the corner one;
// shape 3 removes none.
TEST_F(ParticleUpdate, DestroyersRemoveWhatLiesInsideTheirShape) {
  const struct {
    double shape;
    size_t left;  // of particles at the centre, near a corner, on a side's middle and outside
  } cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    Call("part_system_clear", {ps});
    const double d = (Call("part_destroyer_create", {ps}));
    Call("part_destroyer_region", {ps, d, 0, 100, 0, 50, c.shape});
    One(50, 25);
    One(95, 45);
    One(100, 25);  // the border counts as inside
    One(150, 25);
    Update(ps);
    EXPECT_EQ(Count(ps), c.left);
  }
}

// Every kind gives the particle the second type. Kind 0 also takes its size, speed and life (3, 7,
// 50). Kind 1 takes only the size, keeping speed 1 and life 20. Kind 2 takes only the speed,
// keeping size 1 and life 20.
TEST_F(ParticleUpdate, ChangersTurnParticlesIntoAnotherType) {
  const double big = NewType();
  Call("part_type_size", {big, 3, 3, 0, 0});
  Call("part_type_speed", {big, 7, 7, 0, 0});
  Call("part_type_life", {big, 50, 50});
  Call("part_type_speed", {pt, 1, 1, 0, 0});
  Call("part_type_life", {pt, 20, 20});
  const struct {
    double kind;
    double size, speed;
    int32_t life;
  } cases[] = {{0, 3, 7, 50}, {1, 3, 1, 20}, {2, 1, 7, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Call("part_system_clear", {ps});
    const double ch = (Call("part_changer_create", {ps}));
    Call("part_changer_region", {ps, ch, -10, 10, -10, 10, 0});
    Call("part_changer_types", {ps, ch, pt, big});
    Call("part_changer_kind", {ps, ch, c.kind});
    One();
    Update(ps);
    const RParticle& p = First(ps);
    EXPECT_EQ(p.type, int32_t(big));
    EXPECT_EQ(p.size, c.size);
    EXPECT_EQ(p.speed, c.speed);
    EXPECT_EQ(p.life, c.life);
  }
  // A type 2 that does not exist changes nothing.
  Call("part_system_clear", {ps});
  const double ch = (Call("part_changer_create", {ps}));
  Call("part_changer_region", {ps, ch, -10, 10, -10, 10, 0});
  Call("part_changer_types", {ps, ch, pt, 77});
  One();
  Update(ps);
  EXPECT_EQ(First(ps).type, int32_t(pt));
}

// Over a life of 10, alpha falls from 1 to 0 and the colour runs blue, then green, then red. After
// 5 updates alpha is 0.5 and the colour is green; after 9, alpha is 0.1 and the colour is (0.9 −
// 0.5) / 0.5 = 0.8 of the way from green to red.
TEST_F(ParticleUpdate, ColoursAndAlphaFollowTheLife) {
  Call("part_type_life", {pt, 10, 10});
  Call("part_type_alpha2", {pt, 1, 0});
  Call("part_type_color3", {pt, 0x0000FF, 0x00FF00, 0xFF0000});
  One();
  Update(ps, 5);
  EXPECT_DOUBLE_EQ(First(ps).alpha, 0.5);
  EXPECT_EQ(First(ps).color, 0x00FF00);
  Update(ps, 4);
  EXPECT_NEAR(First(ps).alpha, 0.1, 1e-12);
  EXPECT_EQ(First(ps).color, MergeColor(0x00FF00, 0xFF0000, 0.8));

  // The given colour only lasts in modes that do not recompute it.
  Call("part_particles_clear", {ps});
  Call("part_particles_create_color", {ps, 0.0, 0.0, pt, 0x123456, 1});
  EXPECT_EQ(First(ps).color, 0x123456);
  Update(ps);
  EXPECT_EQ(First(ps).color, MergeColor(0x0000FF, 0x00FF00, 0.2));
  Call("part_type_color1", {pt, 0xFFFFFF});
  Call("part_particles_create_color", {ps, 0.0, 0.0, pt, 0x123456, 1});
  Update(ps);
  EXPECT_EQ(System(ps).particles.back().color, 0x123456);
}

// The wiggle moves the particle but leaves its stored speed at 2. Traced with the particle's own
// seed, for example seed 0: t = 1 / 5 = 0.2 and wave = 0.2 − 1 = −0.8, so x would be 1.2.
TEST_F(ParticleUpdate, WigglesMoveButDoNotChangeTheStoredMotion) {
  Call("part_type_speed", {pt, 2, 2, 0, 1});
  One();
  const int32_t seed = First(ps).wiggleSeed;
  Update(ps);
  const double t = ((1 + 4 * seed) % 20) / 5.0;
  const double wave = (t > 2 ? 4 - t : t) - 1;
  EXPECT_NEAR(First(ps).x, 2 + wave, 1e-12);
  EXPECT_EQ(First(ps).speed, 2);
}

// Shape 3 with distribution 0 places each particle on the diagonal from (10, 20) to (110, 70). The
// four later regions span ±50, and each particle is checked against the circle for shape 1, the
// diamond for shape 2 and the box for all.
TEST_F(ParticleUpdate, StreamsEmitEveryUpdateAndBurstsSpreadOverTheRegionByShape) {
  const double e = (Call("part_emitter_create", {ps}));
  Call("part_emitter_region", {ps, e, 10, 110, 20, 70, 3, 0});  // a line: top-left to bottom-right
  Call("part_emitter_burst", {ps, e, pt, 50});
  ASSERT_EQ(Count(ps), 50u);
  for (const RParticle& p : System(ps).particles) {
    EXPECT_NEAR((p.x - 10) / 100, (p.y - 20) / 50, 1e-12);
    EXPECT_GE(p.x, 10);
    EXPECT_LE(p.x, 110);
  }
  const struct {
    double shape, distribution;
  } regions[] = {{1, 0}, {2, 1}, {1, 2}, {0, 2}};
  for (const auto& r : regions) {
    SCOPED_TRACE(testing::Message() << "shape " << r.shape << " distribution " << r.distribution);
    Call("part_particles_clear", {ps});
    Call("part_emitter_region", {ps, e, -50, 50, -50, 50, r.shape, r.distribution});
    Call("part_emitter_burst", {ps, e, pt, 300});
    for (const RParticle& p : System(ps).particles) {
      const double u = p.x / 50, v = p.y / 50;
      if (r.shape == 1) {
        EXPECT_LE(u * u + v * v, 1 + 1e-9);
      }
      if (r.shape == 2) {
        EXPECT_LE(std::abs(u) + std::abs(v), 1 + 1e-9);
      }
      EXPECT_LE(std::abs(u), 1);
      EXPECT_LE(std::abs(v), 1);
    }
  }

  // A stream creates nothing when set, then 4 per update: 12 after three updates. Once its emitter
  // is destroyed, the count stays at 12.
  Call("part_particles_clear", {ps});
  Call("part_emitter_stream", {ps, e, pt, 4});
  EXPECT_EQ(Count(ps), 0u);
  Update(ps, 3);
  EXPECT_EQ(Count(ps), 12u);
  Call("part_emitter_destroy", {ps, e});
  Update(ps);
  EXPECT_EQ(Count(ps), 12u);
}

// Destroyed type slots are reused lowest first, and only then does a new id follow the last one. A
// particle whose type was destroyed still moves and dies after its life of 3. Emitter slots are
// reused the same way, and after part_system_destroy element creation gives −1 and the system id
// is reused.
TEST_F(ParticleUpdate, SlotsAreReusedLowestFirstAndDestroyedTypesFallBackToTheDefaults) {
  const double second = NewType();
  const double third = NewType();
  Call("part_type_destroy", {pt});
  Call("part_type_destroy", {second});
  EXPECT_EQ(Call("part_type_exists", {second}), 0);
  EXPECT_EQ(NewType(), pt);
  EXPECT_EQ(NewType(), second);
  EXPECT_EQ(NewType(), third + 1);

  Call("part_type_speed", {third, 1, 1, 0, 0});
  Call("part_type_life", {third, 3, 3});
  Call("part_particles_create", {ps, 0.0, 0.0, third, 1});
  Call("part_type_destroy", {third});
  Update(ps, 3);  // still moving, and living the life it was given
  ASSERT_EQ(Count(ps), 0u);

  const double e1 = (Call("part_emitter_create", {ps}));
  const double e2 = (Call("part_emitter_create", {ps}));
  Call("part_emitter_destroy", {ps, e1});
  EXPECT_EQ(Call("part_emitter_create", {ps}), e1);
  EXPECT_EQ(Call("part_emitter_exists", {ps, e2}), 1);
  Call("part_emitter_destroy_all", {ps});
  EXPECT_EQ(Call("part_emitter_exists", {ps, e2}), 0);
  Call("part_system_destroy", {ps});
  EXPECT_EQ(Call("part_emitter_create", {ps}), -1);
  EXPECT_EQ(NewSystem(), ps);
}

// manual has automatic updating turned off, so only ps's life-1 particle dies when the automatic
// systems are updated.
TEST_F(ParticleUpdate, AutomaticUpdateCoversTheSystemsThatAskForIt) {
  const double manual = NewSystem();
  Call("part_system_automatic_update", {manual, 0});
  Call("part_type_life", {pt, 1, 1});
  One();
  Call("part_particles_create", {manual, 0.0, 0.0, pt, 1});
  UpdateAutomaticParticleSystems();
  EXPECT_EQ(Count(ps), 0u);
  EXPECT_EQ(Count(manual), 1u);
}

// Each particle spawns one of its own type per update, so the count doubles until the cap stops
// it, and the count holds there on later updates. A billion-particle create in a new system also
// stops at the cap after exactly one draw per particle. Across both cases stderr must hold a
// single line that mentions particles.
TEST_F(ParticleUpdate, ASelfSpawningTypeAndACountOfABillionStopAtTheCapWithOneWarning) {
  Call("part_type_life", {pt, 1000, 1000});
  Call("part_type_step", {pt, 1, pt});
  One();
  testing::internal::CaptureStderr();
  Update(ps, 20);  // 2^19 > the cap
  EXPECT_EQ(static_cast<int64_t>(Count(ps)), kMaxSystemParticles);
  Update(ps);
  EXPECT_EQ(static_cast<int64_t>(Count(ps)), kMaxSystemParticles);

  const double other = NewSystem();
  const uint32_t before = RandomSeed();
  Call("part_particles_create", {other, 0.0, 0.0, pt, 1e9});
  EXPECT_EQ(static_cast<int64_t>(Count(other)), kMaxSystemParticles);
  EXPECT_EQ(DrawsBetween(before, RandomSeed(), 1000000), kMaxSystemParticles);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("particle"), std::string::npos);
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line
}

}  // namespace
