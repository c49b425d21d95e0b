/*
 * Writes a WAV file of 16-bit stereo PCM. Create opens the file and writes a header counting zero
 * frames. Each Append turns its floats into samples, writes them at the end of the file, then
 * rewrites the header with the new frame count and flushes, so the file on disk always plays up to
 * the last piece written.
 */
#include "platform/WavFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr size_t kHeaderBytes = 44;
// The data chunk's size is a 32-bit field: a file stops growing before it would overflow.
constexpr int64_t kMaxDataBytes = 0xFFFFFFFFLL - kHeaderBytes;

// Little-endian, as WAV fields are: the low byte goes first.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::unique_ptr<WavFile> WavFile::Create(const std::string& path, int sampleRate) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return nullptr;
  std::unique_ptr<WavFile> wav(new WavFile(file, sampleRate));
  wav->WriteHeader();
  return wav;
}

WavFile::~WavFile() { std::fclose(file_); }

void WavFile::WriteHeader() {
  const uint32_t dataBytes = static_cast<uint32_t>(frames_ * kChannels * kBytesPerSample);
  std::vector<uint8_t> h;
  h.insert(h.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after its own 8 bytes: 100 frames make 400 data bytes and 436
  // here.
  Put32(h, static_cast<uint32_t>(kHeaderBytes - 8 + dataBytes));
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(h, 16);
  Put16(h, 1);  // PCM
  Put16(h, kChannels);
  Put32(h, static_cast<uint32_t>(sampleRate_));
  Put32(h, static_cast<uint32_t>(sampleRate_ * kChannels * kBytesPerSample));
  Put16(h, kChannels * kBytesPerSample);
  Put16(h, 8 * kBytesPerSample);
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  Put32(h, dataBytes);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h.data(), 1, h.size(), file_);
  // Back to the end, so the next Append's samples follow the data rather than overwrite the
  // header.
  std::fseek(file_, 0, SEEK_END);
}

void WavFile::Append(std::span<const float> stereo) {
  const int64_t room = (kMaxDataBytes - frames_ * kChannels * kBytesPerSample) / kBytesPerSample;
  // An odd trailing sample is dropped so that only whole frames are written, and the count is
  // capped at the room left.
  stereo = stereo.first(std::min<size_t>(stereo.size() & ~size_t{1}, static_cast<size_t>(std::max<int64_t>(room, 0))));
  if (stereo.empty()) return;
  std::vector<uint8_t> bytes;
  bytes.reserve(stereo.size() * kBytesPerSample);
  for (float s : stereo) {
    // NaN becomes silence; 0.5 gives lrint(16383.5), which is 16384.
    const float clamped = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
    Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(std::lrint(clamped * 32767.0f))));
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
  frames_ += static_cast<int64_t>(stereo.size() / kChannels);
  WriteHeader();
  std::fflush(file_);
}
