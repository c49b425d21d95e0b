// Decoding of sound files held in memory into what the mixer plays: interleaved stereo floats at the output's
// rate.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct RPcm {
  std::vector<float> stereo;
  int64_t Frames() const { return static_cast<int64_t>(stereo.size() / 2); }
};

// The longest sound decoded; the rest of a longer one is not played. It bounds the memory a sound can take,
// whatever its header claims.
constexpr int64_t kMaxSoundSeconds = 600;

enum class SoundFiles {
  kPlainWave,  // uncompressed wave files only, as the sound kinds played by the engine take them
  kAny,        // every format the decoder reads, as the multimedia player takes them
};

// Decodes a sound file's bytes; nullopt when they are not a sound of the formats asked for, or hold no frame.
std::optional<RPcm> DecodeSound(std::span<const uint8_t> bytes, SoundFiles formats);

// Whether the bytes are a standard MIDI file.
bool IsMidiFile(std::span<const uint8_t> bytes);
