#include "sound/Sound_Main.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/Platform.h"
#include "script/RValue.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Decode.h"
#include "sound/Sound_Midi.h"
#include "base/Support_File.h"
#include "base/Support_Reset.h"

namespace {

constexpr int kBlockFrames = 256;
// The player's file names are held in a buffer of this size.
constexpr size_t kMaxPlayerFileName = 127;
// A file of the multimedia kind larger than this is not read.
constexpr uintmax_t kMaxPlayerFileBytes = uintmax_t{256} << 20;
constexpr double kMaxFadeMilliseconds = 3600000;
constexpr double kSpeedOfSound = 343.3;  // metres per second, the unit of the 3D positions

// Hundredths of a decibel to a gain.
float MbGain(double mb) { return static_cast<float>(std::pow(10.0, mb / 2000.0)); }

// A value from game code rounded to an integer within [low, high]; nullopt for NaN.
std::optional<int> HundredthsDb(double scaled, int low, int high) {
  if (std::isnan(scaled)) return std::nullopt;
  return static_cast<int>(std::clamp<int64_t>(RoundToInt64(std::clamp(scaled, -1e9, 1e9)), low, high));
}

struct R3DSettings {
  std::array<double, 3> position{0, 0, 0};
  std::array<double, 3> velocity{0, 0, 0};
  double minDistance = 1, maxDistance = 1e9;
  std::array<double, 3> cone{0, 0, 1};
  int angleIn = 360, angleOut = 360;
  int outsideMb = 0;
};

struct RSoundSample {
  bool inUse = false;
  int kind = CSound::kNormal;
  std::shared_ptr<const RPcm> pcm;    // a wave sound of the kinds 0 to 2
  std::unique_ptr<CMidiSynth> midi;   // a MIDI sound of the kinds 0 to 2
  std::unique_ptr<CEffectChain> midiChain;
  std::string file;                   // the multimedia kind's file
  double volumeMb = 0;
  double fadeTargetMb = 0;
  double fadeStepMb = 0;  // per frame
  int panMb = 0;
  int32_t effects = 0;
  REffectSettings settings;
  R3DSettings space;
};

struct RVoice {
  int32_t sample = -1;
  double position = 0;  // frames into the sample's sound
  bool loop = false;
  uint64_t serial = 0;  // the order voices started in; the oldest goes first when there are too many
  std::unique_ptr<CEffectChain> chain;
};

// The one multimedia player: plays one file at a time.
struct RPlayer {
  std::string file;
  std::optional<RPcm> pcm;
  std::unique_ptr<CMidiSynth> midi;
  int64_t position = 0;
  bool playing = false;
  bool loop = false;
};

// Where a 3D voice is heard: gains per channel and the playing speed of its sound.
struct RPlacement {
  float left = 1, right = 1, rate = 1;
};

struct RSoundEngine {
  std::recursive_mutex lock;
  AudioOutput* output = nullptr;  // the output opened, while the engine runs
  std::vector<RSoundSample> samples;
  std::vector<RVoice> voices;
  RPlayer player;
  // The sound of the video splash shown, queued ahead of the mix by what its pictures have reached.
  std::deque<float> videoSound;
  uint64_t nextSerial = 0;
  int masterMb = 0;
  double tempo = 1;
  // Where files that a sound refers to are looked for. The sounds the engine reads (wave and MIDI files in
  // memory) refer to none, so it is only kept.
  std::string searchDirectory;
  std::vector<float> scratch;  // one voice's block
  std::vector<float> ramps;    // each sample's volume over the block

  RSoundEngine() = default;
  // A device's thread must not mix into an engine that is gone, at the end of the program.
  ~RSoundEngine() {
    if (output != nullptr && output == &Platform().Audio()) output->Close();
  }
  void Clear() { CloseSoundEngine(); }
};

RSoundEngine& Engine() {
  static CRunnerState<RSoundEngine> engine;
  return *engine;
}

// The engine, locked against the output's thread, with a loopback output brought up to its clock first.
class CLocked {
 public:
  CLocked() : guard_(Engine().lock) {
    if (Engine().output != nullptr) Engine().output->CatchUp();
  }
  RSoundEngine* operator->() const { return &Engine(); }
  RSoundEngine& operator*() const { return Engine(); }

