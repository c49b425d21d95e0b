// The video decoder of splashes on any bytes: a file it opens plays to its end in bounded time and memory, every
// picture of the size it opened with. The bytes go through a file, as a splash's video does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/VideoFile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A damaged file's times leap at most a few seconds a picture; this is far beyond what a fuzzer's input holds.
constexpr int64_t kLongest = int64_t{600} * 1000000;
constexpr int64_t kFrame = 40000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("fuzz_video_" + std::to_string(getpid()) + ".avi")).string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::unique_ptr<VideoFile> video = VideoFile::Open(path);
  if (video == nullptr) return 0;
  Check(video->Width() >= 1 && video->Width() <= kMaxVideoSide && video->Height() >= 1 &&
        video->Height() <= kMaxVideoSide);
  int64_t at = 0;
  while (video->Advance(at) && at < kLongest) at += kFrame;
  Check(at < kLongest);
  Check(video->Picture().Width() == video->Width() && video->Picture().Height() == video->Height());
  video->TakeSound();
  return 0;
}
