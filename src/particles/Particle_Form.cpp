#include "particles/Particle_Form.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "base/Support_Reset.h"
#include "graphics/Graphics_Texture.h"

namespace {

constexpr int kSize = kParticleShapeSize;
constexpr double kCentre = 31.5;
constexpr double kDegrees = std::numbers::pi / 180.0;

struct RPoint {
  double at, value;
};
using Profile = std::span<const RPoint>;

// The profile's value at `d`, linear between its points and held beyond its ends.
double Interpolate(Profile profile, double d) {
  if (d <= profile.front().at) return profile.front().value;
  for (size_t i = 1; i < profile.size(); ++i) {
    if (d > profile[i].at) continue;
    const RPoint& a = profile[i - 1];
    const RPoint& b = profile[i];
    return a.value + (b.value - a.value) * (d - a.at) / (b.at - a.at);
  }
  return profile.back().value;
}

uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

double Distance(int x, int y) { return std::hypot(x - kCentre, y - kCentre); }
// Counter-clockwise from the right with up at 90 degrees, in [0, 360).
double AngleOf(int x, int y) {
  const double a = std::atan2(kCentre - y, x - kCentre) / kDegrees;
  return a < 0 ? a + 360 : a;
}

// A fixed hash of a lattice point to [0, 1): the irregular detail of the soft shapes, the same every run.
double Hash(int x, int y, uint32_t salt) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0x1000000);
}

// Smooth value noise in [0, 1) on a lattice of `cell` pixels.
double Noise(double x, double y, double cell, uint32_t salt) {
  const double fx = x / cell, fy = y / cell;
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  const double tx = fx - ix, ty = fy - iy;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double top = Hash(ix, iy, salt) + (Hash(ix + 1, iy, salt) - Hash(ix, iy, salt)) * sx;
  const double bottom = Hash(ix, iy + 1, salt) + (Hash(ix + 1, iy + 1, salt) - Hash(ix, iy + 1, salt)) * sx;
  return top + (bottom - top) * sy;
}

// Two octaves of noise centred on 0, in about -1 to 1.
double Mottle(double x, double y, uint32_t salt) {
  return (Noise(x, y, 8, salt) * 0.65 + Noise(x, y, 3, salt + 1) * 0.35) * 2 - 1;
}

// The distance from the centre to the edge of a star in direction `angle`: points of radius `outer` every
// 360 / points degrees from `first`, inner corners of radius `inner` half way between, straight edges.
double StarRadius(double angle, int points, double first, double outer, double inner) {
  const double step = 360.0 / points;
  double local = std::fmod(angle - first, step);
  if (local < 0) local += step;
  // The edge from the point (angle 0, outer) to the inner corner (angle step / 2, inner), or its mirror.
  const double t = std::min(local, step - local) * kDegrees;
  const double half = step / 2 * kDegrees;
  const double px = outer, py = 0, qx = inner * std::cos(half), qy = inner * std::sin(half);
  // Ray (cos t, sin t) meets the segment P + s (Q - P).
  const double dx = qx - px, dy = qy - py;
  const double denominator = std::cos(t) * dy - std::sin(t) * dx;
  return (px * dy - py * dx) / denominator;
}

using Image = std::vector<uint8_t>;

template <class F>
Image Generate(F value) {
  Image image(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) image[static_cast<size_t>(y * kSize + x)] = Byte(value(x, y));
  return image;
}

Image Radial(Profile profile) {
  return Generate([profile](int x, int y) { return Interpolate(profile, Distance(x, y)); });
}

// ---- The shapes ----

Image Pixel() {
  Image image(kSize * kSize);
  const struct {
    int x, y, value;
  } dots[] = {{32, 32, 255}, {31, 32, 140}, {32, 31, 140}, {33, 32, 136}, {32, 33, 136}, {31, 31, 64},
              {33, 31, 64},  {31, 33, 64},  {33, 33, 64},  {30, 32, 32},  {34, 32, 32},  {32, 30, 32},
              {32, 34, 32}};
  for (const auto& d : dots) image[static_cast<size_t>(d.y * kSize + d.x)] = static_cast<uint8_t>(d.value);
  return image;
}

Image Square() {
  return Generate([](int x, int y) {
    auto inside = [](int v) { return v >= 4 && v <= 59 ? 2 : v == 3 || v == 60 ? 1 : 0; };
    return std::min(inside(x), inside(y)) * 127.5;
  });
}

Image Line() {
  static constexpr double cross[] = {76, 178, 255, 255, 255, 255, 255, 255, 229, 127, 25};  // rows 27 to 37
  return Generate([](int x, int y) {
    if (y < 27 || y > 37 || x < 4 || x > 59) return 0.0;
    const double fade = x < 8 ? (x - 3) * 0.2 : x > 55 ? (60 - x) * 0.2 : 1.0;
    return cross[y - 27] * fade;
  });
}

Image Star() {
  return Generate([](int x, int y) {
    // Four samples per pixel smooth the edges.
    double covered = 0;
    for (int sy = 0; sy < 2; ++sy)
      for (int sx = 0; sx < 2; ++sx) {
        const double px = x - 0.25 + sx * 0.5 - kCentre, py = y - 0.25 + sy * 0.5 - kCentre;
        double a = std::atan2(-py, px) / kDegrees;
        if (a < 0) a += 360;
        if (std::hypot(px, py) <= StarRadius(a, 5, 90, 27, 10.5)) covered += 0.25;
      }
    return covered * (200 - 40 * Distance(x, y) / 27);
  });
}