 private:
  std::lock_guard<std::recursive_mutex> guard_;
};

// ---- The mix ----

RPlacement Place(const R3DSettings& s) {
  const auto& p = s.position;
  const double distance = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  RPlacement place;
  if (distance <= 0) return place;
  // The level halves with each doubling of the distance beyond the minimum, and stops falling at the
  // maximum.
  const double heard = std::min(std::max(distance, s.minDistance), std::max(s.maxDistance, s.minDistance));
  float gain = heard > 0 ? static_cast<float>(s.minDistance / heard) : 1.0f;
  // The cone: full level inside the inner angle, the outside volume beyond the outer, between them a blend
  // in decibels. The angle is between the cone's axis and the way to the listener at the origin.
  const auto& c = s.cone;
  const double axis = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  if (axis > 0 && s.angleOut < 360) {
    const double cosine = -(c[0] * p[0] + c[1] * p[1] + c[2] * p[2]) / (axis * distance);
    const double angle = 2 * std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / 3.141592653589793;
    double mb = 0;
    if (angle >= s.angleOut) mb = s.outsideMb;
    else if (angle > s.angleIn) mb = s.outsideMb * (angle - s.angleIn) / std::max(1, s.angleOut - s.angleIn);
    gain *= MbGain(mb);
  }
  // The side: the ear away from the sound hears less, nothing for a sound straight to the other side
  // (x grows to the listener's right).
  const double side = p[0] / distance;
  place.left = gain * std::min(1.0f, static_cast<float>(std::sqrt(1 - side)));
  place.right = gain * std::min(1.0f, static_cast<float>(std::sqrt(1 + side)));
  // Doppler: a sound coming closer plays faster.
  const auto& v = s.velocity;
  const double towards = -(v[0] * p[0] + v[1] * p[1] + v[2] * p[2]) / distance;
  place.rate = static_cast<float>(std::clamp(kSpeedOfSound / std::max(kSpeedOfSound - towards, 1.0), 0.5, 2.0));
  return place;
}

// The sample's volume for each frame of the block, advancing its fade.
void VolumeRamp(RSoundSample& s, std::span<float> gains) {
  if (s.fadeStepMb == 0) {
    std::fill(gains.begin(), gains.end(), MbGain(s.volumeMb));
    return;
  }
  for (float& g : gains) {
    g = MbGain(s.volumeMb);
    s.volumeMb += s.fadeStepMb;
    if ((s.fadeStepMb > 0) == (s.volumeMb >= s.fadeTargetMb)) {
      s.volumeMb = s.fadeTargetMb;
      s.fadeStepMb = 0;
    }
  }
}

// Reads the voice's next frames into `out`; false once a voice that does not loop has ended.
bool ReadVoice(RVoice& v, const RPcm& pcm, float rate, std::span<float> out) {
  const double frames = static_cast<double>(pcm.Frames());
  for (size_t i = 0; i < out.size(); i += 2) {
    if (v.position >= frames) {
      if (!v.loop) {
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.end(), 0.0f);
        return false;
      }
      v.position = std::fmod(v.position, frames);
    }
    const int64_t j = static_cast<int64_t>(v.position);
    const int64_t k = j + 1 < pcm.Frames() ? j + 1 : (v.loop ? 0 : j);
    const float t = static_cast<float>(v.position - static_cast<double>(j));
    for (int c = 0; c < 2; ++c) {
      const float a = pcm.stereo[j * 2 + c], b = pcm.stereo[k * 2 + c];
      out[i + c] = a + (b - a) * t;
    }
    v.position += rate;
  }
  return v.position < frames || v.loop;
}

// Adds `voice` (stereo) to `mix` at the sample's volume, pan and place and the master volume.
void AddVoice(std::span<float> mix, std::span<const float> voice, std::span<const float> volume,
              const RSoundSample& s, const RPlacement& place, float master) {
  const float left = (s.panMb > 0 ? MbGain(-s.panMb) : 1.0f) * place.left * master;
  const float right = (s.panMb < 0 ? MbGain(s.panMb) : 1.0f) * place.right * master;
  for (size_t i = 0; i < volume.size(); ++i) {
    mix[i * 2] += voice[i * 2] * volume[i] * left;
    mix[i * 2 + 1] += voice[i * 2 + 1] * volume[i] * right;
  }
}

