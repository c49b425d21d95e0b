// Every particle and effect function called with ids that name nothing (-1, 10^9, NaN, a string) does
// nothing, shows no error and gives its "nothing" result; the argument counts are those games call with.
#include <limits>

#include "ParticleFixture.h"
#include "base/Support_Reset.h"
#include "script/Code_Error.h"

namespace {

// A builtin's name paired with the argument count it must be registered with; the same table
// drives all three tests below.
struct RNamed {
  const char* name;
  int arguments;
};

// Every particle and effect builtin, 82 in all; the first test pins the count, so an entry that is
// added or dropped fails there.
constexpr RNamed kFunctions[] = {
    {"part_type_create", 0},        {"part_type_destroy", 1},         {"part_type_exists", 1},
    {"part_type_clear", 1},         {"part_type_shape", 2},           {"part_type_sprite", 5},
    {"part_type_size", 5},          {"part_type_scale", 3},           {"part_type_life", 3},
    {"part_type_step", 3},          {"part_type_death", 3},           {"part_type_speed", 5},
    {"part_type_direction", 5},     {"part_type_orientation", 6},     {"part_type_gravity", 3},
    {"part_type_color1", 2},        {"part_type_color2", 3},          {"part_type_color3", 4},
    {"part_type_color", 4},         {"part_type_color_mix", 3},       {"part_type_color_rgb", 7},
    {"part_type_color_hsv", 7},     {"part_type_alpha1", 2},          {"part_type_alpha2", 3},
    {"part_type_alpha3", 4},        {"part_type_alpha", 4},           {"part_type_blend", 2},
    {"part_system_create", 0},      {"part_system_destroy", 1},       {"part_system_exists", 1},
    {"part_system_clear", 1},       {"part_system_draw_order", 2},    {"part_system_depth", 2},
    {"part_system_position", 3},    {"part_system_automatic_update", 2}, {"part_system_automatic_draw", 2},
    {"part_system_update", 1},      {"part_system_drawit", 1},        {"part_particles_create", 5},
    {"part_particles_create_color", 6}, {"part_particles_clear", 1},  {"part_particles_count", 1},
    {"part_emitter_create", 1},     {"part_emitter_destroy", 2},      {"part_emitter_destroy_all", 1},
    {"part_emitter_exists", 2},     {"part_emitter_clear", 2},        {"part_emitter_region", 8},
    {"part_emitter_burst", 4},      {"part_emitter_stream", 4},       {"part_attractor_create", 1},
    {"part_attractor_destroy", 2},  {"part_attractor_destroy_all", 1}, {"part_attractor_exists", 2},
    {"part_attractor_clear", 2},    {"part_attractor_position", 4},   {"part_attractor_force", 6},
    {"part_destroyer_create", 1},   {"part_destroyer_destroy", 2},    {"part_destroyer_destroy_all", 1},
    {"part_destroyer_exists", 2},   {"part_destroyer_clear", 2},      {"part_destroyer_region", 7},
    {"part_deflector_create", 1},   {"part_deflector_destroy", 2},    {"part_deflector_destroy_all", 1},
    {"part_deflector_exists", 2},   {"part_deflector_clear", 2},      {"part_deflector_region", 6},
    {"part_deflector_kind", 3},     {"part_deflector_friction", 3},   {"part_changer_create", 1},
    {"part_changer_destroy", 2},    {"part_changer_destroy_all", 1},  {"part_changer_exists", 2},
    {"part_changer_clear", 2},      {"part_changer_region", 7},       {"part_changer_kind", 3},
    {"part_changer_types", 4},      {"effect_create_below", 5},       {"effect_create_above", 5},
    {"effect_clear", 0},
};

using ParticleArguments = ParticleFixture;

TEST_F(ParticleArguments, EveryFunctionIsRegisteredWithItsArgumentCount) {
  EXPECT_EQ(std::size(kFunctions), 82u);
  for (const RNamed& f : kFunctions) {
    int id = -1;
    // ASSERT rather than EXPECT, since a name that is not found leaves id at -1 and the count
    // lookup would mean nothing.
    ASSERT_TRUE(FindFunction(f.name, id)) << f.name;
    EXPECT_EQ(FunctionArgumentCount(id), f.arguments) << f.name;
  }
}

// With no type and no system, every id names nothing; a string reads as the id 0, which names nothing
// either. Creation in a missing system gives -1, queries 0, everything else does nothing.
TEST_F(ParticleArguments, IdsThatNameNothingDoNothing) {
  // Five ids that name nothing: -1, a billion, NaN, the string "ps" (read as id 0) and -1e300.
  const RValue bad[] = {RValue(-1.0), RValue(1e9), RValue(std::numeric_limits<double>::quiet_NaN()),
                        RValue(std::string("ps")), RValue(-1e300)};
  // Collects every message shown while the loop runs; it must stay empty at the end.
  MessageRecorder recorder;
  for (const RValue& value : bad) {
    for (const RNamed& f : kFunctions) {
      const std::string name = f.name;
      // The two creators take no id, and the effect functions take a kind rather than an id and
      // are tested separately.
      if (name == "part_type_create" || name == "part_system_create" || name.starts_with("effect_")) continue;
      SCOPED_TRACE(name + " with " + (value.IsString() ? value.string : std::to_string(value.real)));
      // Reset before each call, so an error left by an earlier call cannot be blamed on this one.
      CurrentErrorState() = {};
      // Every argument is the bad value, as many as the function is registered with.
      const RValue r = CallBuiltin(name, std::vector<RValue>(static_cast<size_t>(f.arguments), value));
      // Element creators such as part_emitter_create must give -1 for a missing system, while
      // part_particles_create, like every query and setter, gives 0.
      const bool creates = name.ends_with("_create") && name.find("particles") == std::string::npos;
      EXPECT_EQ(r.real, creates ? -1 : 0);
      EXPECT_FALSE(CurrentErrorState().occurred);
    }
  }
  EXPECT_TRUE(recorder.Messages().empty());
}

// A system and a type exist, and every other argument is absurd: still no crash, nothing unbounded.
TEST_F(ParticleArguments, AbsurdValuesForExistingIdsAreHarmless) {
  // One real system and one real type, so calls get past the id lookup and the absurd values reach
  // the settings themselves.
  const double ps = NewSystem();
  const double pt = NewType();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double value : {nan, 1e9, -1e9, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(value);
    for (const RNamed& f : kFunctions) {
      const std::string name = f.name;
      // Functions with fewer than two arguments have no setting to feed, destroyers would remove
      // the system or type under test, and effects are covered below.
      if (f.arguments < 2 || name.ends_with("_destroy") || name.starts_with("effect_")) continue;
      std::vector<RValue> args(static_cast<size_t>(f.arguments), RValue(value));
      // The first argument is a real id: the type for part_type functions, the system for all
      // others.
      args[0] = RValue(name.starts_with("part_type") ? pt : ps);
      // For the five element kinds the second argument is an element index, fixed at 0 so that the
      // absurd value lands on the settings rather than on the index.
      if (name.starts_with("part_emitter") || name.starts_with("part_attractor") ||
          name.starts_with("part_destroyer") || name.starts_with("part_deflector") || name.starts_with("part_changer"))
        args[1] = RValue(0.0);
      CallBuiltin(name, args);
    }
    // One element of each kind is made after the settings pass, so the update below runs with
    // elements present alongside the absurd type settings.
    for (const char* kind : {"part_emitter_create", "part_attractor_create", "part_destroyer_create",
                             "part_deflector_create", "part_changer_create"})
      CallBuiltin(kind, {RValue(ps)});
    // Three particles of the absurd type must survive an update and a draw without a crash.
    Call("part_particles_create", {ps, 0.0, 0.0, pt, 3});
    Call("part_system_update", {ps});
    Call("part_system_drawit", {ps});
    // However absurd the counts, the system never grows past the cap.
    EXPECT_LE(static_cast<int64_t>(Count(ps)), kMaxSystemParticles);
  }
}

TEST_F(ParticleArguments, EffectsOfKindsOutOfRangeCreateNothing) {
  // Only NaN is read as kind 0, an explosion; -1, 12 and a billion fall outside the kinds and make
  // nothing.
  for (const double kind : {-1.0, 12.0, 1e9, std::numeric_limits<double>::quiet_NaN() /* reads as 0 */}) {
    Call("effect_create_above", {kind, 0.0, 0.0, 1.0, 0.0});
    Call("effect_create_below", {kind, 0.0, 0.0, 1.0, 0.0});
  }
  size_t total = 0;
  for (const int32_t id : ParticleSystemIds()) total += Count(id);
  // 42 is two explosions of size 1, one above and one below, at 21 particles each.
  EXPECT_EQ(total, 42u);  // only the NaN kind, an explosion above and below
  Call("effect_clear");
  // Clearing empties every effect system but leaves the systems in place, so their ids can still
  // be counted.
  for (const int32_t id : ParticleSystemIds()) EXPECT_EQ(Count(id), 0u);
}

}  // namespace
