// The sound engine: the table of samples (one per loaded sound), the voices that play them, the multimedia
// player, and their mix, which the platform's sound output pulls. Every operation takes a sound index that
// exists; the script's functions check that first.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "sound/Sound_Effects.h"

// Opens the sound output, sets the global volume to unity gain and loads every sound marked for preloading.
void StartSoundEngine();
// Stops every sound, frees the samples and closes the output.
void CloseSoundEngine();

// Loads the sound into a sample unless it has one; false when it could not be loaded (it then plays nothing).
bool LoadSound(int32_t sound);

// Stops the sound and frees its sample; it is loaded again when next needed.
void DiscardSound(int32_t sound);
// A new slot named "__newsound" + index holding the sound file at `path` as a sound of the kind, loaded at
// once when preload is set; -1, and no slot, when the file cannot be read or the sound not loaded.
int32_t AddSoundFromFile(const std::string& path, int32_t kind, bool preload);
// The sound of the slot replaced by the sound file, the old one stopped and freed; false, the old sound
// as it was, when the file cannot be read. False for a sound that does not exist.
bool ReplaceSoundFromFile(int32_t sound, const std::string& path, int32_t kind, bool preload);
// Stops and frees the sound and empties its slot; false unless it exists.
bool DeleteSound(int32_t sound);

void PlaySound(int32_t sound, bool loop);
void StopSound(int32_t sound);
void StopAllSounds();
bool SoundIsPlaying(int32_t sound);
// Volume from 0 (silent) to 1 (as recorded), reached after `milliseconds`.
void SetSoundVolume(int32_t sound, double value, double milliseconds);
// -1 full left, 0 centre, 1 full right.
void SetSoundPan(int32_t sound, double value);
void SetBackgroundTempo(double factor);
void SetGlobalVolume(double value);
void SetSoundSearchDirectory(std::string folder);
void SetSoundEffects(int32_t sound, int32_t effects);
void SetSoundEffectParameters(int32_t sound, Effect effect, std::span<const double> values);

enum class Sound3D { kPosition, kVelocity };
void SetSound3DVector(int32_t sound, Sound3D what, double x, double y, double z);
void SetSound3DDistance(int32_t sound, double minimum, double maximum);
void SetSound3DCone(int32_t sound, double x, double y, double z, double angleIn, double angleOut,
                    double outsideVolume);

// The sound of a video splash (stereo floats at the output's rate): played after what was queued before, at the
// global volume, while the engine runs. StopVideoSound drops what has not been played.
void QueueVideoSound(std::span<const float> stereo);
void StopVideoSound();

// The engine's own clamps and limits.
constexpr int kMaxVoicesPerSample = 32;
constexpr int kMaxVoices = 128;
// The most video sound waiting to be played; the oldest goes beyond it.
constexpr int kMaxQueuedVideoSeconds = 8;