void MixPlayer(RPlayer& p, std::span<float> mix, std::span<float> scratch) {
  if (!p.playing) return;
  if (p.midi) {
    p.midi->Render(scratch);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += scratch[i];
    p.playing = p.midi->IsSounding();
    return;
  }
  const int64_t frames = p.pcm->Frames();
  for (size_t i = 0; i < mix.size() && p.playing; i += 2) {
    if (p.position >= frames) {
      p.position = 0;
      p.playing = p.loop;
      if (!p.playing) break;
    }
    mix[i] += p.pcm->stereo[p.position * 2];
    mix[i + 1] += p.pcm->stereo[p.position * 2 + 1];
    ++p.position;
  }
  if (p.position >= frames && !p.loop) p.playing = false;
}

void MixBlock(RSoundEngine& e, std::span<float> mix) {
  const size_t frames = mix.size() / 2;
  std::fill(mix.begin(), mix.end(), 0.0f);
  e.scratch.resize(kBlockFrames * 2);
  const std::span<float> voice(e.scratch.data(), mix.size());
  const float master = MbGain(e.masterMb);
  // Every voice of a sample hears the same point of its fade, and a fade goes on while nothing plays.
  e.ramps.resize(e.samples.size() * kBlockFrames);
  auto rampOf = [&](size_t sample) { return std::span<float>(e.ramps).subspan(sample * kBlockFrames, frames); };
  for (size_t i = 0; i < e.samples.size(); ++i)
    if (e.samples[i].inUse) VolumeRamp(e.samples[i], rampOf(i));
  for (RVoice& v : e.voices) {
    const RSoundSample& s = e.samples[static_cast<size_t>(v.sample)];
    const RPlacement place = s.kind == CSound::k3D ? Place(s.space) : RPlacement{};
    const bool goesOn = ReadVoice(v, *s.pcm, place.rate, voice);
    if (v.chain) v.chain->Process(voice, s.settings);
    AddVoice(mix, voice, rampOf(static_cast<size_t>(v.sample)), s, place, master);
    if (!goesOn) v.sample = -1;
  }
  std::erase_if(e.voices, [](const RVoice& v) { return v.sample < 0; });
  for (size_t i = 0; i < e.samples.size(); ++i) {
    RSoundSample& s = e.samples[i];
    if (!s.midi || !s.midi->IsSounding()) continue;
    s.midi->Render(voice);
    if (s.midiChain) s.midiChain->Process(voice, s.settings);
    AddVoice(mix, voice, rampOf(i), s, RPlacement{}, master);
  }
  MixPlayer(e.player, mix, voice);
  const size_t fromVideo = std::min(mix.size(), e.videoSound.size());
  for (size_t i = 0; i < fromVideo; ++i) mix[i] += e.videoSound[i] * master;
  e.videoSound.erase(e.videoSound.begin(), e.videoSound.begin() + static_cast<std::ptrdiff_t>(fromVideo));
}

// Tails of filters and delay lines fading out reach numbers so small that the processor slows down many times
// over on them; while mixing they count as zero. The game's own arithmetic, on the same thread for a loopback
// output, gets its mode back afterwards.
class CFlushDenormals {
 public:
#if defined(__SSE__)
  CFlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero); }
  ~CFlushDenormals() { _mm_setcsr(saved_); }

 private:
  static constexpr unsigned kFlushToZero = 0x8000, kDenormalsAreZero = 0x0040;
  unsigned saved_;
#endif
};

void Mix(std::span<float> stereo) {
  std::lock_guard<std::recursive_mutex> guard(Engine().lock);
  const CFlushDenormals flush;
  for (size_t done = 0; done < stereo.size(); done += kBlockFrames * 2)
    MixBlock(Engine(), stereo.subspan(done, std::min<size_t>(kBlockFrames * 2, stereo.size() - done)));
}

// ---- Samples ----

