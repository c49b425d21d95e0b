/*
 * Creates the ready-made effects by rewriting the properties of one of 35 particle types and
 * emitting particles of it into one of two particle systems, one below the instances and one
 * above. CreateEffect asks the installed room query for the room's speed, frame rate and size, and
 * derives the speed factor f from them. It maps the size to 0, 1 or 2 and hands everything to
 * Effect. Effect picks the type slot through TypeIndex, sets the slot's fields through the chained
 * RTypeSetter, and emits with Emit, EmitScattered or EmitFalling. The system ids and type ids live
 * in one shared runner state, and each is made on first use.
 */
#include "particles/Particle_Effect.h"

#include <array>

#include "base/Support_Number.h"
#include "base/Support_Reset.h"
#include "particles/Particle_Main.h"
#include "script/Support_Random.h"

namespace {

// The values 0 to 11 are the kind numbers CreateEffect accepts. kExplosion must stay 0, because
// TypeIndex counts the other kinds' slots from kind - 1.
enum EEffectKind : int32_t {
  kExplosion, kRing, kEllipse, kFirework, kSmoke, kSmokeUp, kStar, kSpark, kFlare, kCloud, kRain, kSnow
};

// 6 types for the explosion (main and centre, three sizes), 3 for each kind from the ring to the cloud, one
// for the rain and one for the snow.
constexpr int kEffectTypeCount = 35;
// These follow the cloud's slots. Cloud is kind 9, so its slots are 6 + 8 * 3 = 30 to 32.
constexpr int kRainType = 33, kSnowType = 34;

// below and above are system ids, and -1 means not made yet. types holds the ids returned by
// CreateParticleType.
struct REffectState {
  int32_t below = -1, above = -1;
  std::array<int32_t, kEffectTypeCount> types{};
  bool typesMade = false;
};

REffectState& Effects() {
  static CRunnerState<REffectState> state;
  return *state;
}

// Returns a reference to the stored pointer so that SetEffectRoomQuery can assign it. While it is
// null, CreateEffect uses a default REffectRoom with speed and frame rate 30 and zero size.
REffectRoom (*&RoomQuery())() {
  static REffectRoom (*query)() = nullptr;
  return query;
}

// The effect system above or below, made anew when it does not exist (a script may have destroyed it).
RParticleSystem& EffectSystem(bool above) {
  REffectState& effects = Effects();
  int32_t& id = above ? effects.above : effects.below;
  // ParticleSystem gives null both for -1 and for a destroyed system, so either case gets a fresh
  // system at the effects' depth.
  if (ParticleSystem(id) == nullptr) {
    id = CreateParticleSystem();
    ParticleSystem(id)->depth = above ? kEffectsAboveDepth : kEffectsBelowDepth;
  }
  return *ParticleSystem(id);
}

int32_t EffectTypeId(int index) {
  REffectState& effects = Effects();
  if (!effects.typesMade) {
    // All 35 types are created together on the first request, so later indices only read the
    // array.
    for (int32_t& type : effects.types) type = CreateParticleType();
    effects.typesMade = true;
  }
  // The index is not checked. TypeIndex only yields 0 to 34, and Explosion only yields 0 to 5.
  return effects.types[static_cast<size_t>(index)];
}

// The type of a kind and size: the explosion's main types are 0 to 2 and its centre types 3 to 5.
int TypeIndex(int32_t kind, int size) {
  if (kind == kRain) return kRainType;
  if (kind == kSnow) return kSnowType;
  // A firework always uses its medium slot: 6 + 2 * 3 + 1 = 13. Slots 12 and 14 stay unset. As
  // another example, a large smoke-up gives 6 + 4 * 3 + 2 = 20.
  if (kind == kFirework) size = 1;
  return kind == kExplosion ? size : 6 + (kind - 1) * 3 + size;
}

// ---- Setting a type's properties ----

// Values of the small, medium and large effect.
using Sized = std::array<double, 3>;

// Each method writes one group of fields and returns *this, so calls chain. Fields that no call
// writes keep whatever the slot last held.
struct RTypeSetter {
  RParticleType& t;
  double f;  // the speed factor

