// Video files (AVI, MPEG, WMV and whatever else the FFmpeg libraries read) decoded in playing order: the
// picture due at a time from the start as a 32-bit image of the video's own size, and the sound as
// interleaved stereo floats at the sound output's rate. A file that does not decode is no video.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Graphics_Bitmap32.h"

// The largest side of a video decoded; a larger one (a damaged header's size, most likely) is no video.
inline constexpr int kMaxVideoSide = 4096;
// The most sound kept for the caller to take: what a caller that takes none leaves behind is dropped.
inline constexpr int64_t kMaxVideoSoundSeconds = 4;

class VideoFile {
 public:
  // The file with its first picture decoded; nullptr when it cannot be opened, has no video stream, or none of
  // its pictures decodes.
  static std::unique_ptr<VideoFile> Open(const std::string& path);
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  int Width() const;
  int Height() const;
  // Decodes on to `microseconds` from the start, the sound on the way included. False once the video has
  // ended there: its last picture has been shown for its duration (the picture stays the last one).
  bool Advance(int64_t microseconds);
  // The picture due at the time advanced to: opaque, Width() x Height().
  const CBitmap32& Picture() const;
  // The sound decoded since the last call.
  std::vector<float> TakeSound();

  struct Impl;

 private:
  explicit VideoFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
