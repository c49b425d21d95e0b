// The sound output the sound system plays through: OpenAL Soft on the machine's sound device, or its loopback
// device where there is none (or where the run must not depend on one). The sound system gives the output one
// source of samples, its mix; the output pulls the mix as it plays. Beside the mix the output plays one more
// stream on a source of its own: the CD drive's audio, which none of the mix's settings reach.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "platform/WavFile.h"

// Fills the span with the next piece of the mix: interleaved stereo floats at AudioOutput::kSampleRate. Called
// on the output's own thread when it plays on a device, so the source locks what it reads.
using AudioSource = std::function<void(std::span<float> stereo)>;

class AudioOutput {
 public:
  static constexpr int kSampleRate = 44100;

  virtual ~AudioOutput() = default;
  // Starts pulling the mix from `source`; false when the output cannot play. (The outputs made for a run
  // always can: where there is no device, the loopback output stands in.)
  virtual bool Open(AudioSource source) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Plays `stream` beside the mix while the output is open, pulled like the mix (on the output's thread); an
  // empty one ends it. Once this returns, the stream given before is no longer called.
  virtual void SetStream(AudioSource stream) = 0;
  // A device plays by itself; a loopback output renders here everything its clock says has been played
  // since the last call, so that what is playing depends on that clock alone.
  virtual void CatchUp() {}
};

// OpenAL Soft's loopback device: what it renders is dropped, or handed to the caller of Render. `nowMs`
// (milliseconds, never going back) is the clock CatchUp follows; without one only Render moves the output.
class LoopbackAudioOutput : public AudioOutput {
 public:
  explicit LoopbackAudioOutput(std::function<int64_t()> nowMs = {});
  ~LoopbackAudioOutput() override;

  bool Open(AudioSource source) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  void SetStream(AudioSource stream) override { stream_ = std::move(stream); }
  void CatchUp() override;
  // Renders the next frames (interleaved stereo) through the loopback device.
  void Render(std::span<float> stereo);
  // From now on, what CatchUp renders is written into `file` (--audio), all of it: the output then never
  // skips, so that the file's length is the time the output was open.
  void RecordInto(std::unique_ptr<WavFile> file) { recording_ = std::move(file); }

 private:
  struct Al;
  // nullptr where OpenAL cannot make a loopback device: the mix then goes to Render's caller as it is.
  std::unique_ptr<Al> al_;
  AudioSource source_;
  AudioSource stream_;
  std::function<int64_t()> nowMs_;
  int64_t startMs_ = 0;         // the clock when the output opened
  int64_t framesRendered_ = 0;  // since then
  bool open_ = false;
  std::unique_ptr<WavFile> recording_;
};

// The machine's default sound device, played by a thread of the output. Where no device opens, a loopback
// output on the system clock stands in, which is said once on standard error.
std::unique_ptr<AudioOutput> MakeDeviceAudioOutput(std::function<int64_t()> nowMs);
