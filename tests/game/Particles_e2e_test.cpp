// Particle systems and effects in whole games played headless: particles counted step by step and repeated
// exactly with the same --seed, the random draws each particle takes, death particles, a system drawn between
// two instances by depth, a system destroyed while the room draws, effect lives at the game's speed and the
// effects cleared at room start.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameRun.h"
#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"

namespace {

class ParticleGame : public GameRunTest {
 protected:
  // One instance that runs `create` in its create event and `step` in its step event.
  GameRunResult PlayOne(const std::string& create, const std::string& step, int steps, int seed = 5,
                        const std::string& roomExtra = "") {
    const std::string project =
        Game({Obj("o", {Ev(kCreate, 0, create), Ev(kStep, 0, step)})}, {Room("r", {At(0)}, "", roomExtra)});
    return Play(project, {"--seed", std::to_string(seed), "--steps", std::to_string(steps)});
  }
};

// How many draws of the random generator took its seed from `before` to `after` (-1 beyond 10000).
int DrawsBetween(uint32_t before, uint32_t after) {
  uint32_t seed = before;
  for (int n = 0; n <= 10000; ++n, seed = seed * 134775813u + 1u)
    if (seed == after) return n;
  return -1;
}

TEST_F(ParticleGame, ABurstOfLifeTenIsCountedStepByStepAndRepeatsWithTheSeed) {
  const std::string create =
      "ps = part_system_create(); pt = part_type_create(); part_type_life(pt, 10, 10);"
      "part_type_speed(pt, 1, 3, 0, 0); part_type_direction(pt, 0, 360, 0, 0);"
      "e = part_emitter_create(ps); part_emitter_region(ps, e, 0, 100, 0, 100, ps_shape_ellipse, ps_distr_gaussian);"
      "part_emitter_burst(ps, e, pt, 100);";
  const std::string step = Say("string(part_particles_count(ps)) + ' ' + string(random_get_seed())");
  const GameRunResult first = PlayOne(create, step, 12);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::vector<std::string> lines = Lines(first.out);
  ASSERT_EQ(lines.size(), 12u) << first.out;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lines[i].substr(0, 4), "100 ") << i;
  EXPECT_EQ(lines[10].substr(0, 2), "0 ");
  EXPECT_EQ(PlayOne(create, step, 12).out, first.out);
  EXPECT_NE(PlayOne(create, step, 12, 6).out, first.out);
}

TEST_F(ParticleGame, EachParticleTakesItsDrawsOfTheRandomGenerator) {
  const struct {
    const char* setting;
    int draws;
  } cases[] = {
      {"", 1},
      {"part_type_speed(pt, 1, 3, 0, 0); part_type_life(pt, 20, 30);", 3},
      {"part_type_direction(pt, 0, 360, 0, 0); part_type_orientation(pt, 0, 360, 0, 0, false);", 3},
      {"part_type_color_rgb(pt, 0, 255, 0, 255, 0, 255); part_type_size(pt, 2, 1, 0, 0);", 4},
      {"part_type_color_mix(pt, c_red, c_blue); part_type_sprite(pt, 0, true, false, true);", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const GameRunResult r =
        PlayOne(std::string("ps = part_system_create(); pt = part_type_create();") + c.setting +
                    "a = random_get_seed(); part_particles_create(ps, 0, 0, pt, 7);" +
                    Say("string(a) + ' ' + string(random_get_seed())"),
                "", 1);
    ASSERT_EQ(r.status, 0) << r.err;
    unsigned long long before = 0, after = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%llu %llu", &before, &after), 2) << r.out;
    EXPECT_EQ(DrawsBetween(static_cast<uint32_t>(before), static_cast<uint32_t>(after)), 7 * c.draws);
  }
}

TEST_F(ParticleGame, DeathParticlesAppearTheStepATypeOfLifeOneDies) {
  const GameRunResult r = PlayOne(
      "ps = part_system_create(); spark = part_type_create(); pt = part_type_create(); part_type_life(pt, 1, 1);"
      "part_type_death(pt, 5, spark); part_particles_create(ps, 0, 0, pt, 2);",
      Say("string(part_particles_count(ps))"), 3);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"2", "10", "10"}));
}

TEST_F(ParticleGame, FallingParticlesDieWhereGravityTakesThemIntoAnEllipticDestroyer) {
  // Gravity 1 downwards: after k steps a particle has fallen k (k + 1) / 2 pixels. The destroyer's ellipse
  // spans x 0..200 and y 40..100: the one falling at its centre dies at y 45 (step 9), the one falling near its
  // left end only at y 66 (step 11), below the corner of the region it already crossed.
  const GameRunResult r = PlayOne(
      "ps = part_system_create(); pt = part_type_create(); part_type_gravity(pt, 1, 270);"
      "d = part_destroyer_create(ps); part_destroyer_region(ps, d, 0, 200, 40, 100, ps_shape_ellipse);"
      "part_particles_create(ps, 100, 0, pt, 1); part_particles_create(ps, 5, 0, pt, 1);",
      Say("string(part_particles_count(ps))"), 12);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected(9, "2");
  expected.insert(expected.end(), {"1", "1", "0"});
  EXPECT_EQ(Lines(r.out), expected);
}

