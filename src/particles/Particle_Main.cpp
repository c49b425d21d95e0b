/*
 * Keeps the tables of particle types and particle systems in runner state, and runs, fills and
 * draws the systems. Particles are created by CreateParticles and BurstParticles. Both limit the
 * count through Allowed, reserve space through Reserve, and build each particle with MakeParticle,
 * which draws its random values in a fixed order. UpdateParticleSystem runs the phases in a fixed
 * order: Age, Move, Deflect, Change, Destroy, Appear, then Stream. Particles store their type only
 * by id and read it through TypeOf each time, so later edits to a type reach particles that
 * already exist. The depth queries at the end let the caller interleave automatically drawn
 * systems with other drawing by depth.
 */
#include "particles/Particle_Main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/Support_Color.h"
#include "base/Support_Number.h"
#include "base/Support_Reset.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "particles/Particle_Form.h"
#include "resources/Sprite_Main.h"
#include "script/Support_Random.h"

namespace {

// capWarned makes the particle cap warning print only once until Clear.
struct RParticleTables {
  CParticleTable<RParticleType> types;
  CParticleTable<RParticleSystem> systems;
  bool capWarned = false;
  void Clear() {
    types.Clear();
    systems.Clear();
    capWarned = false;
  }
};

RParticleTables& Tables() {
  static CRunnerState<RParticleTables> tables;
  return *tables;
}

// What a particle whose type slot is free (or was never made) reads: the defaults.
const RParticleType& TypeOf(int32_t id) {
  // An id outside the table, such as -1, reads this default type. An id inside the table reads its
  // slot without checking that the slot exists.
  static const RParticleType defaults;
  std::vector<RParticleType>& types = Tables().types.Items();
  return id >= 0 && static_cast<size_t>(id) < types.size() ? types[static_cast<size_t>(id)] : defaults;
}

constexpr double kDegrees = std::numbers::pi / 180.0;

// ---- Random values ----

double Uniform(double min, double max) { return max <= min ? min : min + RandomReal() * (max - min); }

// A normal value in [-3, 3): pairs are drawn until the second accepts the first.
double GaussianOffset() {
  // g is uniform in [-3, 3) and is kept with probability exp(-g²/2). g = 0 is always kept, while g
  // = 2 is kept about 13.5% of the time.
  for (;;) {
    const double g = (RandomReal() - 0.5) * 6.0;
    if (RandomReal() < std::exp(-g * g / 2.0)) return g;
  }
}

// True with probability 1/|n| for a negative n (one draw); n itself otherwise.
int64_t Count(int64_t n) {
  // Writing -(n + 1) + 1 avoids overflow for the most negative n. For n = -4, the magnitude is 4,
  // so one particle comes with probability 1/4.
  if (n >= 0) return n;
  const uint64_t magnitude = static_cast<uint64_t>(-(n + 1)) + 1;
  return RandomBelow(static_cast<uint32_t>(std::min<uint64_t>(magnitude, UINT32_MAX))) == 0 ? 1 : 0;
}

// ---- Making particles ----

int32_t CreationColor(const RParticleType& t) {
  // Depending on the mode, colors holds RGB or HSV min/max pairs, the two colours of a mix, or a
  // single colour in c[0].
  const double* c = t.colors;
  switch (t.colorMode) {
    case kColorRgb: {
      const int64_t r = RoundToInt64(Uniform(c[0], c[1]));
      const int64_t g = RoundToInt64(Uniform(c[2], c[3]));
      const int64_t b = RoundToInt64(Uniform(c[4], c[5]));
      // Red goes in the low byte and blue in the high byte. Each channel wraps through & 255, so
      // 256 becomes 0.
      return static_cast<int32_t>((r & 255) | (g & 255) << 8 | (b & 255) << 16);
    }
    case kColorHsv: {
      const int64_t h = RoundToInt64(Uniform(c[0], c[1]));
      const int64_t s = RoundToInt64(Uniform(c[2], c[3]));
      const int64_t v = RoundToInt64(Uniform(c[4], c[5]));
      return HsvToColor(static_cast<int32_t>(h & 255), static_cast<int32_t>(s & 255), static_cast<int32_t>(v & 255));
    }
    case kColorMix:
      return MergeColor(RoundToInt32(c[0]), RoundToInt32(c[1]), RandomReal());
    default:
      // The two- and three-colour modes also start from c[0]. LifeColor moves them on as the
      // particle ages.
      return RoundToInt32(c[0]);
  }
}

// A particle of the type at (x, y), its random properties drawn in their fixed order.
RParticle MakeParticle(int32_t type, double x, double y) {
  const RParticleType& t = TypeOf(type);
  RParticle p;
  p.type = type;
  p.x = p.xprevious = x;
  p.y = p.yprevious = y;
  // These draws happen in a fixed order. Reordering them changes which value each property gets
  // for the same random sequence.
  p.speed = Uniform(t.speedMin, t.speedMax);
  p.direction = Uniform(t.directionMin, t.directionMax);
  p.angle = Uniform(t.orientationMin, t.orientationMax);
  p.life = RoundToInt32(Uniform(t.lifeMin, t.lifeMax));
  p.color = CreationColor(t);
  p.alpha = t.alpha1;
  p.size = Uniform(t.sizeMin, t.sizeMax);
  p.startFrame = t.randomFrame ? static_cast<int32_t>(RandomBelow(10000)) : 0;
  // The seed offsets each particle's wiggle cycle, so particles of one type do not wiggle in step.
  p.wiggleSeed = static_cast<int32_t>(RandomBelow(100000));
  return p;
}

// How many of `wanted` more particles the system may take; warns once per run when it cannot take them all.
int64_t Allowed(const RParticleSystem& system, int64_t wanted) {
  // For example, if only 4 places are left, a request for 10 gives 4. If there is no room left,
  // the result is 0.
  const int64_t room = kMaxSystemParticles - static_cast<int64_t>(system.particles.size());
  if (wanted <= room) return wanted;
  RParticleTables& tables = Tables();
  if (!tables.capWarned) {
    tables.capWarned = true;
    std::fprintf(stderr, "A particle system reached %lld particles; further particles are not created.\n",
                 static_cast<long long>(kMaxSystemParticles));
  }
  return std::max<int64_t>(room, 0);
}

// Room for n more particles; the array grows geometrically, so that particles added one by one (step and death
// particles) do not copy it every time.
void Reserve(RParticleSystem& system, int64_t n) {
  std::vector<RParticle>& particles = system.particles;
  const size_t wanted = particles.size() + static_cast<size_t>(n);
  // The capacity at least doubles. For example, with 100 particles in a capacity of 100, adding 1
  // reserves 200.
  if (wanted > particles.capacity()) particles.reserve(std::max(wanted, particles.capacity() * 2));
}

// Step or death particles: a type that does not exist gives none (and draws nothing).
void Spawn(RParticleSystem& system, double x, double y, int32_t type, int32_t number) {
  // A negative number is passed on to Count inside CreateParticles as a chance of one particle.
  if (number == 0 || ParticleType(type) == nullptr) return;
  CreateParticles(system, x, y, type, number);
}

// ---- Motion helpers ----

double Triangle(double t) { return (t > 2 ? 4 - t : t) - 1; }

// Where in a wiggle's cycle of `period` steps the particle is: the age offset by `phase` times its seed,
// divided by `scale` (so 0 to 4).
double WigglePhase(const RParticle& p, int64_t phase, int64_t period, double scale) {
  // Age and seed are not negative, so the remainder is too. For example, age 7, phase 4, seed 3,
  // period 20 and scale 5 give (7 + 12) % 20 / 5 = 3.8, which Triangle turns into -0.8.
  return static_cast<double>((int64_t{p.age} + phase * p.wiggleSeed) % period) / scale;
}

// Direction in [0, 360) and speed of a vector with y pointing down.
void ToPolar(double vx, double vy, double& speed, double& direction) {
  speed = std::sqrt(vx * vx + vy * vy);
  // A vertical or zero vector gets an exact 90, 270 or 0. A zero vector gets direction 0.
  if (vx == 0) {
    direction = vy > 0 ? 270 : vy < 0 ? 90 : 0;
    return;
  }
  direction = std::atan2(-vy, vx) / kDegrees;
  if (direction < 0) direction += 360;
  // Guards against rounding lifting the direction to 360 after the earlier addition.
  if (direction >= 360) direction -= 360;
}

// Whether (x, y) lies in the shape drawn in the region (the rectangle and the line: the region alone).
bool InsideShape(const RRegion& r, int32_t shape, double x, double y) {
  if (!r.Contains(x, y)) return false;
  if (shape != kShapeEllipse && shape != kShapeDiamond) return true;
  // u and v place the point between -1 and 1 across the region.
  const double u = (x - (r.xmin + r.xmax) / 2) * 2 / (r.xmax - r.xmin);
  const double v = (y - (r.ymin + r.ymax) / 2) * 2 / (r.ymax - r.ymin);
  return shape == kShapeEllipse ? u * u + v * v <= 1 : std::abs(u) + std::abs(v) <= 1;
}

int32_t LifeColor(const RParticleType& t, const RParticle& p) {
  // The creation colour is kept on the first step, and a life of zero or less also keeps it, which
  // avoids dividing by it.
  if (p.age <= 0 || p.life <= 0) return p.color;
  const int32_t c1 = RoundToInt32(t.colors[0]), c2 = RoundToInt32(t.colors[1]), c3 = RoundToInt32(t.colors[2]);
  if (t.colorMode == kColorTwo) return MergeColor(c1, c2, std::min(double(p.age) / p.life, 1.0));
  if (t.colorMode == kColorThree) {
    // For example, age 3 with life 4 gives e = 1.5, which is half way from c2 to c3.
    const double e = std::min(2.0 * p.age / p.life, 2.0);
    return e >= 1 ? MergeColor(c2, c3, e - 1) : MergeColor(c1, c2, e);
  }
  return p.color;
}

void RemoveDead(RParticleSystem& system) {
  // Removal keeps the survivors in their order, which the drawing order relies on.
  std::erase_if(system.particles, [](const RParticle& p) { return !p.alive; });
}

// ---- The phases of an update ----

void Age(RParticleSystem& system) {
  // The count is taken first, so particles spawned during this loop are not aged until the next
  // step.
  const size_t count = system.particles.size();
  bool died = false;
  for (size_t i = 0; i < count; ++i) {
    RParticle& p = system.particles[i];
    ++p.age;
    // Spawn can grow the vector and move its elements. The position is therefore copied first, and
    // p is not used after Spawn.
    const double x = p.x, y = p.y;
    const RParticleType& t = TypeOf(p.type);
    // A life of 1 or less dies on the first update.
    if (p.age >= p.life) {
      p.alive = false;
      died = true;
      Spawn(system, x, y, t.deathType, t.deathNumber);
    } else {
      Spawn(system, x, y, t.stepType, t.stepNumber);
    }
  }
  if (died) RemoveDead(system);
}

void Move(RParticleSystem& system) {
  const bool attracted = system.attractors.Any();
  for (RParticle& p : system.particles) {
    const RParticleType& t = TypeOf(p.type);
    p.xprevious = p.x;
    p.yprevious = p.y;
    p.speed = std::max(p.speed + t.speedIncrease, 0.0);
    p.direction += t.directionIncrease;
    p.angle += t.orientationIncrease;
    double sx = 0, sy = 0;
    // The vector form is needed only when gravity or attractors act. Without them, the stored
    // speed and direction are used as they are.
    if (t.gravityAmount != 0 || attracted) {
      double vx = std::cos(p.direction * kDegrees) * p.speed, vy = -std::sin(p.direction * kDegrees) * p.speed;
      if (t.gravityAmount != 0) {
        vx += std::cos(t.gravityDirection * kDegrees) * t.gravityAmount;
        vy -= std::sin(t.gravityDirection * kDegrees) * t.gravityAmount;
      }
      for (const RAttractor& a : system.attractors.Items()) {
        if (!a.exists) continue;
        const double dx = a.x - p.x, dy = a.y - p.y;
        const double e = std::sqrt(dx * dx + dy * dy);
        // Attractors are skipped when the particle is beyond their distance, exactly on them, or
        // when the force or distance is zero.
        if (e > a.distance || e == 0 || a.force == 0 || a.distance == 0) continue;
        // dx * force / e is the force along the unit vector towards the attractor. Linear falloff
        // then multiplies it by how near the particle is: at distance 100, a particle 25 away gets
        // 0.75.
        double scale = a.force / e;
        const double near = (a.distance - e) / a.distance;
        if (a.kind == kForceLinear) scale *= near;
        if (a.kind == kForceQuadratic) scale *= near * near;
        // Additive forces change the stored speed and direction. The others only shift this step's
        // position, through sx and sy.
        if (a.additive) {
          vx += dx * scale;
          vy += dy * scale;
        } else {
          sx += dx * scale;
          sy += dy * scale;
        }
      }
      ToPolar(vx, vy, p.speed, p.direction);
    }
    double s = p.speed, d = p.direction;
    // Wiggles change only this step's move and never the stored speed or direction.
    if (t.speedWiggle != 0) s += t.speedWiggle * Triangle(WigglePhase(p, 4, 20, 5));
    if (t.directionWiggle != 0) d += t.directionWiggle * Triangle(WigglePhase(p, 3, 24, 6));
    p.x += std::cos(d * kDegrees) * s + sx;
    // Screen y grows downwards, so the sine is subtracted.
    p.y += -std::sin(d * kDegrees) * s + sy;
  }
}

void Deflect(RParticleSystem& system) {
  for (const RDeflector& f : system.deflectors.Items()) {
    if (!f.exists || f.region.Empty()) continue;
    for (RParticle& p : system.particles) {
      if (!f.region.Contains(p.x, p.y)) continue;
      if (f.kind == kDeflectHorizontal) {
        // The direction is mirrored about the vertical axis, and x is reflected around the
        // previous x: a previous x of 10 and an x of 14 give 6.
        p.direction = 180 - p.direction;
        if (p.direction < 0) p.direction += 360;
        p.x = 2 * p.xprevious - p.x;
      } else {
        // For example, a direction of 30 becomes 330, and y is reflected around the previous y.
        p.direction = 360 - p.direction;
        p.y = 2 * p.yprevious - p.y;
      }
      // Friction lowers the speed on each deflection, but never below 0.
      p.speed = std::max(p.speed - f.friction, 0.0);
    }
  }
}

void Change(RParticleSystem& system) {
  for (const RChanger& c : system.changers.Items()) {
    if (!c.exists || c.region.Empty() || ParticleType(c.type2) == nullptr) continue;
    for (RParticle& p : system.particles) {
      if (p.type != c.type1 || !InsideShape(c.region, c.shape, p.x, p.y)) continue;
      // A fresh particle is drawn for every match, even for a motion change. This uses random
      // values in the same order as creation does.
      const RParticle fresh = MakeParticle(c.type2, p.x, p.y);
      p.type = c.type2;
      if (c.kind == kChangeAll) {
        // A full change replaces the whole particle, including its age and seed. Its position
        // stays the same because the fresh particle was made at p.x and p.y.
        p = fresh;
      } else if (c.kind == kChangeShape) {
        p.angle = fresh.angle;
        p.color = fresh.color;
        p.alpha = fresh.alpha;
        p.size = fresh.size;
        p.startFrame = fresh.startFrame;
      } else if (c.kind == kChangeMotion) {
        p.speed = fresh.speed;
        p.direction = fresh.direction;
      }
    }
  }
}

void Destroy(RParticleSystem& system) {
  bool died = false;
  for (const RDestroyer& d : system.destroyers.Items()) {
    // A line has no area, so line destroyers remove nothing.
    if (!d.exists || d.region.Empty() || d.shape == kShapeLine) continue;
    for (RParticle& p : system.particles)
      if (p.alive && InsideShape(d.region, d.shape, p.x, p.y)) {
        p.alive = false;
        died = true;
      }
  }
  if (died) RemoveDead(system);
}

void Appear(RParticleSystem& system) {
  for (RParticle& p : system.particles) {
    const RParticleType& t = TypeOf(p.type);
    p.size = std::max(p.size + t.sizeIncrease, 0.0);
    p.color = LifeColor(t, p);
    // e runs from 0 to 2 over the life. For example, age 5 with life 20 gives e = 0.5, which is
    // half alpha1 and half alpha2. A life of zero or less uses alpha2.
    const double e = p.life <= 0 ? 1.0 : 2.0 * p.age / p.life;
    p.alpha = e >= 1 ? (2 - e) * t.alpha2 + (e - 1) * t.alpha3 : (1 - e) * t.alpha1 + e * t.alpha2;
  }
}

// Emitters burst last, so new particles are drawn this step but first moved on the next update.
void Stream(RParticleSystem& system) {
  // A burst never adds emitters, so the list stays where it is while particles are added.
  for (const REmitter& e : system.emitters.Items())
    if (e.exists && e.number != 0) BurstParticles(system, e, e.type, e.number);
}

// ---- Drawing ----

void DrawParticle(const RParticle& p, double ox, double oy) {
  if (p.life <= 0) return;
  const RParticleType& t = TypeOf(p.type);
  int32_t texture = -1;
  double xorigin = kParticleShapeOrigin, yorigin = kParticleShapeOrigin;
  if (const CSprite* sprite = GetSprite(t.sprite)) {
    const int32_t frames = sprite->ImageCount();
    if (frames == 0) return;
    int64_t frame = p.startFrame;
    if (t.animate) {
      // A stretched animation spreads the frames over the life: 8 frames at age 5 of 20 give frame
      // 2. Otherwise the frame advances one per step.
      frame += t.stretch ? static_cast<int64_t>(std::floor(double(frames) * p.age / p.life)) : p.age;
    }
    // The modulo wraps both the age and a random start frame of up to 9999.
    texture = sprite->TextureOf(static_cast<int32_t>(frame % frames));
    xorigin = sprite->XOrigin();
    yorigin = sprite->YOrigin();
  } else {
    if (t.shape < 0 || t.shape >= kParticleShapeCount) return;
    texture = ParticleShapeTexture(t.shape);
  }
  double angle = p.angle + (t.orientationRelative ? p.direction : 0);
  if (t.orientationWiggle != 0) angle += t.orientationWiggle * Triangle(WigglePhase(p, 2, 16, 4));
  double size = p.size;
  if (t.sizeWiggle != 0) size += t.sizeWiggle * Triangle(WigglePhase(p, 1, 16, 4));
  // Additive blending is switched on for this particle only and reset to mode 0 after it.
  if (t.additive) SetBlendMode(1);
  DrawTextureTransformed(texture, p.x + ox, p.y + oy, xorigin, yorigin, t.xscale * size, t.yscale * size, angle,
                         p.color, p.alpha);
  if (t.additive) SetBlendMode(0);
}

}  // namespace

