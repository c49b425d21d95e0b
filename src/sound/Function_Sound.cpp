/*
 * Binds the script's sound_* functions to the sound list and the sound engine. Each handler takes
 * the script's argument array, converts the values it needs and calls one engine operation;
 * handlers that act on a sound first pass through ExistingSound, which reports a runtime error and
 * skips the operation when the index names no sound. kSoundFunctions pairs each script name with
 * its handler and argument count. RegisterSoundFunctions registers the sound names and then hands
 * that table over.
 */
#include "sound/Function_Sound.h"

#include <array>

#include "resources/Function_Resource.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Main.h"

namespace {

// The sound named by the first argument; a missing one is reported and gives -1.
int32_t ExistingSound(const RValue* args) {
  // The first script argument is always the sound index, converted to a 32-bit integer before the
  // check.
  const int32_t sound = Int32Argument(args[0]);
  if (SoundExists(sound)) return sound;
  ShowRuntimeError("Sound does not exist.");
  return -1;
}

// One handler for every operation that needs only a validated sound index, chosen at compile time.
// Play, loop and stop share it, and the script result is never set.
template <void (*Operation)(int32_t)>
void OnSound(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (const int32_t sound = ExistingSound(args); sound >= 0) Operation(sound);
}

// Play and Loop fix PlaySound's loop flag so that PlaySound fits the one-argument signature
// OnSound takes.
void Play(int32_t sound) { PlaySound(sound, false); }
void Loop(int32_t sound) { PlaySound(sound, true); }

void SoundStopAll(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) { StopAllSounds(); }

// A missing sound gives 0 here with no error report. The && keeps SoundIsPlaying from ever being
// asked about an index that names no sound.
void SoundIsPlayingFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int32_t sound = Int32Argument(args[0]);
  result.SetReal(SoundExists(sound) && SoundIsPlaying(sound) ? 1.0 : 0.0);
}

// sound_volume passes 0 as the third value, which sound_fade takes from its own third argument.
void SoundVolume(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (const int32_t sound = ExistingSound(args); sound >= 0) SetSoundVolume(sound, RealArgument(args[1]), 0);
}

void SoundFade(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (const int32_t sound = ExistingSound(args); sound >= 0)
    SetSoundVolume(sound, RealArgument(args[1]), RealArgument(args[2]));
}

void SoundPan(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (const int32_t sound = ExistingSound(args); sound >= 0) SetSoundPan(sound, RealArgument(args[1]));
}

// These act on the whole engine, so there is no sound index to check.
void SoundBackgroundTempo(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetBackgroundTempo(RealArgument(args[0]));
}

void SoundGlobalVolume(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetGlobalVolume(RealArgument(args[0]));
}

void SoundSetSearchDirectory(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetSoundSearchDirectory(StringArgument(args[0]));
}

// The second argument is the effect bit set, rounded to an integer and narrowed to 32 bits.
void SoundEffectSet(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (const int32_t sound = ExistingSound(args); sound >= 0)
    SetSoundEffects(sound, static_cast<int32_t>(IntegerArgument(args[1])));
}

// An effect's parameter function: the sound, then the effect's parameters in order.
template <Effect E>
void SoundEffectParameters(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Each table entry's argument count must be one more than EffectParameterCount(E), because
  // args[i + 1] is read for every parameter. Echo is 6, the sound plus 5 parameters. Only that
  // many values go into the span; the rest of the zeroed array is never passed.
  const int32_t sound = ExistingSound(args);
  if (sound < 0) return;
  std::array<double, kMaxEffectParameters> values{};
  for (int i = 0; i < EffectParameterCount(E); ++i) values[static_cast<size_t>(i)] = RealArgument(args[i + 1]);
  SetSoundEffectParameters(sound, E, std::span<const double>(values.data(), static_cast<size_t>(EffectParameterCount(E))));
}

// The three arguments after the sound are x, y and z. What selects position or velocity at compile
// time.
template <Sound3D What>
void Sound3DVector(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (const int32_t sound = ExistingSound(args); sound >= 0)
    SetSound3DVector(sound, What, RealArgument(args[1]), RealArgument(args[2]), RealArgument(args[3]));
}

void Sound3DDistance(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (const int32_t sound = ExistingSound(args); sound >= 0)
    SetSound3DDistance(sound, RealArgument(args[1]), RealArgument(args[2]));
}

