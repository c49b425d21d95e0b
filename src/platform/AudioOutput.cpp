#include "platform/AudioOutput.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kChunkFrames = 1024;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card the sound libraries complain in many lines of their own (the ALSA
// library for every device OpenAL probes, OpenAL for the device it could not open); the runner says it once
// in its own words. OpenAL reads its log level when it first starts (a level the user set stays); the ALSA
// library, which OpenAL loads itself, is loaded here first to be given a handler that keeps quiet, and stays
// loaded.
void QuietSoundLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL))
      if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
  });
}
// A loopback output that fell far behind its clock (a game that slept for minutes) renders at most this much
// and skips the rest, so that catching up never takes long.
constexpr int64_t kMaxCatchUpFrames = int64_t{60} * AudioOutput::kSampleRate;

// One streaming source of an OpenAL context: chunks of interleaved stereo queued as they are pulled.
struct RAlQueue {
  ALuint source = 0;
  std::vector<ALuint> spare;  // buffers not queued
  std::vector<float> chunk;

  void Make() {
    alGenSources(1, &source);
    // What is queued is already stereo: it reaches the output channels as it is.
    alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  }

  void Release() {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(static_cast<ALsizei>(spare.size()), spare.data());
    Unqueue();
  }

  // Takes the buffers the source has played off its queue.
  void Unqueue() {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(source, 1, &buffer);
      spare.push_back(buffer);
    }
  }

  ALint Queued() const {
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    return queued;
  }

  // Pulls `frames` from `pull` into a buffer at the end of the queue and keeps the source playing.
  void Queue(const AudioSource& pull, int frames) {
    chunk.assign(static_cast<size_t>(frames) * 2, 0.0f);
    pull(chunk);
    ALuint buffer = 0;
    if (spare.empty()) {
      alGenBuffers(1, &buffer);
    } else {
      buffer = spare.back();
      spare.pop_back();
    }
    alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, chunk.data(), frames * 2 * static_cast<ALsizei>(sizeof(float)),
                 AudioOutput::kSampleRate);
    alSourceQueueBuffers(source, 1, &buffer);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source);
  }
};

// One OpenAL device with a context and two streaming sources: the mix and the stream beside it.
struct RAlStream {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  RAlQueue mix, stream;

  ~RAlStream() {
    if (context != nullptr) {
      mix.Release();
      stream.Release();
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device != nullptr) alcCloseDevice(device);
  }

  // Makes the context and the sources on an opened device; false when that fails.
  bool Start(const ALCint* attributes) {
    context = alcCreateContext(device, attributes);
    if (context == nullptr || !alcMakeContextCurrent(context)) return false;
    mix.Make();
    stream.Make();
    return alGetError() == AL_NO_ERROR;
  }
};

// The machine's sound device, kept fed by a thread of its own.
class DeviceAudioOutput final : public AudioOutput {
 public:
  ~DeviceAudioOutput() override { Close(); }

  // Opens the default device; false when there is none.
  bool Open(AudioSource source) override {
    Close();
    QuietSoundLibraries();
    auto stream = std::make_unique<RAlStream>();
    stream->device = alcOpenDevice(nullptr);
    const ALCint attributes[] = {ALC_FREQUENCY, kSampleRate, 0};
    if (stream->device == nullptr || !stream->Start(attributes)) return false;
    stream_ = std::move(stream);
    source_ = std::move(source);
    running_ = true;
    thread_ = std::thread([this] { Feed(); });
    return true;
  }

  void Close() override {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    stream_.reset();
  }

  bool IsOpen() const override { return stream_ != nullptr; }

  void SetStream(AudioSource stream) override {
    std::lock_guard<std::mutex> guard(streamLock_);
    streamSource_ = std::move(stream);
  }

 private:
  // About 90 ms queued: little delay, yet enough to ride out a busy moment of the machine.
  static constexpr int kQueuedChunks = 4;