constexpr RPoint kDisk[] = {{25, 255}, {26, 228}, {27, 165}, {28, 68}, {29, 0}};
constexpr RPoint kCircle[] = {{21, 0}, {22, 6}, {23, 61}, {24, 160}, {25, 211}, {26, 143}, {27, 50}, {28, 0}};
constexpr RPoint kRing[] = {{8, 0},    {9, 11},   {10, 15},  {12, 27},  {14, 45},  {16, 68},  {18, 95},
                            {20, 132}, {22, 174}, {24, 225}, {25, 227}, {26, 143}, {27, 46},  {28, 0}};
constexpr RPoint kSphere[] = {{0, 245}, {10, 166}, {20, 87}, {28, 23}, {30, 2}, {31, 0}};
constexpr RPoint kFlare[] = {{0, 253},  {3, 253},  {4, 243},  {6, 197},  {8, 154}, {10, 122}, {12, 94},
                             {15, 64}, {20, 35}, {25, 21}, {30, 11}, {34, 3}, {36, 0}};
constexpr RPoint kExplosion[] = {{0, 205}, {12, 205}, {20, 173}, {24, 140}, {28, 73}, {30, 30}, {33, 8}, {37, 0}};
constexpr RPoint kCloud[] = {{0, 45}, {18, 45}, {24, 28}, {30, 11}, {35, 3}, {41, 0}};
constexpr RPoint kSmoke[] = {{0, 216}, {10, 194}, {15, 165}, {20, 135}, {25, 96}, {30, 28}, {32, 6}, {34, 0}};

Image Spark() {
  // About twenty rays at irregular angles and lengths, each fading towards its tip and one pixel wide.
  struct RRay {
    double cos, sin, length;
  };
  std::array<RRay, 20> rays;
  for (size_t i = 0; i < rays.size(); ++i) {
    const double angle = (i + 0.8 * Hash(static_cast<int>(i), 0, 91) - 0.4) * 18 * kDegrees;
    rays[i] = {std::cos(angle), std::sin(angle), 8 + 16 * Hash(static_cast<int>(i), 1, 91)};
  }
  return Generate([&rays](int x, int y) {
    const double px = x - kCentre, py = kCentre - y;
    double value = 252 * std::clamp(1.5 - std::hypot(px, py) / 2, 0.0, 1.0);
    for (const RRay& r : rays) {
      const double along = px * r.cos + py * r.sin;
      if (along < 0 || along > r.length) continue;
      const double across = std::abs(px * r.sin - py * r.cos);
      value = std::max(value, 252 * (1 - along / r.length) * std::clamp(1 - across, 0.0, 1.0));
    }
    return value;
  });
}

Image Explosion() {
  return Generate([](int x, int y) {
    // The outline wanders with the angle; the inside is mottled by about 40 either way.
    const double edge = 1 + 0.12 * (Noise(AngleOf(x, y), 0, 30, 7) * 2 - 1);
    return Interpolate(kExplosion, Distance(x, y) / edge) * (1 + 0.2 * Mottle(x, y, 11));
  });
}

Image Cloud() {
  return Generate([](int x, int y) {
    return std::min(110.0, Interpolate(kCloud, Distance(x, y)) * (1 + 0.9 * Mottle(x, y, 23)));
  });
}

Image Smoke() {
  return Generate([](int x, int y) { return Interpolate(kSmoke, Distance(x, y)) * (1 + 0.08 * Mottle(x, y, 37)); });
}

Image Snow() {
  return Generate([](int x, int y) {
    const double edge = StarRadius(AngleOf(x, y), 6, 30, 28, 18.5);
    return 255 * std::clamp((edge - Distance(x, y)) / 6, 0.0, 1.0);
  });
}

struct RShapeTextures {
  std::array<int32_t, kParticleShapeCount> ids;
  bool made = false;
  RShapeTextures() { ids.fill(-1); }
};

RShapeTextures& ShapeTextures() {
  static CRunnerState<RShapeTextures> textures;
  return *textures;
}

}  // namespace

std::vector<uint8_t> ParticleShapeAlpha(int32_t shape) {
  switch (shape) {
    case 0: return Pixel();
    case 1: return Radial(kDisk);
    case 2: return Square();
    case 3: return Line();
    case 4: return Star();
    case 5: return Radial(kCircle);
    case 6: return Radial(kRing);
    case 7: return Radial(kSphere);
    case 8: return Radial(kFlare);
    case 9: return Spark();
    case 10: return Explosion();
    case 11: return Cloud();
    case 12: return Smoke();
    case 13: return Snow();
    default: return {};
  }
}

void MakeParticleShapes() {
  RShapeTextures& textures = ShapeTextures();
  if (textures.made) return;
  for (int32_t shape = 0; shape < kParticleShapeCount; ++shape) {
    const std::vector<uint8_t> alpha = ParticleShapeAlpha(shape);
    textures.ids[static_cast<size_t>(shape)] = TextureFromAlphaMap(kSize, kSize, alpha);
  }
  // Without a device no texture can be made; the next system tries again.
  textures.made = textures.ids[0] >= 0;
}

int32_t ParticleShapeTexture(int32_t shape) {
  if (shape < 0 || shape >= kParticleShapeCount) return -1;
  return ShapeTextures().ids[static_cast<size_t>(shape)];
}
