// Small videos made for the tests with the FFmpeg libraries: 64 x 48 pictures of one colour each at 25 a
// second, in the container the file's extension names (AVI, MPEG, WMV, ...), with a stereo tone beside them
// if asked (louder on the left).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RVideoFormat {
  const char* file;     // a file name whose extension picks the container
  const char* encoder;  // the picture encoder, e.g. "mpeg4", "mpeg1video", "wmv2"
  bool sound;           // with 16-bit stereo sound at 22050 samples a second
};

inline constexpr int kTestVideoWidth = 64, kTestVideoHeight = 48, kTestVideoRate = 25;

// Writes one picture per colour (0xRRGGBB); false when the video cannot be written.
bool WriteTestVideo(const std::string& path, const RVideoFormat& format, const std::vector<uint32_t>& colours);
