/*
 * Binds the script's particle functions, covering types, systems, particles, system elements and
 * effects, to the particle engine, and hands them to RegisterFunctions as one table of name,
 * handler and argument count. Most handlers are instances of OnType, OnSystem or OnElement: the
 * template looks up the ids in the leading arguments and calls a small setter only when the target
 * exists, so each setter just writes fields. The element templates choose a table inside
 * RParticleSystem through a pointer to member, so one set of templates serves emitters,
 * attractors, destroyers, deflectors and changers.
 */
#include "particles/Function_Particle.h"

#include "particles/Particle_Effect.h"
#include "particles/Particle_Main.h"
#include "script/Code_Function.h"

// Every function does nothing for a type, system or element that does not exist; the queries then give 0
// and the creation of an element in a missing system gives -1.

namespace {

// Script truth values are reals: 1 for true, 0 for false.
double Truth(bool b) { return b ? 1.0 : 0.0; }
// An argument counts as true from 0.5 upward, so 0.4 is false and 0.5 is true.
bool Flag(const RValue& v) { return RealArgument(v) >= 0.5; }
double Real(const RValue* args, int i) { return RealArgument(args[i]); }
int32_t Int(const RValue* args, int i) { return Int32Argument(args[i]); }

// Both lookups read the id from argument 0 and give nullptr when no such type or system exists;
// every handler below relies on that null to do nothing.
RParticleType* TypeArgument(const RValue* args) { return ParticleType(IntegerArgument(args[0])); }
RParticleSystem* SystemArgument(const RValue* args) { return ParticleSystem(IntegerArgument(args[0])); }

// ---- Types ----

void TypeCreate(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) { result.SetReal(CreateParticleType()); }
// The id goes to DestroyParticleType as it stands; a missing type is left to that function, which
// does nothing for it.
void TypeDestroy(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) { DestroyParticleType(IntegerArgument(args[0])); }
void TypeExists(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(Truth(TypeArgument(args) != nullptr));
}

// A setter of a type's fields from the arguments after the type id.
template <void (*Set)(RParticleType&, const RValue*)>
void OnType(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The setter gets the whole argument array, so its own values start at index 1 because index 0
  // holds the type id.
  if (RParticleType* t = TypeArgument(args)) Set(*t, args);
}

// The type's fields all return to their defaults, while the type id itself stays in use.
void Clear(RParticleType& t, const RValue*) { t = RParticleType{}; }
void Shape(RParticleType& t, const RValue* a) {
  t.shape = Int(a, 1);
  // Setting a shape drops any sprite set earlier on the type.
  t.sprite = -1;
}
void Sprite(RParticleType& t, const RValue* a) {
  t.sprite = Int(a, 1);
  // The three flags after the sprite id are each read through Flag, so any value of 0.5 or more
  // turns them on.
  t.animate = Flag(a[2]);
  t.stretch = Flag(a[3]);
  t.randomFrame = Flag(a[4]);
}
// Size, Speed, Direction and Orientation share one argument layout: minimum, maximum, increase and
// wiggle at indices 1 to 4.
void Size(RParticleType& t, const RValue* a) {
  t.sizeMin = Real(a, 1);
  t.sizeMax = Real(a, 2);
  t.sizeIncrease = Real(a, 3);
  t.sizeWiggle = Real(a, 4);
}
void Scale(RParticleType& t, const RValue* a) {
  t.xscale = Real(a, 1);
  t.yscale = Real(a, 2);
}
void Life(RParticleType& t, const RValue* a) {
  // Life bounds are taken as 32-bit integers, while sizes and speeds stay reals.
  t.lifeMin = Int(a, 1);
  t.lifeMax = Int(a, 2);
}
void Step(RParticleType& t, const RValue* a) {
  t.stepNumber = Int(a, 1);
  t.stepType = Int(a, 2);
}
void Death(RParticleType& t, const RValue* a) {
  t.deathNumber = Int(a, 1);
  t.deathType = Int(a, 2);
}
void Speed(RParticleType& t, const RValue* a) {
  t.speedMin = Real(a, 1);
  t.speedMax = Real(a, 2);
  t.speedIncrease = Real(a, 3);
  t.speedWiggle = Real(a, 4);
}
void Direction(RParticleType& t, const RValue* a) {
  t.directionMin = Real(a, 1);
  t.directionMax = Real(a, 2);
  t.directionIncrease = Real(a, 3);
  t.directionWiggle = Real(a, 4);
}
void Orientation(RParticleType& t, const RValue* a) {
  t.orientationMin = Real(a, 1);
  t.orientationMax = Real(a, 2);
  t.orientationIncrease = Real(a, 3);
  t.orientationWiggle = Real(a, 4);
  // Orientation takes a fifth value, the relative flag at index 5, so its table count is 6 rather
  // than 5.
  t.orientationRelative = Flag(a[5]);
}
void Gravity(RParticleType& t, const RValue* a) {
  t.gravityAmount = Real(a, 1);
  t.gravityDirection = Real(a, 2);
}
// Mode with its first `count` colour values from the arguments, rounded for the RGB and HSV ranges.
template <int32_t Mode, int Count>
void Colors(RParticleType& t, const RValue* a) {
  // The mode is set whatever Count is, but only the first Count colour slots are written; color1,
  // for example, fills colors[0] and leaves the other slots as an earlier call left them.
  t.colorMode = Mode;
  // Only the RGB and HSV modes pass their values through IntegerArgument, so a fractional channel
  // there becomes a whole number; the other modes keep reals.
  constexpr bool rounded = Mode == kColorRgb || Mode == kColorHsv;
  for (int i = 0; i < Count; ++i)
    t.colors[i] = rounded ? static_cast<double>(IntegerArgument(a[i + 1])) : Real(a, i + 1);
}
// With one value, all three alpha stages get the same value.
void Alpha1(RParticleType& t, const RValue* a) { t.alpha1 = t.alpha2 = t.alpha3 = Real(a, 1); }
void Alpha2(RParticleType& t, const RValue* a) {
  t.alpha1 = Real(a, 1);
  t.alpha3 = Real(a, 2);
  // The middle stage is the mean of the two given ends, so 0.2 and 1.0 give alpha2 = 0.6.
  t.alpha2 = (t.alpha1 + t.alpha3) / 2;
}
void Alpha3(RParticleType& t, const RValue* a) {
  t.alpha1 = Real(a, 1);
  t.alpha2 = Real(a, 2);
  t.alpha3 = Real(a, 3);
}
// The blend argument only switches additive drawing on or off.
void Blend(RParticleType& t, const RValue* a) { t.additive = Flag(a[1]); }

// ---- Systems ----

void SystemCreate(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) { result.SetReal(CreateParticleSystem()); }
void SystemDestroy(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  DestroyParticleSystem(IntegerArgument(args[0]));
}
void SystemExists(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(Truth(SystemArgument(args) != nullptr));
}

template <void (*Operation)(RParticleSystem&, const RValue*)>
void OnSystem(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (RParticleSystem* s = SystemArgument(args)) Operation(*s, args);
}

// Assigning a default system replaces every member, so the particles and all five element tables
// are emptied along with the settings.
void SystemClear(RParticleSystem& s, const RValue*) { s = RParticleSystem{}; }
void DrawOrder(RParticleSystem& s, const RValue* a) { s.oldToNew = Flag(a[1]); }
void Depth(RParticleSystem& s, const RValue* a) { s.depth = Real(a, 1); }
void Position(RParticleSystem& s, const RValue* a) {
  s.x = Real(a, 1);
  s.y = Real(a, 2);
}
void AutomaticUpdate(RParticleSystem& s, const RValue* a) { s.automaticUpdate = Flag(a[1]); }
void AutomaticDraw(RParticleSystem& s, const RValue* a) { s.automaticDraw = Flag(a[1]); }
// These two run one update or one draw of the system when the script asks, whatever its automatic
// flags say.
void Update(RParticleSystem& s, const RValue*) { UpdateParticleSystem(s); }
void DrawIt(RParticleSystem& s, const RValue*) { DrawParticleSystem(s); }

// ---- Particles ----

void Create(RParticleSystem& s, const RValue* a) {
  // The arguments are x, y, a type id at index 3 and a count at index 4.
  CreateParticles(s, Real(a, 1), Real(a, 2), Int(a, 3), IntegerArgument(a[4]));
}
void CreateColor(RParticleSystem& s, const RValue* a) {
  // The colour variant has the colour at index 4, rounded to an integer, and moves the count to
  // index 5.
  CreateParticles(s, Real(a, 1), Real(a, 2), Int(a, 3), IntegerArgument(a[5]), RoundToInt32(Real(a, 4)));
}
void ParticlesClear(RParticleSystem& s, const RValue*) { s.particles.clear(); }
void ParticlesCount(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const RParticleSystem* s = SystemArgument(args);
  // A missing system gives a count of 0, not an error.
  result.SetReal(s != nullptr ? static_cast<double>(s->particles.size()) : 0.0);
}

// ---- Elements of a system: emitters, attractors, destroyers, deflectors, changers ----

template <class T>
using Elements = CParticleTable<T> RParticleSystem::*;

// A system id at argument 0 and an element id at argument 1; the result is nullptr when either is
// missing.
template <class T, Elements<T> Table>
T* ElementArgument(const RValue* args) {
  RParticleSystem* s = SystemArgument(args);
  return s != nullptr ? (s->*Table).Get(IntegerArgument(args[1])) : nullptr;
}

template <class T, Elements<T> Table>
void ElementCreate(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  RParticleSystem* s = SystemArgument(args);
  // The result is the new element's id from the table, or -1 when the system does not exist.
  result.SetReal(s != nullptr ? (s->*Table).Create() : -1);
}
template <class T, Elements<T> Table>
void ElementDestroy(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (RParticleSystem* s = SystemArgument(args)) (s->*Table).Destroy(IntegerArgument(args[1]));
}
template <class T, Elements<T> Table>
void ElementDestroyAll(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (RParticleSystem* s = SystemArgument(args)) (s->*Table).Clear();
}
template <class T, Elements<T> Table>
void ElementExists(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(Truth(ElementArgument<T, Table>(args) != nullptr));
}
template <class T, Elements<T> Table>
void ElementClear(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The element returns to its defaults and keeps its id in the table.
  if (T* e = ElementArgument<T, Table>(args)) *e = T{};
}
// A setter of an element's fields from the arguments after the system and element ids.
template <class T, Elements<T> Table, void (*Set)(T&, RParticleSystem&, const RValue*)>
void OnElement(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // ElementArgument is null whenever the system is missing, so s is non-null each time Set runs;
  // setters read their own values from index 2 on.
  RParticleSystem* s = SystemArgument(args);
  if (T* e = ElementArgument<T, Table>(args)) Set(*e, *s, args);
}

// Regions are four reals at indices 2 to 5, which is why shape and the later settings start at
// index 6.
RRegion RegionArguments(const RValue* a) { return {Real(a, 2), Real(a, 3), Real(a, 4), Real(a, 5)}; }

void EmitterRegion(REmitter& e, RParticleSystem&, const RValue* a) {
  e.region = RegionArguments(a);
  e.shape = Int(a, 6);
  e.distribution = Int(a, 7);
}
void EmitterBurst(REmitter& e, RParticleSystem& s, const RValue* a) {
  // A burst passes its type and count straight to BurstParticles with the owning system, while
  // EmitterStream below only stores them on the emitter.
  BurstParticles(s, e, Int(a, 2), IntegerArgument(a[3]));
}
void EmitterStream(REmitter& e, RParticleSystem&, const RValue* a) {
  e.type = Int(a, 2);
  e.number = Int(a, 3);
}
void AttractorPosition(RAttractor& e, RParticleSystem&, const RValue* a) {
  e.x = Real(a, 2);
  e.y = Real(a, 3);
}
void AttractorForce(RAttractor& e, RParticleSystem&, const RValue* a) {
  e.force = Real(a, 2);
  e.distance = Real(a, 3);
  e.kind = Int(a, 4);
  // Force, distance, kind and the additive flag fill indices 2 to 5.
  e.additive = Flag(a[5]);
}
void DestroyerRegion(RDestroyer& e, RParticleSystem&, const RValue* a) {
  e.region = RegionArguments(a);
  e.shape = Int(a, 6);
}
void DeflectorRegion(RDeflector& e, RParticleSystem&, const RValue* a) { e.region = RegionArguments(a); }
void DeflectorKind(RDeflector& e, RParticleSystem&, const RValue* a) { e.kind = Int(a, 2); }
void DeflectorFriction(RDeflector& e, RParticleSystem&, const RValue* a) { e.friction = Real(a, 2); }
void ChangerRegion(RChanger& e, RParticleSystem&, const RValue* a) {
  e.region = RegionArguments(a);
  e.shape = Int(a, 6);
}
void ChangerKind(RChanger& e, RParticleSystem&, const RValue* a) { e.kind = Int(a, 2); }
void ChangerTypes(RChanger& e, RParticleSystem&, const RValue* a) {
  e.type1 = Int(a, 2);
  // Two type ids at indices 2 and 3 are stored on the changer.
  e.type2 = Int(a, 3);
}

// ---- Effects ----

template <bool Above>
void EffectCreate(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The template flag chooses the above or below list; argument 0 and argument 3 are integers, 1
  // and 2 are reals, and argument 4 is rounded to a 32-bit integer.
  CreateEffect(Above, IntegerArgument(args[0]), Real(args, 1), Real(args, 2), IntegerArgument(args[3]),
               RoundToInt32(Real(args, 4)));
}
void EffectClear(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) { ClearEffects(); }

// Pointers to member are constant expressions, so they can serve as template arguments selecting
// the element table.
constexpr auto kEmitters = &RParticleSystem::emitters;
constexpr auto kAttractors = &RParticleSystem::attractors;
constexpr auto kDestroyers = &RParticleSystem::destroyers;
constexpr auto kDeflectors = &RParticleSystem::deflectors;
constexpr auto kChangers = &RParticleSystem::changers;

// The five functions every element kind has: create, destroy, destroy all, exists, clear.
#define ELEMENT_FUNCTIONS(prefix, T, table)                  \
  {prefix "_create", ElementCreate<T, table>, 1},            \
      {prefix "_destroy", ElementDestroy<T, table>, 2},      \
      {prefix "_destroy_all", ElementDestroyAll<T, table>, 1}, \
      {prefix "_exists", ElementExists<T, table>, 2},        \
      {prefix "_clear", ElementClear<T, table>, 2}

// In every entry, the highest argument index the handler reads is one less than the count given
// here; a setter that reads further needs its count raised to match.
constexpr FunctionDefinition kParticleFunctions[] = {
    {"part_type_create", TypeCreate, 0},
    {"part_type_destroy", TypeDestroy, 1},
    {"part_type_exists", TypeExists, 1},
    {"part_type_clear", OnType<Clear>, 1},
    {"part_type_shape", OnType<Shape>, 2},
    {"part_type_sprite", OnType<Sprite>, 5},
    {"part_type_size", OnType<Size>, 5},
    {"part_type_scale", OnType<Scale>, 3},
    {"part_type_life", OnType<Life>, 3},
    {"part_type_step", OnType<Step>, 3},
    {"part_type_death", OnType<Death>, 3},
    {"part_type_speed", OnType<Speed>, 5},
    {"part_type_direction", OnType<Direction>, 5},
    {"part_type_orientation", OnType<Orientation>, 6},
    {"part_type_gravity", OnType<Gravity>, 3},
    {"part_type_color1", OnType<Colors<kColorOne, 1>>, 2},
    {"part_type_color2", OnType<Colors<kColorTwo, 2>>, 3},
    {"part_type_color3", OnType<Colors<kColorThree, 3>>, 4},
    {"part_type_color", OnType<Colors<kColorThree, 3>>, 4},
    {"part_type_color_mix", OnType<Colors<kColorMix, 2>>, 3},
    {"part_type_color_rgb", OnType<Colors<kColorRgb, 6>>, 7},
    {"part_type_color_hsv", OnType<Colors<kColorHsv, 6>>, 7},
    {"part_type_alpha1", OnType<Alpha1>, 2},
    {"part_type_alpha2", OnType<Alpha2>, 3},
    {"part_type_alpha3", OnType<Alpha3>, 4},
    {"part_type_alpha", OnType<Alpha3>, 4},
    {"part_type_blend", OnType<Blend>, 2},
    {"part_system_create", SystemCreate, 0},
    {"part_system_destroy", SystemDestroy, 1},
    {"part_system_exists", SystemExists, 1},
    {"part_system_clear", OnSystem<SystemClear>, 1},
    {"part_system_draw_order", OnSystem<DrawOrder>, 2},
    {"part_system_depth", OnSystem<Depth>, 2},
    {"part_system_position", OnSystem<Position>, 3},
    {"part_system_automatic_update", OnSystem<AutomaticUpdate>, 2},
    {"part_system_automatic_draw", OnSystem<AutomaticDraw>, 2},
    {"part_system_update", OnSystem<Update>, 1},
    {"part_system_drawit", OnSystem<DrawIt>, 1},
    {"part_particles_create", OnSystem<Create>, 5},
    {"part_particles_create_color", OnSystem<CreateColor>, 6},
    {"part_particles_clear", OnSystem<ParticlesClear>, 1},
    {"part_particles_count", ParticlesCount, 1},
    ELEMENT_FUNCTIONS("part_emitter", REmitter, kEmitters),
    {"part_emitter_region", OnElement<REmitter, kEmitters, EmitterRegion>, 8},
    {"part_emitter_burst", OnElement<REmitter, kEmitters, EmitterBurst>, 4},
    {"part_emitter_stream", OnElement<REmitter, kEmitters, EmitterStream>, 4},
    ELEMENT_FUNCTIONS("part_attractor", RAttractor, kAttractors),
    {"part_attractor_position", OnElement<RAttractor, kAttractors, AttractorPosition>, 4},
    {"part_attractor_force", OnElement<RAttractor, kAttractors, AttractorForce>, 6},
    ELEMENT_FUNCTIONS("part_destroyer", RDestroyer, kDestroyers),
    {"part_destroyer_region", OnElement<RDestroyer, kDestroyers, DestroyerRegion>, 7},
    ELEMENT_FUNCTIONS("part_deflector", RDeflector, kDeflectors),
    {"part_deflector_region", OnElement<RDeflector, kDeflectors, DeflectorRegion>, 6},
    {"part_deflector_kind", OnElement<RDeflector, kDeflectors, DeflectorKind>, 3},
    {"part_deflector_friction", OnElement<RDeflector, kDeflectors, DeflectorFriction>, 3},
    ELEMENT_FUNCTIONS("part_changer", RChanger, kChangers),
    {"part_changer_region", OnElement<RChanger, kChangers, ChangerRegion>, 7},
    {"part_changer_kind", OnElement<RChanger, kChangers, ChangerKind>, 3},
    {"part_changer_types", OnElement<RChanger, kChangers, ChangerTypes>, 4},
    {"effect_create_below", EffectCreate<false>, 5},
    {"effect_create_above", EffectCreate<true>, 5},
    {"effect_clear", EffectClear, 0},
};

#undef ELEMENT_FUNCTIONS

}  // namespace

// Every name in kParticleFunctions reaches the script only through this call.
void RegisterParticleFunctions() { RegisterFunctions(kParticleFunctions); }
