// Sounds in a whole game played headless: what is playing follows the game's virtual time, so the answers
// are the same on every run, and a compressed sound plays as the multimedia kind.
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "game/GameRun.h"
#include "platform/CdDevice.h"

namespace {

// Writes a mono sound file of `seconds` of a quiet tone in the given format.
void WriteSoundFile(const std::filesystem::path& path, int format, double seconds) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  if (file == nullptr) return;
  std::vector<float> samples(static_cast<size_t>(seconds * 44100));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * static_cast<float>(std::sin(0.06 * static_cast<double>(i)));
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

class SoundGameTest : public GameRunTest {};

TEST_F(SoundGameTest, OneSecondSoundPlaysAtStep29AndNotAtStep32AtRoomSpeed30) {
  WriteSoundFile(dir_ / "beep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0);
  WriteSoundFile(dir_ / "song.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.5);
  const std::string game =
      Game({Obj("o", {Ev(kCreate, 0, "n = 0; sound_play(beep);" + Say("'kind ' + string(sound_get_kind(song))")),
                      Ev(kStep, 0, "if (n == 29 || n == 32) " + Say("string(n) + ' ' + string(sound_isplaying(beep))") +
                                       "n += 1;")})},
           {Room("r", {At(0)}, "", "\"speed\":30")},
           "\"sounds\":[{\"name\":\"beep\",\"file\":\"beep.wav\"},{\"name\":\"song\",\"file\":\"song.ogg\"}]");
  const std::filesystem::path packed = Pack(game);
  for (int run = 0; run < 2; ++run) {
    const GameRunResult result = Run(packed, {"--steps", "40"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Lines(result.out), (std::vector<std::string>{"kind 3", "29 1", "32 0"})) << "run " << run;
  }
}

// A CD image named by the environment is the headless run's drive, and its position follows the game's steps;
// without one there is no drive.
TEST_F(SoundGameTest, ANamedCdImagePlaysAtThePaceOfTheSteps) {
  // Two tracks of silence, of one second and of three.
  std::ofstream(dir_ / "disc.bin", std::ios::binary) << std::string(4 * 44100 * 4, '\0');
  WriteFile("disc.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                        "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n");
  const std::string report = "if (n == 30 || n == 60 || n == 120) " +
                             Say("string(n) + ' ' + string(cd_track()) + ' ' + string(cd_position()) + ' ' + "
                                 "string(cd_playing())") +
                             "n += 1;";
  const std::filesystem::path packed =
      Pack(Game({Obj("o", {Ev(kCreate, 0, "n = 0; cd_play(2, 2);"), Ev(kStep, 0, report)})},
                {Room("r", {At(0)}, "", "\"speed\":30")}));
  // A step lasts 33 333 µs and the output's clock counts whole milliseconds: 30 steps fall just short of a second.
  const std::vector<std::string> played = {"30 2 1998 1", "60 2 2998 1", "120 2 4000 0"};
  ::setenv(kCdDeviceVariable, (dir_ / "disc.cue").c_str(), 1);
  for (int run = 0; run < 2; ++run) {
    const GameRunResult result = Run(packed, {"--steps", "130"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Lines(result.out), played) << "run " << run;
  }
  // Without a drive, or with an image that cannot be read (said once), every query gives its result for none.
  const std::vector<std::string> none = {"30 0 0 0", "60 0 0 0", "120 0 0 0"};
  ::setenv(kCdDeviceVariable, WriteFile("damaged.cue", "FILE \"absent.bin\" BINARY\n").c_str(), 1);
  GameRunResult result = Run(packed, {"--steps", "130"});
  EXPECT_EQ(Lines(result.out), none);
  EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
  EXPECT_NE(result.err.find("damaged.cue"), std::string::npos) << result.err;
  ::unsetenv(kCdDeviceVariable);
  result = Run(packed, {"--steps", "130"});
  EXPECT_EQ(Lines(result.out), none);
  EXPECT_EQ(result.err, "");
}

// --audio writes what a headless game plays into a WAV file on the virtual clock: a second of 440 Hz in a run
// of two seconds is a two-second file, loud and at 440 Hz for its first second and silent after, and the
// file is the same, byte for byte, from every run.
TEST_F(SoundGameTest, AHeadlessRunWritesWhatItPlaysIntoAWavFile) {
  {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open((dir_ / "tone.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> samples(44100);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * i / 44100.0));
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
  }
  const std::filesystem::path game = Pack(Game({Obj("o", {Ev(kCreate, 0, "sound_play(tone);")})}, {Room("r", {At(0)})},
                                               "\"sounds\":[{\"name\":\"tone\",\"file\":\"tone.wav\"}]"));
  std::string files[2];
  for (int run = 0; run < 2; ++run) {
    const std::filesystem::path wav = dir_ / ("out" + std::to_string(run) + ".wav");
    const GameRunResult r = Run(game, {"--steps", "60", "--audio", wav.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(wav, std::ios::binary);
    files[run].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(files[0], files[1]);

  SF_INFO info{};
  SNDFILE* file = sf_open((dir_ / "out0.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.channels, 2);
  EXPECT_NEAR(static_cast<double>(info.frames) / 44100, 2.0, 0.05);
  std::vector<float> stereo(static_cast<size_t>(info.frames) * 2);
  sf_readf_float(file, stereo.data(), info.frames);
  sf_close(file);
  // The left channel over the middle of the tone's second: its level and its crossings of zero.
  double sum = 0;
  int crossings = 0;
  const size_t from = 4410, to = 39690;  // 0.1 s to 0.9 s
  for (size_t i = from; i < to; ++i) {
    sum += double(stereo[2 * i]) * stereo[2 * i];
    if ((stereo[2 * i] < 0) != (stereo[2 * i + 2] < 0)) ++crossings;
  }
  const double rms = std::sqrt(sum / double(to - from));
  EXPECT_GT(rms, 0.15);
  EXPECT_LT(rms, 0.4);
  EXPECT_NEAR(crossings / 0.8 / 2, 440, 3);
  float after = 0;
  for (size_t i = 2 * 48510; i < stereo.size(); ++i) after = std::max(after, std::abs(stereo[i]));  // from 1.1 s
  EXPECT_LT(after, 0.001f);
}

}  // namespace
