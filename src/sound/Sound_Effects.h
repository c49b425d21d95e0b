// The effects a sound can play through, our own signal processing on each voice: chorus, echo, flanger,
// gargle, equaliser, reverb and compressor, chained one after the other in a fixed order. Their parameters
// are kept within the ranges each effect is made for.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The effects by their bit in a sound's effect set.
enum class Effect { kChorus, kEcho, kFlanger, kGargle, kReverb, kCompressor, kEqualizer };
constexpr int kEffectCount = 7;
constexpr int32_t EffectBit(Effect e) { return int32_t{1} << static_cast<int>(e); }

constexpr int kMaxEffectParameters = 7;

// The parameters of every effect, in the order the script's effect functions take them.
struct REffectSettings {
  std::array<std::array<float, kMaxEffectParameters>, kEffectCount> values;
  REffectSettings();  // every effect at its defaults
  const std::array<float, kMaxEffectParameters>& Of(Effect e) const { return values[static_cast<size_t>(e)]; }
};

// How many parameters the effect takes.
int EffectParameterCount(Effect e);
// Sets the effect's parameters from the script's values: each is held to its range, rounded where the effect
// takes a whole number, and a NaN leaves that parameter as it was.
void SetEffectParameters(REffectSettings& settings, Effect e, std::span<const double> values);

// One voice's chain for an effect set, with the state its effects keep from one block to the next.
class CEffectChain {
 public:
  explicit CEffectChain(int32_t effects);
  ~CEffectChain();
  CEffectChain(const CEffectChain&) = delete;
  CEffectChain& operator=(const CEffectChain&) = delete;

  int32_t Effects() const { return effects_; }
  // Runs the block (interleaved stereo) through the chain in place.
  void Process(std::span<float> stereo, const REffectSettings& settings);

  class Stage;

 private:
  int32_t effects_;
  std::vector<std::unique_ptr<Stage>> stages_;
};