int32_t AllocateSample(RSoundEngine& e, int kind) {
  auto free = std::find_if(e.samples.begin(), e.samples.end(), [](const RSoundSample& s) { return !s.inUse; });
  if (free == e.samples.end()) free = e.samples.insert(e.samples.end(), RSoundSample{});
  *free = RSoundSample{};
  free->inUse = true;
  free->kind = kind;
  return static_cast<int32_t>(free - e.samples.begin());
}

RSoundSample* SampleOf(RSoundEngine& e, int32_t sound) {
  const CSound* s = GetSound(sound);
  if (s == nullptr || s->Sample() < 0 || static_cast<size_t>(s->Sample()) >= e.samples.size()) return nullptr;
  return &e.samples[static_cast<size_t>(s->Sample())];
}

// The file type as a safe ending of a file name: a dot and at most 15 letters and digits.
std::string SafeFileType(const std::string& type) {
  std::string safe = ".";
  for (char c : type)
    if (std::isalnum(static_cast<unsigned char>(c)) && safe.size() < 16) safe += c;
  return safe;
}

bool WriteFile(const std::string& name, const std::vector<uint8_t>& data) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

// The engine's own kinds: a plain wave file or a MIDI file. Anything else is left to the multimedia player.
bool LoadForEngine(RSoundEngine& e, CSound& sound) {
  std::shared_ptr<const RPcm> pcm;
  std::unique_ptr<CMidiSynth> midi;
  if (IsMidiFile(sound.Data())) {
    midi = CMidiSynth::Make(sound.Data());
    if (midi) midi->SetTempo(e.tempo);
  } else if (auto decoded = DecodeSound(sound.Data(), SoundFiles::kPlainWave)) {
    pcm = std::make_shared<const RPcm>(std::move(*decoded));
  }
  if (!pcm && !midi) return false;
  const int32_t index = AllocateSample(e, sound.Kind());
  e.samples[static_cast<size_t>(index)].pcm = std::move(pcm);
  e.samples[static_cast<size_t>(index)].midi = std::move(midi);
  sound.SetSample(index);
  return true;
}

void LoadForPlayer(RSoundEngine& e, CSound& sound) {
  if (sound.HasData()) {
    const std::string file = UniqueTempFileName(SafeFileType(sound.FileType()));
    if (!WriteFile(file, sound.Data())) return;
    sound.MoveDataToFile(file);
  }
  std::error_code error;
  if (sound.TemporaryFile().empty() || !std::filesystem::exists(sound.TemporaryFile(), error)) return;
  const int32_t index = AllocateSample(e, CSound::kMultimedia);
  e.samples[static_cast<size_t>(index)].file = sound.TemporaryFile();
  sound.SetSample(index);
}

void StopPlayer(RPlayer& p) {
  p.playing = false;
  if (p.midi) p.midi->Stop();
}

void StopSample(RSoundEngine& e, int32_t index) {
  RSoundSample& s = e.samples[static_cast<size_t>(index)];
  std::erase_if(e.voices, [index](const RVoice& v) { return v.sample == index; });
  if (s.midi) s.midi->Stop();
  if (s.kind == CSound::kMultimedia && e.player.file == s.file) StopPlayer(e.player);
}

void ApplyVolume(RSoundSample& s, double value, double milliseconds) {
  const std::optional<int> mb = HundredthsDb(std::clamp(value, 0.0, 1.0) * 9600, 0, 9600);
  if (!mb) return;
  const double target = *mb - 9600;
  const double ms = std::isnan(milliseconds) ? 0 : std::clamp(milliseconds, 0.0, kMaxFadeMilliseconds);
  const double frames = ms * AudioOutput::kSampleRate / 1000;
  s.fadeTargetMb = target;
  s.fadeStepMb = frames >= 1 && target != s.volumeMb ? (target - s.volumeMb) / frames : 0;
  if (s.fadeStepMb == 0) s.volumeMb = target;
}

void ApplyPan(RSoundSample& s, double value) {
  if (const std::optional<int> mb = HundredthsDb(value * 10000, -10000, 10000)) s.panMb = *mb;
}

