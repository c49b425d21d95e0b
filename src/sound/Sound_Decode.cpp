/*
 * Decodes a sound file held in memory using libsndfile's virtual I/O over a byte span. The
 * callbacks share one RMemoryFile whose position they move. DecodeSound checks the header and
 * format, and ReadStereo reads at most kMaxSoundSeconds of frames as interleaved stereo. Resample
 * then converts the result to the output rate.
 */
#include "sound/Sound_Decode.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/AudioOutput.h"

namespace {

// The bytes as a file for libsndfile's virtual I/O.
struct RMemoryFile {
  // The bytes are not owned. In DecodeSound the file handle is declared after them, so it closes
  // first.
  std::span<const uint8_t> bytes;
  sf_count_t position = 0;
};

RMemoryFile& FileOf(void* user) { return *static_cast<RMemoryFile*>(user); }

sf_count_t Length(void* user) { return static_cast<sf_count_t>(FileOf(user).bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  RMemoryFile& f = FileOf(user);
  // The base is 0, the current position or the length. For 100 bytes, SEEK_END with -10 gives 90;
  // a further SEEK_CUR of +500 is clamped to 100.
  const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.position : Length(user);
  f.position = std::clamp<sf_count_t>(base + offset, 0, Length(user));
  return f.position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
  RMemoryFile& f = FileOf(user);
  // The read is cut to the bytes left. At the end it returns 0, which ends sf_readf_float's
  // reading.
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, Length(user) - f.position);
  if (n > 0) std::memcpy(out, f.bytes.data() + f.position, static_cast<size_t>(n));
  f.position += n;
  return n;
}

// Writing is refused: the file is only ever opened with SFM_READ.
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return FileOf(user).position; }

SF_VIRTUAL_IO kMemoryIo = {Length, Seek, Read, Write, Tell};

struct SndFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

// Accepts only a WAV container holding 8 to 32 bit PCM or float samples.
bool IsPlainWave(const SF_INFO& info) {
  if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV) return false;
  switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return true;
    default:
      return false;
  }
}

// Reads every frame there is (never trusting the header's count) up to the longest sound, as stereo: a mono
// sound on both channels, of more channels the first two.
std::vector<float> ReadStereo(SNDFILE* file, const SF_INFO& info) {
  constexpr sf_count_t kBlock = 4096;
  // At 44100 Hz the cap is 26,460,000 frames. The last read asks only for the frames left under
  // it.
  const int64_t maxFrames = kMaxSoundSeconds * info.samplerate;
  std::vector<float> block(static_cast<size_t>(kBlock * info.channels));
  std::vector<float> stereo;
  for (int64_t total = 0; total < maxFrames;) {
    const sf_count_t got = sf_readf_float(file, block.data(), std::min<int64_t>(kBlock, maxFrames - total));
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      const float* frame = block.data() + i * info.channels;
      stereo.push_back(frame[0]);
      stereo.push_back(info.channels > 1 ? frame[1] : frame[0]);
    }
    total += got;
  }
  return stereo;
}

// Linear interpolation to the output's rate.
std::vector<float> Resample(const std::vector<float>& stereo, int rate) {
  // With the input at half the output rate, step is 0.5, so output frame 3 lies at 1.5, halfway
  // between input frames 1 and 2. k repeats the last frame at the end.
  if (rate == AudioOutput::kSampleRate) return stereo;
  const int64_t inFrames = static_cast<int64_t>(stereo.size() / 2);
  const int64_t outFrames = inFrames * AudioOutput::kSampleRate / rate;
  const double step = static_cast<double>(rate) / AudioOutput::kSampleRate;
  std::vector<float> out(static_cast<size_t>(outFrames) * 2);
  for (int64_t i = 0; i < outFrames; ++i) {
    const double at = static_cast<double>(i) * step;
    const int64_t j = static_cast<int64_t>(at);
    const int64_t k = std::min(j + 1, inFrames - 1);
    const float t = static_cast<float>(at - static_cast<double>(j));
    for (int c = 0; c < 2; ++c) out[i * 2 + c] = stereo[j * 2 + c] * (1 - t) + stereo[k * 2 + c] * t;
  }
  return out;
}

}  // namespace

std::optional<RPcm> DecodeSound(std::span<const uint8_t> bytes, SoundFiles formats) {
  RMemoryFile memory{bytes};
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open_virtual(&kMemoryIo, SFM_READ, &info, &memory));
  // A channel count of at least 1 is needed because ReadStereo always reads frame[0]. The rate
  // bounds reject header values outside 1000 to 384000 Hz.
  if (!file || info.channels < 1 || info.samplerate < 1000 || info.samplerate > 384000) return std::nullopt;
  if (formats == SoundFiles::kPlainWave && !IsPlainWave(info)) return std::nullopt;
  RPcm pcm{Resample(ReadStereo(file.get(), info), info.samplerate)};
  if (pcm.stereo.empty()) return std::nullopt;
  return pcm;
}

// Fourteen bytes is the length of the MIDI header chunk: the "MThd" tag, its length field and six
// data bytes.
bool IsMidiFile(std::span<const uint8_t> bytes) {
  return bytes.size() >= 14 && std::memcmp(bytes.data(), "MThd", 4) == 0;
}