// ---- The tables ----

RParticleType* ParticleType(int64_t id) { return Tables().types.Get(id); }
int32_t CreateParticleType() { return Tables().types.Create(); }
void DestroyParticleType(int64_t id) { Tables().types.Destroy(id); }

RParticleSystem* ParticleSystem(int64_t id) { return Tables().systems.Get(id); }

int32_t CreateParticleSystem() {
  // The shapes must exist before anything is drawn. If they could not be made, the next system
  // creation tries again.
  MakeParticleShapes();
  return Tables().systems.Create();
}

void DestroyParticleSystem(int64_t id) { Tables().systems.Destroy(id); }

// Ids are slot indices, and slots that no longer exist are left out.
std::vector<int32_t> ParticleSystemIds() {
  std::vector<int32_t> ids;
  const std::vector<RParticleSystem>& systems = Tables().systems.Items();
  for (size_t i = 0; i < systems.size(); ++i)
    if (systems[i].exists) ids.push_back(static_cast<int32_t>(i));
  return ids;
}

// ---- Particles ----

double RandomInRange(double min, double max, int32_t distribution) {
  if (max <= min) return min;
  switch (distribution) {
    case kDistrGaussian:
      // g in [-3, 3) maps to [0, 1), with values gathered around the middle.
      return min + (max - min) * (GaussianOffset() + 3) / 6;
    case kDistrInvGaussian: {
      const double g = GaussianOffset();
      // Values near 0 go to the ends: 0.3 gives 0.05, and -0.3 gives 0.95. This gathers points at
      // the edges.
      return min + (max - min) * (g >= 0 ? g : g + 6) / 6;
    }
    default:
      return min + RandomReal() * (max - min);
  }
}