  RTypeSetter& Shape(int32_t shape) {
    t.shape = shape;
    // With sprite -1, DrawParticle finds no sprite and draws the built-in shape.
    t.sprite = -1;
    return *this;
  }
  RTypeSetter& Size(double min, double max, double increase = 0) {
    t.sizeMin = min;
    t.sizeMax = max;
    t.sizeIncrease = increase;
    t.sizeWiggle = 0;
    return *this;
  }
  RTypeSetter& Scale(double x, double y) {
    t.xscale = x;
    t.yscale = y;
    return *this;
  }
  RTypeSetter& Speed(double min, double max, double increase = 0) {
    t.speedMin = min;
    t.speedMax = max;
    t.speedIncrease = increase;
    t.speedWiggle = 0;
    return *this;
  }
  RTypeSetter& Direction(double min, double max, double wiggle = 0) {
    t.directionMin = min;
    t.directionMax = max;
    t.directionIncrease = 0;
    t.directionWiggle = wiggle;
    return *this;
  }
  RTypeSetter& AnyOrientation() {
    t.orientationMin = 0;
    t.orientationMax = 360;
    t.orientationIncrease = 0;
    t.orientationWiggle = 0;
    t.orientationRelative = false;
    return *this;
  }
  RTypeSetter& Gravity(double amount, double direction) {
    t.gravityAmount = amount;
    t.gravityDirection = direction;
    return *this;
  }
  // Alpha 1 at the start, alpha 2 half way and alpha 3 at the end of the life.
  RTypeSetter& Alpha(double a1, double a2, double a3) {
    t.alpha1 = a1;
    t.alpha2 = a2;
    t.alpha3 = a3;
    return *this;
  }
  // The middle alpha is the average of the two ends: AlphaFade(0.6, 0) gives 0.6, 0.3, 0.
  RTypeSetter& AlphaFade(double from, double to) { return Alpha(from, (from + to) / 2, to); }
  // Lives are tuned for 30 steps per second: divided by the factor.
  RTypeSetter& Life(double min, double max) {
    // A smaller factor gives longer lives. At f = 0.5, a life of 20 becomes 40 steps, matching
    // speeds that were multiplied by 0.5.
    t.lifeMin = RoundToInt32(min / f);
    t.lifeMax = RoundToInt32(max / f);
    return *this;
  }
};

// The colour is passed to CreateParticles, where it overrides the colour each particle would take
// from the type.
void Emit(RParticleSystem& system, int32_t type, double x, double y, int64_t count, int32_t color) {
  CreateParticles(system, x, y, type, count, color);
}

// Smoke particles one by one, each at an offset of up to k either way (x drawn before y).
void EmitScattered(RParticleSystem& system, int32_t type, double x, double y, int count, int k, int32_t color) {
  for (int i = 0; i < count; ++i) {
    // The smoke spreads are 5 to 30, so 2 * k is never 0 here.
    const double px = x - k + RandomBelow(static_cast<uint32_t>(2 * k));
    const double py = y - k + RandomBelow(static_cast<uint32_t>(2 * k));
    Emit(system, type, px, py, 1, color);
  }
}

// Rain and snow fall from just above the room, spread over 1.2 times its width from `left`.
void EmitFalling(RParticleSystem& system, int32_t type, double width, double left, int count, int32_t color) {
  for (int i = 0; i < count; ++i) {
    // A width of 640 spreads rain over 0 to 768. For snow, left is -60, so the same width gives
    // -60 to 708.
    const double px = RandomReal() * 1.2 * width + left;
    const double py = static_cast<double>(RandomBelow(20)) - 30;
    Emit(system, type, px, py, 1, color);
  }
}

// The main slot s gets 20 moving particles in the given colour. The centre slot 3 + s gets one
// still particle in colour 0.
void Explosion(RParticleSystem& system, double f, int s, double x, double y, int32_t color) {
  const int32_t main = EffectTypeId(s), centre = EffectTypeId(3 + s);
  const Sized size{0.1, 0.3, 0.4}, growth{0.05, 0.1, 0.2}, centreGrowth{0.1, 0.2, 0.4};
  const Sized speed{2, 4, 7}, slowing{-0.1, -0.18, -0.2};
  const Sized lifeMin{10, 12, 15}, lifeMax{15, 17, 20};
  // If a script destroyed the slot's type, its properties are skipped. Emit then creates nothing,
  // because CreateParticles returns on a missing type.
  if (RParticleType* t = ParticleType(main)) {
    RTypeSetter{*t, f}
        .Shape(10)
        .Size(size[s], size[s], growth[s] * f)
        .Speed(speed[s] * f, speed[s] * f, slowing[s] * f)
        .Direction(0, 360)
        .AnyOrientation()
        .AlphaFade(0.6, 0)
        .Life(lifeMin[s], lifeMax[s]);
  }
  Emit(system, main, x, y, 20, color);
  if (RParticleType* t = ParticleType(centre)) {
    RTypeSetter{*t, f}
        .Shape(10)
        .Size(size[s], size[s], centreGrowth[s] * f)
        .AnyOrientation()
        .AlphaFade(0.8, 0)
        .Life(lifeMax[s], lifeMax[s]);
  }
  // The centre type's speed is never set by this code, so it keeps what the slot holds.
  Emit(system, centre, x, y, 1, 0);
}

// Sets the kind's type for the size and creates its particles.
void Effect(RParticleSystem& system, int32_t kind, int s, double x, double y, int32_t color, const REffectRoom& room,
            double f) {
  // The explosion uses two slots, so it does not go through the single-slot path below.
  if (kind == kExplosion) return Explosion(system, f, s, x, y, color);
  const int32_t id = EffectTypeId(TypeIndex(kind, s));
  RParticleType* type = ParticleType(id);
  if (type == nullptr) return;
  RTypeSetter set{*type, f};
  // These tables are shared by the smoke and glow cases and indexed by the size s.
  const Sized smokeMin{0.2, 0.4, 0.4}, smokeMax{0.4, 0.7, 1.0}, smokeLife{25, 30, 50};
  const int smokeCount[] = {6, 11, 16}, smokeSpread[] = {5, 15, 30};
  const Sized shrink{-0.02, -0.03, -0.04}, glow{0.4, 0.75, 1.2}, glowLife{20, 25, 30};
  switch (kind) {
    case kRing:
    case kEllipse: {
      const Sized growth = kind == kRing ? Sized{0.15, 0.25, 0.4} : Sized{0.2, 0.35, 0.6};
      set.Shape(6).Size(0, 0, growth[s] * f).AlphaFade(1, 0).Life(Sized{10, 13, 18}[s], Sized{12, 15, 20}[s]);
      // Only the ellipse slot gets a y scale of 0.5. The ring has its own slots, so this scale
      // never reaches a ring.
      if (kind == kEllipse) set.Scale(1, 0.5);
      return Emit(system, id, x, y, 1, color);
    }
    case kFirework:
      set.Shape(8)
          .Size(0.1, 0.2)
          .Speed(0.5 * f, Sized{3, 6, 8}[s] * f)
          .Direction(0, 360)
          .Gravity(Sized{0.1, 0.15, 0.17}[s] * f, 270)
          .AlphaFade(1, 0.4)
          .Life(Sized{15, 20, 30}[s], Sized{25, 30, 40}[s]);
      // The count grows with the size (75, 150 or 250) even though the type slot is the same for
      // all three sizes.
      return Emit(system, id, x, y, std::array{75, 150, 250}[s], color);
    case kSmoke:
    case kSmokeUp:
      set.Shape(10).Size(smokeMin[s], smokeMax[s], -0.01 * f).AlphaFade(0.4, 0).Life(smokeLife[s], smokeLife[s]);
      // Smoke-up rises straight up at 90 degrees. Plain smoke sets no speed here, so it keeps its
      // slot's speed.
      if (kind == kSmokeUp) set.Speed(Sized{3, 5, 6}[s] * f, Sized{4, 6, 7}[s] * f).Direction(90, 90);
      return EmitScattered(system, id, x, y, smokeCount[s], smokeSpread[s], color);
    case kStar:
    case kSpark:
    case kFlare:
      set.Shape(kind == kStar ? 4 : kind == kSpark ? 9 : 8)
          .Size(glow[s], kind == kStar && s == 0 ? 0.3 : glow[s], shrink[s] * f)
          .AnyOrientation()
          .Alpha(1, 1, 1)
          .Life(glowLife[s], glowLife[s]);
      return Emit(system, id, x, y, 1, color);
    case kCloud:
      // An alpha of 0, 0.3, 0 fades the cloud in and then out over its 100 steps, divided by f.
      set.Shape(10).Scale(1, 0.5).Size(Sized{2, 4, 8}[s], Sized{2, 4, 8}[s]).Alpha(0, 0.3, 0).Life(100, 100);
      return Emit(system, id, x, y, 1, color);
    case kRain:
      set.Shape(3).Size(0.2, 0.3).Speed(7 * f, 7 * f).Direction(260, 260).Alpha(0.4, 0.4, 0.4);
      // A room height of 480 gives lives of 96 steps at f = 1.
      set.Life(room.height * 0.2, room.height * 0.2);
      // With relative orientation, each drop is drawn turned to its direction of 260 degrees.
      type->orientationRelative = true;
      return EmitFalling(system, id, room.width, 0, std::array{2, 5, 9}[s], color);
    case kSnow:
      set.Shape(13).Size(0.1, 0.25).Speed(2.5 * f, 3 * f).Direction(240, 300, 20).AnyOrientation();
      set.Alpha(0.6, 0.6, 0.6).Life(room.height * 0.5, room.height * 0.5);
      return EmitFalling(system, id, room.width, -60, std::array{1, 3, 7}[s], color);
    default:
      return;
  }
}

}  // namespace

