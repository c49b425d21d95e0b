// The sound output the sound system plays through. Where there is no sound device the output says so, and
// the runner plays nothing and carries on.
#pragma once

#include <memory>

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Opens the output device; false when there is none.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
};

// An output without a device: it never opens.
std::unique_ptr<AudioOutput> MakeNullAudioOutput();
