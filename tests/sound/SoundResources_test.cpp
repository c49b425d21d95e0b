// Sounds added, replaced, discarded and deleted by game code: a sound file from disk plays in a new slot,
// a replace that cannot read its file keeps the old sound, a discarded sound loads again when played, and
// a deleted one stops and leaves its slot empty.
#include <filesystem>
#include <fstream>

#include "sound/SoundFixture.h"

namespace {

namespace fs = std::filesystem;

class SoundResources : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    dir_ = fs::temp_directory_path() / ("sound_resources_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    SoundTest::TearDown();
  }
  std::string WriteWave(const std::string& name, double level) {
    const std::vector<uint8_t> bytes = WaveFile(Constant(level, 1.0));
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  // The level of the left channel a moment after the sound starts.
  double Played(int sound) {
    Call("sound_play", {N(sound)});
    const double level = Render(0.05)[2000];
    Call("sound_stop_all", {});
    return level;
  }

  fs::path dir_;
};

TEST_F(SoundResources, AddedSoundsPlayAndFailedReplacesKeepTheOldSound) {
  AddWave(Constant(0.01, 1.0));
  Start();
  const double added = Call("sound_add", {RValue(WriteWave("loud.wav", 0.5)), N(0), N(1)}).real;
  ASSERT_EQ(added, 1);
  EXPECT_EQ(Call("sound_get_name", {N(1)}).string, "__newsound1");
  EXPECT_EQ(Call("sound_get_preload", {N(1)}).real, 1);
  EXPECT_EQ(Call("sound_get_kind", {N(1)}).real, 0);
  EXPECT_NEAR(Played(1), 0.5, 1e-3);
  EXPECT_EQ(Call("sound_add", {RValue((dir_ / "missing.wav").string()), N(0), N(1)}).real, -1);
  EXPECT_EQ(Sounds().Count(), 2);

  EXPECT_EQ(Call("sound_replace", {N(1), RValue((dir_ / "missing.wav").string()), N(0), N(1)}).real, 0);
  EXPECT_NEAR(Played(1), 0.5, 1e-3);
  EXPECT_EQ(Call("sound_replace", {N(1), RValue(WriteWave("quiet.wav", 0.25)), N(0), N(0)}).real, 1);
  EXPECT_EQ(Call("sound_get_preload", {N(1)}).real, 0);
  EXPECT_NEAR(Played(1), 0.25, 1e-3);

  // Discarded, the sound is loaded again when it plays.
  Call("sound_discard", {N(1)});
  EXPECT_LT(GetSound(1)->Sample(), 0);
  EXPECT_NEAR(Played(1), 0.25, 1e-3);
  Call("sound_discard", {N(1)});
  Call("sound_restore", {N(1)});
  EXPECT_GE(GetSound(1)->Sample(), 0);

  // Deleting a playing sound silences it.
  Call("sound_loop", {N(1)});
  EXPECT_EQ(Call("sound_delete", {N(1)}).real, 1);
  EXPECT_EQ(Render(0.05)[2000], 0);
  EXPECT_EQ(Call("sound_exists", {N(1)}).real, 0);
  EXPECT_EQ(Call("sound_get_kind", {N(1)}).real, -1);
  EXPECT_EQ(Call("sound_delete", {N(1)}).real, 0);
  EXPECT_EQ(Call("sound_replace", {N(1), RValue(WriteWave("again.wav", 0.1)), N(0), N(0)}).real, 0);
  EXPECT_EQ(messages_, (std::vector<std::string>{"Trying to delete non-existing sound.",
                                                 "Trying to replace non-existing sound."}));
}

}  // namespace