void ApplyEffects(RSoundSample& s, int32_t effects) {
  // Bits of effects the engine does not have are left out.
  s.effects = effects & 127;
  s.midiChain = s.midi && s.effects != 0 ? std::make_unique<CEffectChain>(s.effects) : nullptr;
}

// A sample of the engine's kinds (the multimedia player has no volume, pan or effects of its own).
RSoundSample* EngineSample(RSoundEngine& e, int32_t sound) {
  RSoundSample* s = LoadSound(sound) ? SampleOf(e, sound) : nullptr;
  return s != nullptr && s->kind != CSound::kMultimedia ? s : nullptr;
}

RSoundSample* Sample3D(RSoundEngine& e, int32_t sound) {
  RSoundSample* s = EngineSample(e, sound);
  return s != nullptr && s->kind == CSound::k3D ? s : nullptr;
}

// ---- Playing ----

void StartVoice(RSoundEngine& e, int32_t index, bool loop) {
  RSoundSample& s = e.samples[static_cast<size_t>(index)];
  if (s.kind == CSound::kBackgroundMusic) {
    // One piece of background music at a time: a new one replaces the one playing.
    for (size_t i = 0; i < e.samples.size(); ++i)
      if (e.samples[i].inUse && e.samples[i].kind == CSound::kBackgroundMusic) StopSample(e, static_cast<int32_t>(i));
  }
  if (s.midi) {
    s.midi->Play(loop);
    return;
  }
  // Too many voices: the oldest of the sample goes, else the oldest of all.
  const auto ofSample = std::count_if(e.voices.begin(), e.voices.end(), [index](const RVoice& v) { return v.sample == index; });
  if (ofSample >= kMaxVoicesPerSample || e.voices.size() >= static_cast<size_t>(kMaxVoices)) {
    auto oldest = e.voices.end();
    for (auto it = e.voices.begin(); it != e.voices.end(); ++it)
      if ((ofSample < kMaxVoicesPerSample || it->sample == index) &&
          (oldest == e.voices.end() || it->serial < oldest->serial))
        oldest = it;
    e.voices.erase(oldest);
  }
  RVoice v;
  v.sample = index;
  v.loop = loop;
  v.serial = e.nextSerial++;
  if (s.effects != 0) v.chain = std::make_unique<CEffectChain>(s.effects);
  e.voices.push_back(std::move(v));
}

// Reads the multimedia kind's file into the player, unless it holds it already.
bool LoadPlayerFile(RPlayer& p, const std::string& file) {
  if (p.file == file && (p.pcm || p.midi)) return true;
  p = RPlayer{};
  p.file = file;
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kMaxPlayerFileBytes) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return false;
  if (IsMidiFile(bytes)) p.midi = CMidiSynth::Make(std::move(bytes));
  else p.pcm = DecodeSound(bytes, SoundFiles::kAny);
  return p.pcm || p.midi;
}

void PlayFile(RPlayer& p, const std::string& file, bool loop) {
  if (file.size() >= kMaxPlayerFileName) {
    Platform().Dialogs().ShowMessage("Music file name too long for player.");
    return;
  }
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return;
  p.playing = false;
  // A file the player cannot read plays as silence: nothing is heard and it is not playing.
  if (!LoadPlayerFile(p, file)) return;
  p.position = 0;
  p.loop = loop;
  p.playing = p.midi ? p.midi->Play(loop) : true;
}

}  // namespace

void StartSoundEngine() {
  CloseSoundEngine();
  {
    std::lock_guard<std::recursive_mutex> guard(Engine().lock);
    // Unity gain: the sound plays as recorded until the game sets a global volume.
    Engine().masterMb = 0;
    Engine().tempo = 1;
  }
  AudioOutput& output = Platform().Audio();
  output.Open(Mix);
  Engine().output = &output;
  for (int32_t i = 0; i < Sounds().Count(); ++i)
    if (const CSound* s = GetSound(i); s != nullptr && s->Preload()) LoadSound(i);
}

