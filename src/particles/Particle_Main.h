// Particle types and particle systems: the two game-wide tables, the particles of a system with their
// emitters, attractors, destroyers, deflectors and changers, the update of a system in its fixed order with
// the game's random generator, and the drawing of a system.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Live particles one system may hold. Step and death particles of a type's own type, or a count of a billion,
// would otherwise grow a system until memory runs out: creation stops at this many (a warning on standard
// error, once per run).
constexpr int64_t kMaxSystemParticles = 500000;

enum EColorMode : int32_t { kColorOne, kColorTwo, kColorThree, kColorRgb, kColorHsv, kColorMix };
enum EDistribution : int32_t { kDistrLinear, kDistrGaussian, kDistrInvGaussian };
enum ERegionShape : int32_t { kShapeRectangle, kShapeEllipse, kShapeDiamond, kShapeLine };
enum EForceKind : int32_t { kForceConstant, kForceLinear, kForceQuadratic };
enum EDeflectKind : int32_t { kDeflectVertical, kDeflectHorizontal };
enum EChangeKind : int32_t { kChangeAll, kChangeShape, kChangeMotion };

struct RParticleType {
  bool exists = true;
  int32_t sprite = -1;  // -1: the built-in shape
  bool animate = true, stretch = false, randomFrame = false;
  int32_t shape = 0;
  double sizeMin = 1, sizeMax = 1, sizeIncrease = 0, sizeWiggle = 0;
  double xscale = 1, yscale = 1;
  int32_t lifeMin = 100, lifeMax = 100;
  int32_t deathType = 0, deathNumber = 0;
  int32_t stepType = 0, stepNumber = 0;
  double speedMin = 0, speedMax = 0, speedIncrease = 0, speedWiggle = 0;
  double directionMin = 0, directionMax = 0, directionIncrease = 0, directionWiggle = 0;
  double gravityAmount = 0, gravityDirection = 270;
  double orientationMin = 0, orientationMax = 0, orientationIncrease = 0, orientationWiggle = 0;
  bool orientationRelative = false;
  int32_t colorMode = kColorOne;
  // Colours 1 to 3 (one, two, three colours, mix), or red, green, blue ranges (RGB), or hue, saturation,
  // value ranges (HSV).
  double colors[6] = {16777215, 16777215, 16777215, 0, 0, 0};
  double alpha1 = 1, alpha2 = 1, alpha3 = 1;
  bool additive = false;
};

struct RParticle {
  bool alive = true;
  int32_t type = 0;
  int32_t age = 0, life = 0;
  double x = 0, y = 0, xprevious = 0, yprevious = 0;
  double speed = 0, direction = 0, angle = 0;
  int32_t color = 0;
  double alpha = 1, size = 1;
  int32_t startFrame = 0;
  int32_t wiggleSeed = 0;  // 0 to 99999: where in their cycles the wiggles of this particle are
};

struct RRegion {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  bool Empty() const { return !(xmin < xmax && ymin < ymax); }
  bool Contains(double x, double y) const { return x >= xmin && x <= xmax && y >= ymin && y <= ymax; }
};

struct REmitter {
  bool exists = true;
  int32_t number = 0;  // particles per step when streaming
  int32_t type = 0;
  RRegion region;
  int32_t distribution = kDistrLinear;
  int32_t shape = kShapeRectangle;
};

struct RAttractor {
  bool exists = true;
  double x = 0, y = 0, force = 0, distance = 0;
  int32_t kind = kForceConstant;
  bool additive = true;
};

struct RDestroyer {
  bool exists = true;
  RRegion region;
  int32_t shape = kShapeRectangle;
};

struct RDeflector {
  bool exists = true;
  RRegion region;
  int32_t kind = kDeflectVertical;
  double friction = 0;
};

struct RChanger {
  bool exists = true;
  RRegion region;
  int32_t shape = kShapeRectangle;
  int32_t type1 = -1, type2 = -1;
  int32_t kind = kChangeAll;
};

// A table of records with an exists flag whose ids are indices: a new record takes the lowest free slot; a
// freed slot holds the defaults until it is taken again.
template <class T>
class CParticleTable {
 public:
  int32_t Create() {
    for (size_t i = 0; i < items_.size(); ++i)
      if (!items_[i].exists) {
        items_[i] = T{};
        return static_cast<int32_t>(i);
      }
    items_.emplace_back();
    return static_cast<int32_t>(items_.size() - 1);
  }
  T* Get(int64_t id) {
    if (id < 0 || id >= static_cast<int64_t>(items_.size())) return nullptr;
    T& item = items_[static_cast<size_t>(id)];
    return item.exists ? &item : nullptr;
  }
  bool Destroy(int64_t id) {
    T* item = Get(id);
    if (item == nullptr) return false;
    *item = T{};
    item->exists = false;
    return true;
  }
  bool Any() const {
    for (const T& item : items_)
      if (item.exists) return true;
    return false;
  }
  void Clear() { items_.clear(); }
  // Every slot, free ones included (their exists flag is false).
  std::vector<T>& Items() { return items_; }
  const std::vector<T>& Items() const { return items_; }

 private:
  std::vector<T> items_;
};

struct RParticleSystem {
  bool exists = true;
  std::vector<RParticle> particles;  // live particles in creation order
  CParticleTable<REmitter> emitters;
  CParticleTable<RAttractor> attractors;
  CParticleTable<RDestroyer> destroyers;
  CParticleTable<RDeflector> deflectors;
  CParticleTable<RChanger> changers;
  bool oldToNew = true;  // the oldest particle drawn first, the newest on top
  double depth = 0;
  double x = 0, y = 0;  // where the particles are drawn from
  bool automaticUpdate = true, automaticDraw = true;
};

// ---- The tables ----

// The type with that id, or nullptr when it does not exist.
RParticleType* ParticleType(int64_t id);
int32_t CreateParticleType();
// The slot goes back to the defaults and is free; live particles of the type read the defaults from then on.
void DestroyParticleType(int64_t id);

// The system with that id, or nullptr when it does not exist.
RParticleSystem* ParticleSystem(int64_t id);
// The first system ever made makes the built-in shapes.
int32_t CreateParticleSystem();
void DestroyParticleSystem(int64_t id);
// Ids of every existing system, in id order.
std::vector<int32_t> ParticleSystemIds();

// ---- Particles ----

// Creates `number` particles of the type at (x, y): none for 0, one with probability 1/|number| for a
// negative number; with `color`, their colour is that. Nothing when the type does not exist.
void CreateParticles(RParticleSystem& system, double x, double y, int32_t type, int64_t number,
                     std::optional<int32_t> color = std::nullopt);
// Creates `number` particles of the type spread over the emitter's region by its shape and distribution.
void BurstParticles(RParticleSystem& system, const REmitter& emitter, int32_t type, int64_t number);

// One update of the system: ageing with step and death particles, motion, deflectors, changers,
// destroyers, appearance, streams.
void UpdateParticleSystem(RParticleSystem& system);
// Every existing system that updates automatically, in id order (once per step, after the end step events).
void UpdateAutomaticParticleSystems();

// Draws the particles as textured quads at the system's offset, with linear filtering for the duration.
void DrawParticleSystem(const RParticleSystem& system);

// The depth merge of room drawing: the highest depth of a system that draws automatically (-1e9 when none),
// the highest such depth strictly below `depth`, and drawing every such system within 0.01 of `depth`.
double HighestParticleDepth();
double NextParticleDepthBelow(double depth);
void DrawParticleSystemsAt(double depth);

// A value in [min, max] with the distribution (min when max <= min, without a draw).
double RandomInRange(double min, double max, int32_t distribution);
