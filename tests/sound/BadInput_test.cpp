// What game code or game data can get wrong: values out of their ranges or NaN, damaged sound files, unsafe
// file types, missing sounds and too many plays at once.
#include <filesystem>
#include <regex>

#include "sound/SoundFixture.h"
#include "base/Support_File.h"

namespace {

double Nan() { return std::nan(""); }

// Each case runs its calls on one sound; the two numbers after each lambda are the levels expected
// afterwards. The pan cases show the first is the left and the second the right: a pan of 7 gives
// -100 and 0.
TEST_F(SoundTest, LevelsOutOfRangeAreClampedAndNanIsIgnored) {
  // Where a lambda joins two calls with a comma, they run in order. The first sets a known value
  // (0.5 or -1), and the second passes NaN, which must leave that value in place.
  const RLevelCase cases[] = {
      {"volume 100 is full volume", [](int s) { Call("sound_volume", {N(s), N(100)}); }, 0, 0},
      {"volume -5 is silence", [](int s) { Call("sound_volume", {N(s), N(-5)}); }, -96, -96},
      {"volume NaN keeps 0.5",
       [](int s) { Call("sound_volume", {N(s), N(0.5)}), Call("sound_volume", {N(s), N(Nan())}); }, -48, -48},
      {"fade of NaN time is at once", [](int s) { Call("sound_fade", {N(s), N(0.5), N(Nan())}); }, -48, -48},
      {"fade of negative time is at once", [](int s) { Call("sound_fade", {N(s), N(0.5), N(-100)}); }, -48, -48},
      {"pan 7 is full right", [](int s) { Call("sound_pan", {N(s), N(7)}); }, -100, 0},
      {"pan NaN keeps -1", [](int s) { Call("sound_pan", {N(s), N(-1)}), Call("sound_pan", {N(s), N(Nan())}); }, 0,
       -100},
      {"global volume 1e9 is +10 dB", [](int) { Call("sound_global_volume", {N(1e9)}); }, 10, 10},
      {"global volume NaN keeps 0.5",
       [](int) { Call("sound_global_volume", {N(0.5)}), Call("sound_global_volume", {N(Nan())}); }, -45, -45},
  };
  CheckLevels(cases);
}

// Feedback and gains far out of range, or NaN, never make a sound grow without end.
TEST_F(SoundTest, EffectParametersOutOfRangeKeepTheSoundBounded) {
  const int sound = AddWave(Tone(300, 0.9, 0.5));
  Start();
  // 127 has its seven low bits set, one for each of the seven effect calls that follow.
  Call("sound_effect_set", {N(sound), N(127)});
  Call("sound_effect_chorus", {N(sound), N(1e9), N(1e9), N(1e9), N(1e9), N(7), N(1e9), N(-9)});
  Call("sound_effect_flanger", {N(sound), N(Nan()), N(-1e9), N(-1e9), N(Nan()), N(Nan()), N(-3), N(Nan())});
  Call("sound_effect_echo", {N(sound), N(1e9), N(1e9), N(1e9), N(-1e9), N(5)});
  Call("sound_effect_gargle", {N(sound), N(1e12), N(Nan())});
  Call("sound_effect_equalizer", {N(sound), N(1e9), N(-1e9), N(1e9)});
  Call("sound_effect_reverb", {N(sound), N(1e9), N(1e9), N(1e9), N(1e9)});
  Call("sound_effect_compressor", {N(sound), N(1e9), N(0), N(0), N(1e9), N(0), N(1e9)});
  Call("sound_play", {N(sound)});
  // Every one of the four seconds must stay finite, and no sample in the second half may be louder
  // than the loudest in the first half. Feedback that builds up without end would fail the
  // EXPECT_LE.
  const std::vector<float> out = Render(4.0);
  float early = 0, late = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    ASSERT_TRUE(std::isfinite(out[i]));
    (i < out.size() / 2 ? early : late) = std::max(i < out.size() / 2 ? early : late, std::fabs(out[i]));
  }
  // Requiring sound in the first half keeps the test from passing on output that is all silence.
  EXPECT_GT(early, 0.0f);
  EXPECT_LE(late, early);
}

class DamagedSoundTest : public SoundTest {
 protected:
  // The temporary directory is made after the base SetUp and removed before the base TearDown.
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_TRUE(CreateTempDir());
  }
  void TearDown() override {
    RemoveTempDir();
    SoundTest::TearDown();
  }
};

// A linear congruential generator with the fixed seed 12345 gives every run the same n bytes. Each
// byte is bits 16 to 23 of the state.
std::vector<uint8_t> RandomBytes(size_t n) {
  std::vector<uint8_t> b(n);
  uint32_t x = 12345;
  for (uint8_t& v : b) x = x * 1103515245 + 12345, v = static_cast<uint8_t>(x >> 16);
  return b;
}