void CloseSoundEngine() {
  RSoundEngine& e = Engine();
  // The output goes first, so that its thread no longer mixes; a platform replaced since has closed it. A
  // loopback output plays up to the end first: a recording of it lasts as long as the sound system ran.
  if (e.output != nullptr && e.output == &Platform().Audio()) {
    e.output->CatchUp();
    e.output->Close();
  }
  std::lock_guard<std::recursive_mutex> guard(e.lock);
  e.output = nullptr;
  e.voices.clear();
  e.samples.clear();
  e.player = RPlayer{};
  e.videoSound.clear();
  for (int32_t i = 0; i < Sounds().Count(); ++i)
    if (CSound* s = GetSound(i)) s->SetSample(-1);
}

void QueueVideoSound(std::span<const float> stereo) {
  CLocked e;
  if (e->output == nullptr) return;
  e->videoSound.insert(e->videoSound.end(), stereo.begin(), stereo.end());
  const size_t limit = static_cast<size_t>(kMaxQueuedVideoSeconds) * AudioOutput::kSampleRate * 2;
  if (e->videoSound.size() > limit)
    e->videoSound.erase(e->videoSound.begin(), e->videoSound.end() - static_cast<std::ptrdiff_t>(limit));
}

void StopVideoSound() {
  CLocked e;
  e->videoSound.clear();
}

bool LoadSound(int32_t sound) {
  CLocked e;
  CSound* s = GetSound(sound);
  if (s == nullptr) return false;
  if (s->Sample() >= 0) return true;
  if (s->Kind() != CSound::kMultimedia && s->HasData() && !LoadForEngine(*e, *s)) {
    // What the engine cannot play goes to the multimedia player.
    s->SetKind(CSound::kMultimedia);
  }
  if (s->Kind() == CSound::kMultimedia) LoadForPlayer(*e, *s);
  RSoundSample* sample = SampleOf(*e, sound);
  if (sample == nullptr) return false;
  if (sample->kind != CSound::kMultimedia) {
    if (s->Effects() != 0) ApplyEffects(*sample, s->Effects());
    ApplyVolume(*sample, s->Volume(), 0);
    ApplyPan(*sample, s->Pan());
  }
  return true;
}

void DiscardSound(int32_t sound) {
  CLocked e;
  CSound* s = GetSound(sound);
  if (s == nullptr || s->Sample() < 0 || static_cast<size_t>(s->Sample()) >= e->samples.size()) return;
  StopSample(*e, s->Sample());
  e->samples[static_cast<size_t>(s->Sample())] = RSoundSample{};
  s->SetSample(-1);
}

namespace {

// The sound of a file, or nothing when it cannot be read.
std::unique_ptr<CSound> SoundFromFile(const std::string& path, int32_t kind, bool preload) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  RSoundRecord record;
  record.data = std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return nullptr;
  const std::filesystem::path file(path);
  record.kind = std::clamp(kind, CSound::kNormal, CSound::kMultimedia);
  record.fileType = file.extension().string();
  record.fileName = file.filename().string();
  record.preload = preload;
  return std::make_unique<CSound>(std::move(record));
}

}  // namespace

int32_t AddSoundFromFile(const std::string& path, int32_t kind, bool preload) {
  std::unique_ptr<CSound> sound = SoundFromFile(path, kind, preload);
  if (!sound) return -1;
  const int32_t index = Sounds().NewSlot();
  Sounds().Replace(index, std::move(sound));
  if (preload && !LoadSound(index)) {
    Sounds().RemoveLastSlot();
    return -1;
  }
  return index;
}

bool ReplaceSoundFromFile(int32_t sound, const std::string& path, int32_t kind, bool preload) {
  if (!SoundExists(sound)) return false;
  std::unique_ptr<CSound> replacement = SoundFromFile(path, kind, preload);
  if (!replacement) return false;
  DiscardSound(sound);
  Sounds().Replace(sound, std::move(replacement));
  if (preload) LoadSound(sound);
  return true;
}

bool DeleteSound(int32_t sound) {
  DiscardSound(sound);
  return Sounds().Delete(sound);
}

void PlaySound(int32_t sound, bool loop) {
  CLocked e;
  if (!LoadSound(sound)) return;
  const int32_t index = GetSound(sound)->Sample();
  const RSoundSample& s = e->samples[static_cast<size_t>(index)];
  if (s.kind == CSound::kMultimedia) PlayFile(e->player, s.file, loop);
  else StartVoice(*e, index, loop);
}

