#include "sound/Sound_Effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/AudioOutput.h"
#include "script/RValue.h"

namespace {

constexpr float kRate = static_cast<float>(AudioOutput::kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

struct RParameterRange {
  float low, high, start;
  bool whole;  // rounded to a whole number
};

// Per effect, in the order of the script's arguments: the range each parameter is made for and its default.
constexpr RParameterRange kChorus[] = {{0, 100, 50, false}, {0, 100, 10, false}, {-99, 99, 25, false},
                                       {0, 10, 1.1f, false}, {0, 1, 1, true},   {0, 20, 16, false},
                                       {0, 4, 3, true}};
constexpr RParameterRange kEcho[] = {
    {0, 100, 50, false}, {0, 100, 50, false}, {1, 2000, 500, false}, {1, 2000, 500, false}, {0, 1, 0, true}};
constexpr RParameterRange kFlanger[] = {{0, 100, 50, false}, {0, 100, 100, false}, {-99, 99, -50, false},
                                        {0, 10, 0.25f, false}, {0, 1, 1, true},   {0, 4, 2, false},
                                        {0, 4, 2, true}};
constexpr RParameterRange kGargle[] = {{1, 1000, 20, true}, {0, 1, 0, true}};
constexpr RParameterRange kReverb[] = {
    {-96, 0, 0, false}, {-96, 0, 0, false}, {0.001f, 3000, 1000, false}, {0.001f, 0.999f, 0.001f, false}};
constexpr RParameterRange kCompressor[] = {{-60, 60, 0, false}, {0.01f, 500, 10, false}, {50, 3000, 200, false},
                                           {-60, 0, -20, false}, {1, 100, 3, false},     {0, 4, 4, false}};
constexpr RParameterRange kEqualizer[] = {{80, 16000, 8000, false}, {1, 36, 12, false}, {-15, 15, 0, false}};

// In the order of Effect.
constexpr std::span<const RParameterRange> kRanges[kEffectCount] = {kChorus, kEcho,       kFlanger,  kGargle,
                                                                    kReverb, kCompressor, kEqualizer};

float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// A delay line read at a fractional distance behind the sample about to be written: a delay of d frames
// gives what was written d frames earlier.
class CDelayLine {
 public:
  void Resize(size_t length) {
    if (line_.size() < length) {
      line_.assign(length, 0.0f);
      at_ = 0;
    }
  }
  float Read(float delay) const {
    const size_t n = line_.size();
    const float clamped = std::clamp(delay, 1.0f, static_cast<float>(n - 1));
    const size_t whole = static_cast<size_t>(clamped);
    const float frac = clamped - static_cast<float>(whole);
    // Both indexes are below 2n: a subtraction wraps them, cheaper than a division.
    size_t ia = at_ + n + 1 - whole, ib = ia - 1;
    if (ia >= n) ia -= n;
    if (ib >= n) ib -= n;
    const float a = line_[ia], b = line_[ib];
    return a + (b - a) * frac;
  }
  void Write(float x) {
    at_ = at_ + 1 == line_.size() ? 0 : at_ + 1;
    line_[at_] = x;
  }

 private:
  std::vector<float> line_;
  size_t at_ = 0;
};

// A low-frequency oscillator from -1 to 1: triangle (0) or sine (1).
float Lfo(float phase, int waveform) {
  const float p = phase - std::floor(phase);
  if (waveform == 1) return std::sin(kTwoPi * p);
  return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
}

}  // namespace

class CEffectChain::Stage {
 public:
  virtual ~Stage() = default;
  virtual void Process(std::span<float> stereo, const std::array<float, kMaxEffectParameters>& p) = 0;
};

namespace {

// Chorus and flanger: each channel mixes in a copy of itself delayed by a swept amount, fed back.
// Parameters: wet/dry mix, depth, feedback, frequency, waveform, delay, phase.
class CModulatedDelay final : public CEffectChain::Stage {
 public:
  static constexpr size_t kLfoFrames = 16;

