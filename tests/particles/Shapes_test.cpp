// The built-in shapes: 14 images of 64 x 64 whose grey levels follow their profiles, made without touching
// the game's random generator.
#include <cmath>

#include "ParticleFixture.h"
#include "particles/Particle_Form.h"

namespace {

using Shapes = ParticleFixture;

int At(const std::vector<uint8_t>& image, int x, int y) { return image[static_cast<size_t>(y * 64 + x)]; }

// The average over the pixels whose distance from the centre rounds to d.
double Ring(const std::vector<uint8_t>& image, int d) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (std::lround(std::hypot(x - 31.5, y - 31.5)) == d) {
        sum += At(image, x, y);
        ++n;
      }
  return sum / n;
}

TEST_F(Shapes, RadialShapesFollowTheirProfiles) {
  const struct {
    int shape, distance;
    double value, tolerance;
  } cases[] = {
      {1, 20, 255, 0},  {1, 27, 165, 50}, {1, 30, 0, 10},   {5, 24, 160, 30}, {5, 25, 211, 30}, {5, 15, 0, 0},
      {6, 4, 0, 0},     {6, 16, 68, 10},  {6, 24, 225, 20}, {6, 30, 0, 0},    {7, 10, 166, 10}, {7, 20, 87, 10},
      {7, 32, 0, 0},    {8, 2, 253, 2},   {8, 10, 122, 10}, {8, 20, 35, 8},   {10, 8, 205, 25}, {10, 28, 73, 30},
      {10, 40, 0, 0},   {11, 10, 45, 20}, {11, 42, 0, 0},   {12, 10, 194, 20}, {12, 25, 96, 20}, {12, 36, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Ring(ParticleShapeAlpha(c.shape), c.distance), c.value, c.tolerance)
        << "shape " << c.shape << " at " << c.distance;
}

TEST_F(Shapes, DrawnShapesHaveTheirOutlines) {
  const std::vector<uint8_t> pixel = ParticleShapeAlpha(0);
  EXPECT_EQ(At(pixel, 32, 32), 255);
  EXPECT_EQ(At(pixel, 31, 32), 140);
  EXPECT_EQ(At(pixel, 33, 33), 64);
  EXPECT_EQ(At(pixel, 30, 30), 0);

  const std::vector<uint8_t> square = ParticleShapeAlpha(2);
  EXPECT_EQ(At(square, 4, 59), 255);
  EXPECT_EQ(At(square, 3, 30), 128);
  EXPECT_EQ(At(square, 2, 30), 0);

  const std::vector<uint8_t> line = ParticleShapeAlpha(3);
  EXPECT_EQ(At(line, 30, 30), 255);
  EXPECT_EQ(At(line, 4, 30), 51);   // 255 x 0.2
  EXPECT_EQ(At(line, 30, 27), 76);
  EXPECT_EQ(At(line, 30, 26), 0);

  // The star has a point straight up and an inner corner straight down; the snow flake a point up and an
  // inner corner to the right.
  const std::vector<uint8_t> star = ParticleShapeAlpha(4);
  EXPECT_GT(At(star, 32, 31 - 24), 100);
  EXPECT_EQ(At(star, 32, 32 + 16), 0);
  EXPECT_LE(*std::max_element(star.begin(), star.end()), 230);
  const std::vector<uint8_t> snow = ParticleShapeAlpha(13);
  EXPECT_GT(At(snow, 32, 31 - 24), 100);
  EXPECT_EQ(At(snow, 32 + 24, 32), 0);
  EXPECT_EQ(At(snow, 32, 32), 255);

  // The spark: a bright centre and rays with dark gaps between them.
  const std::vector<uint8_t> spark = ParticleShapeAlpha(9);
  EXPECT_GE(At(spark, 32, 32), 200);
  int lit = 0;
  for (const uint8_t v : spark) lit += v > 0;
  EXPECT_GT(lit, 100);
  EXPECT_LT(lit, 1200);

  EXPECT_TRUE(ParticleShapeAlpha(14).empty());
  EXPECT_TRUE(ParticleShapeAlpha(-1).empty());
}

TEST_F(Shapes, MakingThemLeavesTheRandomGeneratorAlone) {
  const uint32_t before = RandomSeed();
  NewSystem();
  EXPECT_EQ(RandomSeed(), before);
  for (int shape = 0; shape < kParticleShapeCount; ++shape)
    EXPECT_EQ(ParticleShapeAlpha(shape).size(), 64u * 64u) << shape;
}

}  // namespace