void StopSound(int32_t sound) {
  CLocked e;
  if (LoadSound(sound)) StopSample(*e, GetSound(sound)->Sample());
}

void StopAllSounds() {
  CLocked e;
  for (size_t i = 0; i < e->samples.size(); ++i)
    if (e->samples[i].inUse) StopSample(*e, static_cast<int32_t>(i));
  StopPlayer(e->player);
}

bool SoundIsPlaying(int32_t sound) {
  CLocked e;
  if (!LoadSound(sound)) return false;
  const int32_t index = GetSound(sound)->Sample();
  const RSoundSample& s = e->samples[static_cast<size_t>(index)];
  if (s.kind == CSound::kMultimedia)
    return e->player.file == s.file && e->player.playing && (!e->player.midi || e->player.midi->IsPlaying());
  if (s.midi) return s.midi->IsPlaying();
  return std::any_of(e->voices.begin(), e->voices.end(), [index](const RVoice& v) { return v.sample == index; });
}

void SetSoundVolume(int32_t sound, double value, double milliseconds) {
  CLocked e;
  if (RSoundSample* s = EngineSample(*e, sound)) ApplyVolume(*s, value, milliseconds);
}

void SetSoundPan(int32_t sound, double value) {
  CLocked e;
  if (RSoundSample* s = EngineSample(*e, sound)) ApplyPan(*s, value);
}

void SetBackgroundTempo(double factor) {
  CLocked e;
  if (std::isnan(factor)) return;
  e->tempo = static_cast<float>(std::clamp(factor, 0.01, 100.0));
  for (RSoundSample& s : e->samples)
    if (s.midi) s.midi->SetTempo(e->tempo);
}

void SetGlobalVolume(double value) {
  CLocked e;
  if (const std::optional<int> mb = HundredthsDb(value * 11000 - 10000, -10000, 1000)) e->masterMb = *mb;
}

void SetSoundSearchDirectory(std::string folder) {
  CLocked e;
  e->searchDirectory = std::move(folder);
}

void SetSoundEffects(int32_t sound, int32_t effects) {
  CLocked e;
  // Voices playing keep their chain; the next ones play through the new one.
  if (RSoundSample* s = EngineSample(*e, sound)) ApplyEffects(*s, effects);
}

void SetSoundEffectParameters(int32_t sound, Effect effect, std::span<const double> values) {
  CLocked e;
  RSoundSample* s = EngineSample(*e, sound);
  if (s != nullptr && (s->effects & EffectBit(effect)) != 0) SetEffectParameters(s->settings, effect, values);
}

void SetSound3DVector(int32_t sound, Sound3D what, double x, double y, double z) {
  CLocked e;
  RSoundSample* s = Sample3D(*e, sound);
  if (s == nullptr || std::isnan(x) || std::isnan(y) || std::isnan(z)) return;
  (what == Sound3D::kPosition ? s->space.position : s->space.velocity) = {x, y, z};
}

void SetSound3DDistance(int32_t sound, double minimum, double maximum) {
  CLocked e;
  RSoundSample* s = Sample3D(*e, sound);
  if (s == nullptr || std::isnan(minimum) || std::isnan(maximum)) return;
  s->space.minDistance = std::max(minimum, 0.0);
  s->space.maxDistance = std::max(maximum, s->space.minDistance);
}

void SetSound3DCone(int32_t sound, double x, double y, double z, double angleIn, double angleOut,
                    double outsideVolume) {
  CLocked e;
  RSoundSample* s = Sample3D(*e, sound);
  if (s == nullptr) return;
  if (!std::isnan(x) && !std::isnan(y) && !std::isnan(z)) s->space.cone = {x, y, z};
  const int in = HundredthsDb(angleIn, 0, 360).value_or(s->space.angleIn);
  const int out = HundredthsDb(angleOut, 0, 360).value_or(s->space.angleOut);
  s->space.angleIn = std::min(in, out);
  s->space.angleOut = std::max(in, out);
  s->space.outsideMb = HundredthsDb(outsideVolume * 10000 - 10000, -10000, 0).value_or(s->space.outsideMb);
}
