// Sounds played through the loopback output and measured: sound files made in memory, a sound list holding
// them, the engine started on a loopback output that renders only when the test asks, and level and pitch
// measures of what it renders.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "platform/AudioOutput.h"
#include "script/BuiltinCall.h"
#include "sound/Function_Sound.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Main.h"
#include "base/Support_Reset.h"
#include "support/TestPlatform.h"

constexpr int kRate = AudioOutput::kSampleRate;

// A mono wave file of 32-bit float samples.
inline std::vector<uint8_t> WaveFile(const std::vector<float>& samples, int rate = kRate) {
  std::vector<uint8_t> file;
  auto put = [&](const void* p, size_t n) { file.insert(file.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
  auto u32 = [&](uint32_t v) { put(&v, 4); };
  auto u16 = [&](uint16_t v) { put(&v, 2); };
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 4);
  put("RIFF", 4), u32(36 + bytes), put("WAVE", 4);
  put("fmt ", 4), u32(16), u16(3), u16(1), u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate) * 4), u16(4), u16(32);
  put("data", 4), u32(bytes), put(samples.data(), bytes);
  return file;
}

inline std::vector<float> Tone(double hz, double amplitude, double seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
  return s;
}

inline std::vector<float> Constant(double value, double seconds) {
  return std::vector<float>(static_cast<size_t>(seconds * kRate), static_cast<float>(value));
}

inline std::vector<float> Impulse(double seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * kRate), 0.0f);
  s[0] = 1.0f;
  return s;
}

inline double Db(double gain) { return 20 * std::log10(std::fabs(gain)); }

// One channel (0 left, 1 right) of interleaved stereo.
inline std::vector<float> Channel(const std::vector<float>& stereo, int c) {
  std::vector<float> out;
  for (size_t i = static_cast<size_t>(c); i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

inline double Rms(const std::vector<float>& x) {
  double sum = 0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(x.size()));
}

// The frequency from `low` to `high` (whole hertz) at which the signal is strongest.
inline int PeakFrequency(const std::vector<float>& x, int low, int high) {
  int best = low;
  double bestPower = -1;
  for (int f = low; f <= high; ++f) {
    double re = 0, im = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      const double a = 2 * std::numbers::pi * f * static_cast<double>(i) / kRate;
      re += x[i] * std::cos(a), im += x[i] * std::sin(a);
    }
    if (re * re + im * im > bestPower) bestPower = re * re + im * im, best = f;
  }
  return best;
}

// A setting of a sound and the level it gives on each channel, relative to the sound as recorded.
struct RLevelCase {
  const char* what;
  std::function<void(int sound)> set;
  double leftDb, rightDb;
};

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunnerState();
    static const bool registered = (RegisterSoundFunctions(), true);
    (void)registered;
    RPlatformParts parts = TestPlatformParts(std::make_unique<RecordingDialogs>(&messages_));
    auto output = std::make_unique<LoopbackAudioOutput>();
    output_ = output.get();
    parts.audio = std::move(output);
    InstallTestPlatform(std::move(parts));
  }
  void TearDown() override {
    ResetRunnerState();
    InstallTestPlatform();
  }

  // Adds a sound with the file's bytes; the engine is started by Start.
  int Add(std::vector<uint8_t> file, int kind = CSound::kNormal, std::string type = ".wav", bool preload = true) {
    RSoundRecord record;
    record.kind = kind;
    record.fileType = std::move(type);
    record.data = std::move(file);
    record.preload = preload;
    const int index = Sounds().NewSlot();
    *Sounds().Get(index) = CSound(std::move(record));
    return index;
  }
  int AddWave(const std::vector<float>& samples, int kind = CSound::kNormal) { return Add(WaveFile(samples), kind); }

  void Start() { StartSoundEngine(); }

  // The next `seconds` of the output, interleaved stereo.
  std::vector<float> Render(double seconds) {
    std::vector<float> out(static_cast<size_t>(std::lround(seconds * kRate)) * 2);
    output_->Render(out);
    return out;
  }

  // Each case on a fresh engine: a quiet constant sound, set, played and measured within 0.1 dB.
  void CheckLevels(std::span<const RLevelCase> cases) {
    for (const RLevelCase& c : cases) {
      SCOPED_TRACE(c.what);
      SetUp();
      const int sound = AddWave(Constant(0.01, 1.0));
      Start();
      c.set(sound);
      Call("sound_play", {N(sound)});
      const std::vector<float> out = Render(0.1);
      EXPECT_NEAR(Db(out[2000] / 0.01), c.leftDb, 0.1);
      EXPECT_NEAR(Db(out[2001] / 0.01), c.rightDb, 0.1);
    }
  }

  static RValue Call(const std::string& name, const std::vector<RValue>& args) { return CallBuiltin(name, args); }
  static RValue N(double v) { return RValue(v); }

  LoopbackAudioOutput* output_ = nullptr;
  std::vector<std::string> messages_;
};