  CModulatedDelay() {
    for (CDelayLine& line : lines_) line.Resize(static_cast<size_t>(0.045f * kRate));
  }
  void Process(std::span<float> stereo, const std::array<float, kMaxEffectParameters>& p) override {
    const float mix = p[0] / 100, depth = p[1] / 100, feedback = p[2] / 100, frequency = p[3];
    const int waveform = static_cast<int>(p[4]);
    const float base = p[5] * kRate / 1000;
    const float sweep = std::max(p[5], 1.0f) * kRate / 1000 * depth;
    const float rightOffset = (p[6] - 2) / 4;  // -180 to 180 degrees, as a part of a turn
    // The oscillator is at most 10 Hz: it is worked out every few frames, and the delay kept between.
    float delay[2] = {};
    for (size_t i = 0; i < stereo.size(); i += 2) {
      if ((i / 2) % kLfoFrames == 0) {
        for (int c = 0; c < 2; ++c) delay[c] = base + sweep * (Lfo(phase_ + (c == 1 ? rightOffset : 0.0f), waveform) + 1) / 2;
        phase_ += frequency * kLfoFrames / kRate;
        phase_ -= std::floor(phase_);
      }
      for (int c = 0; c < 2; ++c) {
        const float wet = lines_[c].Read(delay[c]);
        const float dry = stereo[i + c];
        lines_[c].Write(dry + feedback * wet);
        stereo[i + c] = dry * (1 - mix) + wet * mix;
      }
    }
  }

 private:
  CDelayLine lines_[2];
  float phase_ = 0;
};

// Echo: each channel repeats after its own delay, the repeats fed back (across the channels with pan delay).
// Parameters: wet/dry mix, feedback, left delay, right delay, pan delay.
class CEcho final : public CEffectChain::Stage {
 public:
  void Process(std::span<float> stereo, const std::array<float, kMaxEffectParameters>& p) override {
    const float mix = p[0] / 100, feedback = p[1] / 100;
    const float delay[2] = {p[2] * kRate / 1000, p[3] * kRate / 1000};
    const bool cross = p[4] >= 1;
    // The lines grow with the delays asked for, not to the longest there can be.
    for (int c = 0; c < 2; ++c) lines_[c].Resize(static_cast<size_t>(delay[c]) + 2);
    for (size_t i = 0; i < stereo.size(); i += 2) {
      const float wet[2] = {lines_[0].Read(delay[0]), lines_[1].Read(delay[1])};
      for (int c = 0; c < 2; ++c) {
        const float dry = stereo[i + c];
        lines_[c].Write(dry + feedback * wet[cross ? 1 - c : c]);
        stereo[i + c] = dry * (1 - mix) + wet[c] * mix;
      }
    }
  }

 private:
  CDelayLine lines_[2];
};

// Gargle: the amplitude swept from silence to full by a triangle (0) or square (1) wave.
// Parameters: rate, wave shape.
class CGargle final : public CEffectChain::Stage {
 public:
  void Process(std::span<float> stereo, const std::array<float, kMaxEffectParameters>& p) override {
    const float step = p[0] / kRate;
    const bool square = p[1] >= 1;
    for (size_t i = 0; i < stereo.size(); i += 2) {
      const float gain = square ? (phase_ < 0.5f ? 1.0f : 0.0f) : (Lfo(phase_, 0) + 1) / 2;
      stereo[i] *= gain;
      stereo[i + 1] *= gain;
      phase_ += step;
      if (phase_ >= 1) phase_ -= 1;
    }
  }

 private:
  float phase_ = 0;
};

// A peaking equaliser band. Parameters: centre (Hz), bandwidth (semitones), gain (dB).
class CEqualizer final : public CEffectChain::Stage {
 public:
  void Process(std::span<float> stereo, const std::array<float, kMaxEffectParameters>& p) override {
    // At 0 dB the band leaves the sound as it is.
    if (p[2] == 0) return;
    if (p[0] != centre_ || p[1] != bandwidth_ || p[2] != gain_) Design(p[0], p[1], p[2]);
    for (size_t i = 0; i < stereo.size(); i += 2) {
      for (int c = 0; c < 2; ++c) {
        float* z = state_[c];
        const float x = stereo[i + c];
        const float y = b_[0] * x + z[0];
        z[0] = b_[1] * x - a_[1] * y + z[1];
        z[1] = b_[2] * x - a_[2] * y;
        stereo[i + c] = y;
      }
    }
  }