void CreateParticles(RParticleSystem& system, double x, double y, int32_t type, int64_t number,
                     std::optional<int32_t> color) {
  if (ParticleType(type) == nullptr) return;
  const int64_t n = Allowed(system, Count(number));
  Reserve(system, n);
  for (int64_t i = 0; i < n; ++i) {
    system.particles.push_back(MakeParticle(type, x, y));
    // The given colour replaces the one MakeParticle drew, but the draw still happens, keeping the
    // random sequence the same.
    if (color) system.particles.back().color = *color;
  }
}

void BurstParticles(RParticleSystem& system, const REmitter& emitter, int32_t type, int64_t number) {
  if (ParticleType(type) == nullptr) return;
  const int64_t n = Allowed(system, Count(number));
  Reserve(system, n);
  const RRegion r = emitter.region;
  // For an inverse-Gaussian area, one coordinate, chosen at random, is replaced by a uniform one.
  const bool mixed = emitter.distribution == kDistrInvGaussian && emitter.shape != kShapeLine;
  for (int64_t i = 0; i < n; ++i) {
    double a = 0, b = 0;
    for (;;) {
      a = RandomInRange(0, 1, emitter.distribution);
      b = RandomInRange(0, 1, emitter.distribution);
      if (mixed) (RandomReal() >= 0.5 ? b : a) = RandomReal();
      // A point outside the ellipse or diamond redraws both coordinates.
      if (emitter.shape == kShapeEllipse && (a - 0.5) * (a - 0.5) + (b - 0.5) * (b - 0.5) > 0.25) continue;
      if (emitter.shape == kShapeDiamond && std::abs(a - 0.5) + std::abs(b - 0.5) > 0.5) continue;
      break;
    }
    // A line uses a for both coordinates, so its points lie on the diagonal from (xmin, ymin) to
    // (xmax, ymax).
    const double c = emitter.shape == kShapeLine ? a : b;
    system.particles.push_back(MakeParticle(type, r.xmin + a * (r.xmax - r.xmin), r.ymin + c * (r.ymax - r.ymin)));
  }
}