TEST_F(ParticleGame, ASystemDestroyedAndMadeAgainWhileTheRoomDrawsIsHarmless) {
  const std::string project = Game(
      {Obj("maker", {Ev(kCreate, 0, "global.pt = part_type_create(); global.ps = part_system_create();")}),
       Obj("drawer",
           {Ev(kDraw, 0,
               "part_system_destroy(global.ps); global.ps = part_system_create(); part_system_depth(global.ps, -5);"
               "part_particles_create(global.ps, 10, 10, global.pt, 3);" + Say("string(part_particles_count(global.ps))"))},
           "\"depth\":0")},
      {Room("r", {At(0), At(1)})});
  const GameRunResult r = Play(project, {"--seed", "1", "--steps", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  EXPECT_GE(lines.size(), 3u);
  for (const std::string& line : lines) EXPECT_EQ(line, "3");
}

TEST_F(ParticleGame, EffectsLiveTwiceAsManyStepsAtSixtyStepsPerSecond) {
  // A medium explosion made at step 70, when the frame rate has been measured; its longest life is printed.
  const auto longest = [this](int speed) {
    const GameRunResult r = PlayOne(
        "n = 0; alive = 0;",
        "n += 1; if (n == 70) effect_create_above(ef_explosion, 50, 50, 1, c_red);"
        "if (n >= 70 && part_system_exists(0) && part_particles_count(0) > 0) alive += 1;"
        "if (n == 150) " + Say("string(alive)"),
        150, 5, "\"speed\":" + std::to_string(speed));
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  EXPECT_EQ(longest(30), "17\n");
  EXPECT_EQ(longest(60), "34\n");
}

TEST_F(ParticleGame, EffectsAreClearedAtRoomStart) {
  const std::string project = Game(
      {Obj("o", {Ev(kCreate, 0,
                    "if (room == 0) { effect_create_below(ef_firework, 50, 50, 0, c_red); room_goto_next(); }"
                    "else " + Say("string(part_particles_count(0))")),
                 Ev(kOther, kRoomEnd, Say("string(part_particles_count(0))"))})},
      {Room("a", {At(0)}), Room("b", {At(0)})});
  const GameRunResult r = Play(project, {"--seed", "1", "--steps", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Room a's end, room b's creation, room b's end at the end of the game.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"75", "0", "0"}));
}

// ---- Drawing ----

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kBlack = 0xFF000000;

class ParticlePixels : public GameRunTest {
 protected:
  std::string Solid(const std::string& name, int size, uint32_t color) {
    EXPECT_TRUE(WriteBitmapFile((dir_ / name).string(),
                                CBitmap32(size, size, std::vector<uint32_t>(size_t(size) * size, color))));
    return "{\"name\":\"s" + name + "\",\"frames\":[\"" + name + "\"],\"transparent\":false}";
  }
};

TEST_F(ParticlePixels, ASystemIsDrawnBetweenInstancesByDepth) {
  // Red (depth 10) at 10..41, the particle (depth 0) a green square over 24..55, blue (depth -10) at 30..61.
  const std::string project =
      Game({Obj("red", {}, "\"sprite\":0,\"depth\":10"), Obj("blue", {}, "\"sprite\":1,\"depth\":-10"),
            Obj("maker", {Ev(kCreate, 0,
                             "ps = part_system_create(); pt = part_type_create(); part_type_shape(pt, pt_shape_square);"
                             "part_type_size(pt, 0.5, 0.5, 0, 0); part_type_color1(pt, c_lime);"
                             "part_particles_create(ps, 40, 40, pt, 1);")})},
           {Room("r", {At(0, 10, 10), At(1, 30, 30), At(2)}, "", "\"width\":80,\"height\":80,\"backgroundColor\":0")},
           "\"sprites\":[" + Solid("red.bmp", 32, kRed) + "," + Solid("blue.bmp", 32, kBlue) + "]");
  const GameRunResult r = Play(project, {"--steps", "1", "--frames", (dir_ / "frames").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::unique_ptr<CBitmap32> f = LoadPictureFile((dir_ / "frames" / "frame_000001.png").string());
  ASSERT_NE(f, nullptr) << r.err;
  const struct {
    int x, y;
    uint32_t color;
  } cases[] = {{15, 15, kRed}, {27, 27, kGreen}, {35, 35, kBlue}, {50, 50, kBlue}, {50, 27, kGreen}, {70, 10, kBlack}};
  for (const auto& c : cases) EXPECT_EQ(f->Pixel(c.x, c.y), c.color) << c.x << "," << c.y;
}

}  // namespace