// The cone takes six values from args[1] to args[6], so its table count is 7.
void Sound3DCone(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (const int32_t sound = ExistingSound(args); sound >= 0)
    SetSound3DCone(sound, RealArgument(args[1]), RealArgument(args[2]), RealArgument(args[3]),
                   RealArgument(args[4]), RealArgument(args[5]), RealArgument(args[6]));
}

// The kind the sound plays as: a sound the engine could not play has become the multimedia kind.
void SoundGetKind(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // There is no existence check or error report here: a missing sound gives -1.
  const CSound* sound = GetSound(Int32Argument(args[0]));
  result.SetReal(sound != nullptr ? sound->Kind() : -1);
}

using resource_args::Flag;
using resource_args::Int;
using resource_args::Truth;

// Unlike OnSound, this handler does no existence check and no error report; the index goes
// straight to the operation.
template <void (*Operation)(int32_t)>
void OnAnySound(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  Operation(Int(args, 0));
}
// Adapts LoadSound to the void(int32_t) signature that OnAnySound takes.
void Restore(int32_t sound) { LoadSound(sound); }

// The arguments are the file path, an integer and a flag, and the result is AddSoundFromFile's
// return value.
void SoundAdd(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(AddSoundFromFile(resource_args::FilePath(args[0]), Int(args, 1), Flag(args, 2)));
}

void SoundReplace(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int32_t sound = Int(args, 0);
  // The result is set to 0 first, so the error path returns 0.
  result.SetReal(0);
  if (!SoundExists(sound)) {
    ShowRuntimeError("Trying to replace non-existing sound.");
    return;
  }
  // Truth turns the replacement's success into the script result.
  result.SetReal(Truth(ReplaceSoundFromFile(sound, resource_args::FilePath(args[1]), Int(args, 2), Flag(args, 3))));
}

// A named constexpr array with static storage can be a template argument, which a string literal
// cannot.
constexpr char kDeleteMissing[] = "Trying to delete non-existing sound.";

// Each entry holds the script name, the handler and the number of arguments the handler reads.
constexpr FunctionDefinition kSoundFunctions[] = {
    {"sound_play", OnSound<Play>, 1},
    {"sound_loop", OnSound<Loop>, 1},
    {"sound_stop", OnSound<StopSound>, 1},
    {"sound_stop_all", SoundStopAll, 0},
    {"sound_isplaying", SoundIsPlayingFunction, 1},
    {"sound_volume", SoundVolume, 2},
    {"sound_fade", SoundFade, 3},
    {"sound_pan", SoundPan, 2},
    {"sound_background_tempo", SoundBackgroundTempo, 1},
    {"sound_global_volume", SoundGlobalVolume, 1},
    {"sound_set_search_directory", SoundSetSearchDirectory, 1},
    {"sound_effect_set", SoundEffectSet, 2},
    {"sound_effect_chorus", SoundEffectParameters<Effect::kChorus>, 8},
    {"sound_effect_flanger", SoundEffectParameters<Effect::kFlanger>, 8},
    {"sound_effect_echo", SoundEffectParameters<Effect::kEcho>, 6},
    {"sound_effect_compressor", SoundEffectParameters<Effect::kCompressor>, 7},
    {"sound_effect_gargle", SoundEffectParameters<Effect::kGargle>, 3},
    {"sound_effect_equalizer", SoundEffectParameters<Effect::kEqualizer>, 4},
    {"sound_effect_reverb", SoundEffectParameters<Effect::kReverb>, 5},
    {"sound_3d_set_sound_position", Sound3DVector<Sound3D::kPosition>, 4},
    {"sound_3d_set_sound_velocity", Sound3DVector<Sound3D::kVelocity>, 4},
    {"sound_3d_set_sound_distance", Sound3DDistance, 3},
    {"sound_3d_set_sound_cone", Sound3DCone, 7},
    {"sound_get_kind", SoundGetKind, 1},
    {"sound_get_preload", resource_args::Getter<CSound, Sounds, &CSound::Preload>, 1},
    {"sound_discard", OnAnySound<DiscardSound>, 1},
    {"sound_restore", OnAnySound<Restore>, 1},
    {"sound_add", SoundAdd, 3},
    {"sound_replace", SoundReplace, 4},
    {"sound_delete", resource_args::DeleteOrReport<DeleteSound, kDeleteMissing>, 1},
};

}  // namespace

void RegisterSoundFunctions() {
  // The sound names are registered before the functions.
  resource_args::RegisterNames<CSound, Sounds>("sound");
  RegisterFunctions(kSoundFunctions);
}