  void Feed() {
    while (running_) {
      Keep(stream_->mix, source_);
      {
        std::lock_guard<std::mutex> guard(streamLock_);
        if (streamSource_) Keep(stream_->stream, streamSource_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  static void Keep(RAlQueue& queue, const AudioSource& pull) {
    queue.Unqueue();
    while (queue.Queued() < kQueuedChunks) queue.Queue(pull, kChunkFrames);
  }

  std::unique_ptr<RAlStream> stream_;
  AudioSource source_;
  std::mutex streamLock_;  // the stream is set on the game's thread and pulled on the output's
  AudioSource streamSource_;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

// A device-less stand-in: the loopback output on the clock, said once.
class FallbackAudioOutput final : public AudioOutput {
 public:
  explicit FallbackAudioOutput(std::function<int64_t()> nowMs) : loopback_(std::move(nowMs)) {}

  bool Open(AudioSource source) override {
    if (device_.Open(source)) {
      onDevice_ = true;
      return true;
    }
    onDevice_ = false;
    static std::once_flag said;
    std::call_once(said, [] { std::fputs("No sound device: the sound is played into nothing.\n", stderr); });
    return loopback_.Open(std::move(source));
  }
  void Close() override {
    device_.Close();
    loopback_.Close();
  }
  bool IsOpen() const override { return onDevice_ ? device_.IsOpen() : loopback_.IsOpen(); }
  void SetStream(AudioSource stream) override {
    device_.SetStream(stream);
    loopback_.SetStream(std::move(stream));
  }
  void CatchUp() override {
    if (!onDevice_) loopback_.CatchUp();
  }

 private:
  DeviceAudioOutput device_;
  LoopbackAudioOutput loopback_;
  bool onDevice_ = false;
};

}  // namespace

struct LoopbackAudioOutput::Al : RAlStream {};

LoopbackAudioOutput::LoopbackAudioOutput(std::function<int64_t()> nowMs) : nowMs_(std::move(nowMs)) {}

LoopbackAudioOutput::~LoopbackAudioOutput() { Close(); }

bool LoopbackAudioOutput::Open(AudioSource source) {
  Close();
  source_ = std::move(source);
  QuietSoundLibraries();
  auto al = std::make_unique<Al>();
  al->device = alcLoopbackOpenDeviceSOFT(nullptr);
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, kSampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
  if (al->device != nullptr && al->Start(attributes)) al_ = std::move(al);
  startMs_ = nowMs_ ? nowMs_() : 0;
  framesRendered_ = 0;
  open_ = true;
  return true;
}

void LoopbackAudioOutput::Close() {
  al_.reset();
  source_ = nullptr;
  open_ = false;
}

void LoopbackAudioOutput::CatchUp() {
  if (!open_ || !nowMs_) return;
  const int64_t target = (nowMs_() - startMs_) * kSampleRate / 1000;
  // Far behind, the output skips all but the last stretch, unless it is written down.
  if (!recording_) framesRendered_ = std::max(framesRendered_, target - kMaxCatchUpFrames);
  std::vector<float> rendered(static_cast<size_t>(kChunkFrames) * 2);
  while (framesRendered_ < target) {
    const int64_t n = std::min<int64_t>(kChunkFrames, target - framesRendered_);
    const std::span<float> piece(rendered.data(), static_cast<size_t>(n) * 2);
    Render(piece);
    if (recording_) recording_->Append(piece);
    framesRendered_ += n;
  }
}

void LoopbackAudioOutput::Render(std::span<float> stereo) {
  if (!open_) {
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    return;
  }
  if (!al_) {
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    source_(stereo);
    if (stream_) {
      std::vector<float> beside(stereo.size(), 0.0f);
      stream_(beside);
      for (size_t i = 0; i < stereo.size(); ++i) stereo[i] += beside[i];
    }
    return;
  }
  for (size_t done = 0; done < stereo.size(); done += kChunkFrames * 2) {
    const int frames = static_cast<int>(std::min<size_t>(kChunkFrames * 2, stereo.size() - done) / 2);
    al_->mix.Queue(source_, frames);
    if (stream_) al_->stream.Queue(stream_, frames);
    alcRenderSamplesSOFT(al_->device, stereo.data() + done, frames);
    al_->mix.Unqueue();
    al_->stream.Unqueue();
  }
}

std::unique_ptr<AudioOutput> MakeDeviceAudioOutput(std::function<int64_t()> nowMs) {
  return std::make_unique<FallbackAudioOutput>(std::move(nowMs));
}
