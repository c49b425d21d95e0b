// Video files decoded for splashes: the picture due at each time in each format games ship, the sound resampled
// to the output's rate, the end, and files that are missing, not videos, cut short or damaged anywhere, which
// are no video or play what decodes, and never bring the decoder down.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/VideoFile.h"
#include "support/VideoWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kFrame = 1000000 / kTestVideoRate;

class VideoFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("video_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // 4 red pictures, then 4 blue ones.
  std::string Write(const RVideoFormat& format) {
    std::vector<uint32_t> colours(4, 0xFF0000);
    colours.resize(8, 0x0000FF);
    const std::string path = Path(format.file);
    EXPECT_TRUE(WriteTestVideo(path, format, colours));
    return path;
  }

  fs::path dir_;
};

// Red or blue as decoded (slightly off the colours written).
char Colour(const CBitmap32& picture) {
  const uint32_t p = picture.Pixel(picture.Width() / 2, picture.Height() / 2);
  const int r = p >> 16 & 0xFF, b = p & 0xFF;
  if (p >> 24 != 0xFF) return '?';
  return r > 200 && b < 60 ? 'r' : b > 200 && r < 60 ? 'b' : '?';
}

TEST_F(VideoFileTest, EachFormatShowsThePictureDueAndEndsAfterTheLastOnesDuration) {
  const RVideoFormat formats[] = {
      {"clip.avi", "mpeg4", false}, {"clip.mpg", "mpeg1video", false}, {"clip.wmv", "wmv2", false}};
  const struct {
    int64_t at;
    char colour;
    bool goesOn;
  } steps[] = {
      {0, 'r', true},          {kFrame * 3, 'r', true},         {kFrame * 4 - 1, 'r', true},
      {kFrame * 4, 'b', true}, {kFrame * 8 - 1, 'b', true},     {kFrame * 8, 'b', false},
      {kFrame * 100, 'b', false},
  };
  for (const RVideoFormat& format : formats) {
    SCOPED_TRACE(format.file);
    const std::unique_ptr<VideoFile> video = VideoFile::Open(Write(format));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->Width(), kTestVideoWidth);
    EXPECT_EQ(video->Height(), kTestVideoHeight);
    EXPECT_EQ(Colour(video->Picture()), 'r');
    for (const auto& s : steps) {
      EXPECT_EQ(video->Advance(s.at), s.goesOn) << s.at;
      ASSERT_EQ(video->Picture().Width(), kTestVideoWidth);
      ASSERT_EQ(video->Picture().Height(), kTestVideoHeight);
      EXPECT_EQ(Colour(video->Picture()), s.colour) << s.at;
    }
  }
}

TEST_F(VideoFileTest, SoundComesResampledToStereoAtTheOutputsRateAsThePicturesAdvance) {
  const std::unique_ptr<VideoFile> video = VideoFile::Open(Write({"tone.avi", "mpeg4", true}));
  ASSERT_NE(video, nullptr);
  std::vector<float> sound = video->TakeSound();
  while (video->Advance(kFrame * 8)) {
  }
  const std::vector<float> rest = video->TakeSound();
  sound.insert(sound.end(), rest.begin(), rest.end());
  EXPECT_TRUE(video->TakeSound().empty());
  // 8 pictures' length of sound, give or take the resampler's delay.
  const double expected = 8.0 / kTestVideoRate * AudioOutput::kSampleRate * 2;
  EXPECT_NEAR(static_cast<double>(sound.size()), expected, expected * 0.05);
  double left = 0, right = 0;
  for (size_t i = 0; i + 1 < sound.size(); i += 2) {
    left += std::abs(sound[i]);
    right += std::abs(sound[i + 1]);
  }
  EXPECT_GT(left, 100);
  EXPECT_NEAR(left / right, 2.0, 0.2);
}

TEST_F(VideoFileTest, WhatIsNoVideoOrDamagedIsRefusedOrPlaysWhatDecodes) {
  const std::string good = Write({"good.avi", "mpeg4", true});
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1000u);
  auto write = [&](const std::string& name, const std::string& content) {
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  };
  // Refused outright.
  fs::create_directories(dir_ / "folder.avi");
  const std::string refused[] = {
      Path("missing.avi"), Path("folder.avi"), write("empty.avi", ""), write("text.avi", "no video at all"),
      write("header.avi", bytes.substr(0, 40)), "http://localhost:9/clip.avi", "/dev/zero",
  };
  for (const std::string& path : refused) EXPECT_EQ(VideoFile::Open(path), nullptr) << path;

  // Damaged in every part: cut at every eighth, each sixteenth overwritten by garbage, the header's sizes
  // maximal. Each either is refused or plays to its end, its pictures of the size it opened with.
  std::vector<std::string> damaged;
  for (size_t part = 1; part < 8; ++part)
    damaged.push_back(write("cut" + std::to_string(part) + ".avi", bytes.substr(0, bytes.size() * part / 8)));
  for (size_t part = 0; part < 16; ++part) {
    std::string noisy = bytes;
    const size_t from = bytes.size() * part / 16, to = bytes.size() * (part + 1) / 16;
    for (size_t i = from; i < to; ++i) noisy[i] = static_cast<char>(i * 2654435761u >> 13);
    damaged.push_back(write("noisy" + std::to_string(part) + ".avi", noisy));
  }
  std::string sized = bytes;
  for (size_t i = 32; i < 240; ++i) sized[i] = '\xFF';
  damaged.push_back(write("sized.avi", sized));
  for (const std::string& path : damaged) {
    const std::unique_ptr<VideoFile> video = VideoFile::Open(path);
    if (video == nullptr) continue;
    EXPECT_GE(video->Width(), 1);
    EXPECT_LE(video->Width(), kMaxVideoSide);
    int64_t at = 0;
    // The damaged file's times go no further than the pictures' count allows: a few seconds at most.
    while (video->Advance(at) && at < 60 * 1000000) at += kFrame;
    EXPECT_LT(at, 60 * 1000000) << path;
    EXPECT_EQ(video->Picture().Width(), video->Width()) << path;
    EXPECT_EQ(video->Picture().Height(), video->Height()) << path;
    video->TakeSound();
  }
}

}  // namespace