void SetEffectRoomQuery(REffectRoom (*query)()) { RoomQuery() = query; }

// Both rates must exceed 30, otherwise the factor is 1. The negated test also returns 1 when
// either value is NaN. For example, speed 60 and fps 60 give a ratio of 1, which is below 1.2, so
// the factor is 30 / 60 = 0.5. Speed 60 and fps 40 give a ratio of 1.5, so the factor is 30 / 40 =
// 0.75.
double EffectSpeedFactor(double roomSpeed, double fps) {
  if (!(roomSpeed > 30 && fps > 30)) return 1;
  return roomSpeed / fps >= 1.2 ? 30 / fps : 30 / roomSpeed;
}

void CreateEffect(bool above, int64_t kind, double x, double y, int64_t size, int32_t color) {
  if (kind < 0 || kind >= kEffectKindCount) return;
  // The query is read on every call, so a room change is seen by the next effect.
  const REffectRoom room = RoomQuery() != nullptr ? RoomQuery()() : REffectRoom{};
  const double f = EffectSpeedFactor(room.roomSpeed, room.fps);
  // Negative sizes and sizes above 2 both count as medium.
  const int s = size == 0 ? 0 : size == 2 ? 2 : 1;
  Effect(EffectSystem(above), static_cast<int32_t>(kind), s, x, y, color, room, f);
}

// Only the particle lists are emptied; the systems and types remain. A system id of -1 gives null
// and is skipped.
void ClearEffects() {
  for (const int32_t id : {Effects().below, Effects().above})
    if (RParticleSystem* system = ParticleSystem(id)) system->particles.clear();
}