 private:
  void Design(float centre, float bandwidth, float gain) {
    centre_ = centre, bandwidth_ = bandwidth, gain_ = gain;
    const double a = std::pow(10.0, gain / 40.0);
    const double w0 = 2 * std::numbers::pi * centre / kRate;
    const double octaves = bandwidth / 12.0;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2 * octaves * w0 / std::sin(w0));
    const double a0 = 1 + alpha / a;
    b_[0] = static_cast<float>((1 + alpha * a) / a0);
    b_[1] = static_cast<float>(-2 * std::cos(w0) / a0);
    b_[2] = static_cast<float>((1 - alpha * a) / a0);
    a_[1] = b_[1];
    a_[2] = static_cast<float>((1 - alpha / a) / a0);
  }

  float centre_ = -1, bandwidth_ = -1, gain_ = -1;
  float b_[3] = {1, 0, 0}, a_[3] = {1, 0, 0};
  float state_[2][2] = {};
};

// Reverb: a bank of damped feedback combs and two all-pass filters per channel, tuned so that the tail
// falls by 60 dB over the reverb time. Parameters: input gain (dB), reverb mix (dB), reverb time (ms),
// high-frequency time ratio (the share of the reverb time that high frequencies last).
class CReverb final : public CEffectChain::Stage {
 public:
  CReverb() {
    for (int c = 0; c < 2; ++c) {
      for (int k = 0; k < kCombs; ++k) combs_[c][k].line.assign(kCombLengths[k] + c * kSpread, 0.0f);
      for (int k = 0; k < kAllPasses; ++k) allPasses_[c][k].line.assign(kAllPassLengths[k] + c * kSpread, 0.0f);
    }
  }
  void Process(std::span<float> stereo, const std::array<float, kMaxEffectParameters>& p) override {
    const float in = DbToGain(p[0]), mix = DbToGain(p[1]) * kWetScale, time = p[2] / 1000;
    const float damping = 1 - p[3];
    float feedback[2][kCombs];
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < kCombs; ++k)
        feedback[c][k] = std::pow(10.0f, -3.0f * static_cast<float>(combs_[c][k].line.size()) / (time * kRate));
    for (size_t i = 0; i < stereo.size(); i += 2) {
      for (int c = 0; c < 2; ++c) {
        const float x = stereo[i + c] * in;
        float wet = 0;
        for (int k = 0; k < kCombs; ++k) wet += combs_[c][k].Step(x, feedback[c][k], damping);
        for (int k = 0; k < kAllPasses; ++k) wet = allPasses_[c][k].Step(wet);
        stereo[i + c] = x + wet * mix;
      }
    }
  }

 private:
  static constexpr int kCombs = 4, kAllPasses = 2, kSpread = 23;
  static constexpr size_t kCombLengths[kCombs] = {1116, 1188, 1277, 1356};
  static constexpr size_t kAllPassLengths[kAllPasses] = {556, 441};
  static constexpr float kWetScale = 0.25f;  // four combs summed

  struct RComb {
    std::vector<float> line;
    size_t at = 0;
    float low = 0;
    float Step(float x, float feedback, float damping) {
      const float out = line[at];
      low = out * (1 - damping) + low * damping;
      line[at] = x + low * feedback;
      at = at + 1 == line.size() ? 0 : at + 1;
      return out;
    }
  };
  struct RAllPass {
    std::vector<float> line;
    size_t at = 0;
    float Step(float x) {
      const float delayed = line[at];
      line[at] = x + delayed * 0.5f;
      at = at + 1 == line.size() ? 0 : at + 1;
      return delayed - x;
    }
  };
  RComb combs_[2][kCombs];
  RAllPass allPasses_[2][kAllPasses];
};

// Compressor: above the threshold the level rises by only 1/ratio of the input's rise; the gain follows the
// louder channel with the attack and release times, and acts on the signal delayed by the pre-delay.
// Parameters: gain (dB), attack (ms), release (ms), threshold (dB), ratio, pre-delay (ms).
class CCompressor final : public CEffectChain::Stage {
 public:
  static constexpr size_t kGainFrames = 16;