void UpdateParticleSystem(RParticleSystem& system) {
  // Dead particles are removed before moving, and the phase order decides where a new particle
  // first appears and moves.
  Age(system);
  Move(system);
  if (system.deflectors.Any()) Deflect(system);
  if (system.changers.Any()) Change(system);
  if (system.destroyers.Any()) Destroy(system);
  Appear(system);
  Stream(system);
}

void UpdateAutomaticParticleSystems() {
  std::vector<RParticleSystem>& systems = Tables().systems.Items();
  for (RParticleSystem& system : systems)
    if (system.exists && system.automaticUpdate) UpdateParticleSystem(system);
}

// ---- Drawing ----

void DrawParticleSystem(const RParticleSystem& system) {
  // The caller's interpolation setting is saved, forced on while drawing, and restored afterwards.
  const bool interpolate = RenderFlags().interpolate;
  SetTextureInterpolation(true);
  // When oldToNew is set, older particles are drawn first and end up beneath newer ones. Otherwise
  // the order is reversed.
  if (system.oldToNew) {
    for (const RParticle& p : system.particles) DrawParticle(p, system.x, system.y);
  } else {
    for (auto p = system.particles.rbegin(); p != system.particles.rend(); ++p) DrawParticle(*p, system.x, system.y);
  }
  SetTextureInterpolation(interpolate);
}

double HighestParticleDepth() {
  // Returns -1e9 when no system is drawn automatically, so the caller's depth walk can stop there.
  double highest = -1e9;
  for (const RParticleSystem& s : Tables().systems.Items())
    if (s.exists && s.automaticDraw) highest = std::max(highest, s.depth);
  return highest;
}

double NextParticleDepthBelow(double depth) {
  // The depth must be strictly lower, so walking from HighestParticleDepth visits each distinct
  // depth once and ends at -1e9.
  double next = -1e9;
  for (const RParticleSystem& s : Tables().systems.Items())
    if (s.exists && s.automaticDraw && s.depth < depth) next = std::max(next, s.depth);
  return next;
}

void DrawParticleSystemsAt(double depth) {
  for (const RParticleSystem& s : Tables().systems.Items())
    if (s.exists && s.automaticDraw && std::abs(s.depth - depth) < 0.01) DrawParticleSystem(s);
}
