// Prints what the sound engine costs, rendering through the loopback output:
//
// voices: 32 voices of a looping tone, each through the whole effect chain (defaults, the first equaliser
//         lifting a band), then without effects; processor
//         time per second of audio.
// midi:   a MIDI piece of four voices in eighth notes; the share of one core it takes to play.
// preload: starting the engine with 200 one-second wave sounds marked for preloading.
#include <time.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "script/Code_Function.h"
#include "sound/Function_Sound.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Main.h"
#include "base/Support_Reset.h"

namespace {

constexpr int kRate = AudioOutput::kSampleRate;

double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A mono 16-bit wave file of a tone.
std::vector<uint8_t> ToneWave(double hz, double seconds) {
  const uint32_t frames = static_cast<uint32_t>(seconds * kRate);
  std::vector<uint8_t> file;
  auto put = [&](const void* p, size_t n) {
    file.insert(file.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  };
  auto u32 = [&](uint32_t v) { put(&v, 4); };
  auto u16 = [&](uint16_t v) { put(&v, 2); };
  put("RIFF", 4), u32(36 + frames * 2), put("WAVE", 4);
  put("fmt ", 4), u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
  put("data", 4), u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / kRate))));
  return file;
}

// Four voices (two hands on two instruments) in eighth notes at 120 beats a minute, for `seconds`.
std::vector<uint8_t> MidiPiece(int seconds) {
  std::vector<uint8_t> track = {0x00, 0xC0, 0x00, 0x00, 0xC1, 0x30};
  const int notes = seconds * 4;
  for (int n = 0; n < notes; ++n) {
    const uint8_t key = static_cast<uint8_t>(60 + (n * 5) % 12);
    for (uint8_t c : {uint8_t{0x90}, uint8_t{0x91}}) track.insert(track.end(), {0x00, c, key, 0x50, 0x00, c, static_cast<uint8_t>(key - 12), 0x50});
    track.insert(track.end(), {0x81, 0x70});  // 240 ticks: an eighth note
    for (uint8_t c : {uint8_t{0x80}, uint8_t{0x81}})
      track.insert(track.end(), {c, key, 0x40, 0x00, c, static_cast<uint8_t>(key - 12), 0x40, 0x00});
    track.pop_back();
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  const uint32_t size = static_cast<uint32_t>(track.size());
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k',
                               static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                               static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

int AddSound(std::vector<uint8_t> data, int kind) {
  RSoundRecord record;
  record.kind = kind;
  record.data = std::move(data);
  const int index = Sounds().NewSlot();
  *Sounds().Get(index) = CSound(std::move(record));
  return index;
}

LoopbackAudioOutput* InstallLoopback() {
  RPlatformParts parts = HeadlessParts({});
  auto output = std::make_unique<LoopbackAudioOutput>();
  LoopbackAudioOutput* raw = output.get();
  parts.audio = std::move(output);
  InstallPlatform(std::make_unique<RPlatform>(std::move(parts)));
  return raw;
}

// Processor seconds per second of audio rendered.
double RenderCost(LoopbackAudioOutput& output, int seconds) {
  std::vector<float> block(static_cast<size_t>(kRate) * 2);
  const double start = ProcessorSeconds();
  for (int s = 0; s < seconds; ++s) output.Render(block);
  return (ProcessorSeconds() - start) / seconds;
}

double VoicesCost(int32_t effects) {
  ResetRunnerState();
  LoopbackAudioOutput* output = InstallLoopback();
  std::vector<int> sounds;
  for (int i = 0; i < 32; ++i) sounds.push_back(AddSound(ToneWave(200 + 20 * i, 1.0), 0));
  StartSoundEngine();
  // The first equaliser lifts a band; the second one stays flat, as it always does.
  const double band[] = {1000, 12, 6};
  for (int s : sounds) {
    SetSoundEffects(s, effects);
    SetSoundEffectParameters(s, Effect::kEqualizer, band);
    PlaySound(s, true);
  }
  return RenderCost(*output, 10);
}

double MidiCost() {
  ResetRunnerState();
  LoopbackAudioOutput* output = InstallLoopback();
  const int piece = AddSound(MidiPiece(30), 1);
  StartSoundEngine();
  PlaySound(piece, true);
  return RenderCost(*output, 10);
}

double PreloadSeconds() {
  ResetRunnerState();
  InstallLoopback();
  for (int i = 0; i < 200; ++i) AddSound(ToneWave(300 + i, 1.0), 0);
  const double start = ProcessorSeconds();
  StartSoundEngine();
  return ProcessorSeconds() - start;
}

}  // namespace

int main() {
  std::printf("voices: 32 voices with the whole effect chain: %.1f ms of processor time per second of audio\n",
              VoicesCost(127) * 1000);
  std::printf("voices: 32 voices without effects: %.1f ms of processor time per second of audio\n",
              VoicesCost(0) * 1000);
  std::printf("midi: four-voice piece: %.2f %% of a core\n", MidiCost() * 100);
  std::printf("preload: 200 one-second sounds: %.1f ms\n", PreloadSeconds() * 1000);
  CloseSoundEngine();
  return 0;
}