  CCompressor() {
    for (CDelayLine& line : lines_) line.Resize(static_cast<size_t>(0.005f * kRate));
  }
  void Process(std::span<float> stereo, const std::array<float, kMaxEffectParameters>& p) override {
    const float makeUp = DbToGain(p[0]);
    const float attack = std::exp(-1000.0f / (p[1] * kRate)), release = std::exp(-1000.0f / (p[2] * kRate));
    const float thresholdDb = p[3], threshold = DbToGain(p[3]), slope = 1 - 1 / p[4];
    const float predelay = p[5] * kRate / 1000;
    float gain = makeUp;
    for (size_t i = 0; i < stereo.size(); i += 2) {
      const float level = std::max(std::fabs(stereo[i]), std::fabs(stereo[i + 1]));
      const float k = level > envelope_ ? attack : release;
      envelope_ = level + (envelope_ - level) * k;
      // The gain follows the envelope every few frames: the attack is far longer than that.
      if ((i / 2) % kGainFrames == 0) {
        gain = makeUp;
        if (envelope_ > threshold) gain *= DbToGain((thresholdDb - 20 * std::log10(envelope_)) * slope);
      }
      for (int c = 0; c < 2; ++c) {
        lines_[c].Write(stereo[i + c]);
        stereo[i + c] = (predelay < 1 ? stereo[i + c] : lines_[c].Read(predelay)) * gain;
      }
    }
  }

 private:
  CDelayLine lines_[2];
  float envelope_ = 0;
};

std::unique_ptr<CEffectChain::Stage> MakeStage(Effect e) {
  switch (e) {
    case Effect::kChorus:
    case Effect::kFlanger:
      return std::make_unique<CModulatedDelay>();
    case Effect::kEcho:
      return std::make_unique<CEcho>();
    case Effect::kGargle:
      return std::make_unique<CGargle>();
    case Effect::kReverb:
      return std::make_unique<CReverb>();
    case Effect::kCompressor:
      return std::make_unique<CCompressor>();
    case Effect::kEqualizer:
      return std::make_unique<CEqualizer>();
  }
  return nullptr;
}

// The chain's order. The equaliser is in it twice; the second one stays at its defaults, which leave the
// sound as it is.
constexpr Effect kChainOrder[] = {Effect::kChorus,    Effect::kEcho,   Effect::kFlanger,    Effect::kGargle,
                                  Effect::kEqualizer, Effect::kReverb, Effect::kCompressor, Effect::kEqualizer};

const REffectSettings& DefaultSettings() {
  static const REffectSettings defaults;
  return defaults;
}

}  // namespace

REffectSettings::REffectSettings() {
  for (int e = 0; e < kEffectCount; ++e) {
    values[e].fill(0.0f);
    for (size_t i = 0; i < kRanges[e].size(); ++i) values[e][i] = kRanges[e][i].start;
  }
}

int EffectParameterCount(Effect e) { return static_cast<int>(kRanges[static_cast<int>(e)].size()); }

void SetEffectParameters(REffectSettings& settings, Effect e, std::span<const double> values) {
  const std::span<const RParameterRange> ranges = kRanges[static_cast<int>(e)];
  auto& target = settings.values[static_cast<size_t>(e)];
  for (size_t i = 0; i < ranges.size() && i < values.size(); ++i) {
    if (std::isnan(values[i])) continue;
    const double v = ranges[i].whole ? static_cast<double>(RoundToInt64(values[i])) : values[i];
    target[i] = static_cast<float>(std::clamp(v, static_cast<double>(ranges[i].low), static_cast<double>(ranges[i].high)));
  }
}

CEffectChain::CEffectChain(int32_t effects) : effects_(effects) {
  for (Effect e : kChainOrder)
    if ((effects & EffectBit(e)) != 0) stages_.push_back(MakeStage(e));
}

CEffectChain::~CEffectChain() = default;

void CEffectChain::Process(std::span<float> stereo, const REffectSettings& settings) {
  size_t stage = 0;
  bool secondEqualizer = false;
  for (Effect e : kChainOrder) {
    if ((effects_ & EffectBit(e)) == 0) continue;
    const bool second = e == Effect::kEqualizer && secondEqualizer;
    if (e == Effect::kEqualizer) secondEqualizer = true;
    stages_[stage++]->Process(stereo, (second ? DefaultSettings() : settings).Of(e));
  }
}
