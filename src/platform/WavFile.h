// A WAV file of what a sound output plays: 16-bit stereo PCM at the output's rate, its header kept up to date
// with every piece written, so that a run that ends abruptly still leaves a file that plays.
#pragma once

#include <cstdio>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class WavFile {
 public:
  // Starts the file (replacing one that is there); nullptr when it cannot be written.
  static std::unique_ptr<WavFile> Create(const std::string& path, int sampleRate);
  ~WavFile();
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  // Appends interleaved stereo floats, each clamped to -1..1 and rounded to the nearest 16-bit step.
  void Append(std::span<const float> stereo);
  int64_t Frames() const { return frames_; }

 private:
  WavFile(std::FILE* file, int sampleRate) : file_(file), sampleRate_(sampleRate) {}
  void WriteHeader();

  std::FILE* file_;
  int sampleRate_;
  int64_t frames_ = 0;
};