// Four inputs are tried: a wave file cut to 30 bytes, 5000 random bytes, an empty file, and the
// four characters MThd followed by three bytes. Each must be kept as a multimedia sound that does
// not play even when looped, and that renders only zeros.
TEST_F(DamagedSoundTest, DamagedSoundBecomesSilentMultimediaSound) {
  std::vector<uint8_t> truncated = WaveFile(Constant(0.5, 0.1));
  truncated.resize(30);
  const std::vector<uint8_t> files[] = {truncated, RandomBytes(5000), {}, {'M', 'T', 'h', 'd', 1, 2, 3}};
  for (const std::vector<uint8_t>& file : files) {
    // The traced size (30, 5000, 0 or 7) tells which file failed.
    SCOPED_TRACE(file.size());
    const int sound = Add(file);
    Start();
    Call("sound_loop", {N(sound)});
    EXPECT_EQ(Call("sound_get_kind", {N(sound)}).real, CSound::kMultimedia);
    EXPECT_EQ(Call("sound_isplaying", {N(sound)}).real, 0.0);
    for (float v : Render(0.05)) ASSERT_EQ(v, 0.0f);
  }
}

// A header that claims billions of frames gets no more memory than the frames that are there.
TEST_F(DamagedSoundTest, HeaderClaimingBillionsOfFramesPlaysWhatIsThere) {
  std::vector<uint8_t> file = WaveFile(Constant(0.5, 0.1));
  const uint32_t huge = 0xFFFFFFF0u;
  std::memcpy(file.data() + 40, &huge, 4);  // the data chunk's size
  std::memcpy(file.data() + 4, &huge, 4);   // the whole file's
  const int sound = Add(file);
  Start();
  Call("sound_play", {N(sound)});
  // The file holds 0.1 s of data, so the sound still plays at 0.09 s and has stopped by 0.11 s. It
  // ends at the frames present, not at the length the header claims.
  Render(0.09);
  EXPECT_EQ(Call("sound_isplaying", {N(sound)}).real, 1.0);
  Render(0.02);
  EXPECT_EQ(Call("sound_isplaying", {N(sound)}).real, 0.0);
}

TEST_F(DamagedSoundTest, TemporaryFileNameTakesOnlySafeCharactersOfTheFileType) {
  // The file type carries slashes, dots, a space, a semicolon, $ and parentheses. Only its letters
  // survive, in order: x y r m r f w a v.
  const int sound = Add(RandomBytes(100), CSound::kMultimedia, "/../../x y;$(rm -rf ~).w/av");
  Start();
  const std::filesystem::path file = GetSound(sound)->TemporaryFile();
  EXPECT_EQ(file.parent_path(), std::filesystem::path(TempDir()));
  // The name must be a, then digits, a dot and the filtered type, and the file must sit directly
  // in TempDir with no step out through the "..".
  EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex(R"(a\d+\.xyrmrfwav)"))) << file;
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(GetSound(sound)->HasData());
}

// Each of the eight sounds is a constant 0.001, so a rendered sample divided by 0.001 counts the
// voices sounding.
TEST_F(SoundTest, TenThousandPlaysInOneStepAreCapped) {
  std::vector<int> sounds;
  for (int i = 0; i < 8; ++i) sounds.push_back(AddWave(Constant(0.001, 1.0)));
  Start();
  for (int i = 0; i < 10000; ++i) Call("sound_play", {N(sounds[0])});
  // The first round plays one sound 10000 times but adds only kMaxVoicesPerSample voices. The
  // second round plays all eight sounds 1000 times each, and their sum stops at kMaxVoices.
  EXPECT_NEAR(Render(0.01)[100], kMaxVoicesPerSample * 0.001, 1e-5);
  for (int s : sounds)
    for (int i = 0; i < 1000; ++i) Call("sound_play", {N(s)});
  EXPECT_NEAR(Render(0.01)[100], kMaxVoices * 0.001, 1e-4);
}

// Sounds 3 and -1 do not exist. sound_play and the echo call each report "Sound does not exist."
// once, while sound_isplaying returns 0 with no message, so messages_ ends up with exactly two
// entries.
TEST_F(SoundTest, MissingSoundIsReportedExceptWhenAskedWhetherItPlays) {
  Start();
  Call("sound_play", {N(3)});
  Call("sound_effect_echo", {N(-1), N(1), N(2), N(3), N(4), N(5)});
  EXPECT_EQ(Call("sound_isplaying", {N(3)}).real, 0.0);
  EXPECT_EQ(messages_, (std::vector<std::string>{"Sound does not exist.", "Sound does not exist."}));
}

}  // namespace
