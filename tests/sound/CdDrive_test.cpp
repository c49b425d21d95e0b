// A disc image made here, opened as the drive: its table of contents and positions through the CD functions,
// its audio through the loopback output, and images that cannot be read taken as no drive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/CdDevice.h"
#include "script/BuiltinCall.h"
#include "sound/Function_Sound.h"
#include "sound/Sound_Main.h"
#include "sound/Support_CD.h"
#include "support/TestPlatform.h"

namespace {

namespace fs = std::filesystem;

// Frames per second of the loopback output; the disc image below is written at this rate.
constexpr int kRate = AudioOutput::kSampleRate;
constexpr int64_t kFramesPerSector = 588;

// The disc: track 1 of two seconds and track 2 of three, both audio, then a data track of one second.
// The left channel holds 1000 times the track's number; the right one counts the frames from the disc's start.
constexpr int64_t kTrackSeconds[] = {2, 3, 1};
// The left channel is constant within a track, so it shows which track is playing. The right
// channel runs from -10000 to 9999 and repeats every 20000 frames, so it shows the disc frame.
int16_t LeftOf(int track) { return static_cast<int16_t>(1000 * track); }
int16_t RightOf(int64_t frame) { return static_cast<int16_t>(frame % 20000 - 10000); }
// Converts a 16-bit sample to a float level by dividing by 32768, for comparing with the output.
float Level(int16_t sample) { return static_cast<float>(sample) / 32768.0f; }

class Image {
 public:
  // The directory name includes the process id, so test processes running at once do not share
  // files. The destructor removes everything written into it.
  Image() : dir_(fs::temp_directory_path() / ("cd_drive_test_" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~Image() { fs::remove_all(dir_); }

  // Writes the disc's BIN file and a CUE file with `cue` as its text; the path of the CUE file.
  std::string Write(const std::string& cue) const {
    // Frames are interleaved left then right. The frame count runs across all three tracks, so
    // RightOf is keyed to the position from the start of the disc, not from the start of the
    // track.
    std::vector<int16_t> samples;
    int64_t frame = 0;
    for (int track = 1; track <= 3; ++track) {
      for (int64_t i = 0; i < kTrackSeconds[track - 1] * kRate; ++i, ++frame) {
        // The data track's bytes would be loud if they were ever played as audio.
        samples.push_back(track == 3 ? int16_t{0x5555} : LeftOf(track));
        samples.push_back(track == 3 ? int16_t{0x5555} : RightOf(frame));
      }
    }
    // The 16-bit samples are written as raw memory, two bytes each, as one BIN file with no gaps
    // between tracks.
    std::ofstream(dir_ / "disc.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    return WriteText("disc.cue", cue);
  }

  // Writes text under the image directory and returns the full path, which the CUE tests pass as
  // the drive's file.
  std::string WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }

 private:
  fs::path dir_;
};

// Each INDEX 01 time is minutes:seconds:frames into disc.bin. Track 2 starts at 2 s and track 3 at
// 5 s, matching kTrackSeconds, and MODE1/2352 marks track 3 as data.
const std::string kCue =
    "FILE \"disc.bin\" BINARY\n"
    "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n"
    "  TRACK 03 MODE1/2352\n    INDEX 01 00:05:00\n";

// Calls a builtin and returns its real result.
double Call(const char* name, std::vector<RValue> args = {}) { return CallBuiltin(name, args).real; }
// Sends raw command text through MCI_command and returns its string reply.
std::string Mci(const std::string& command) { return CallBuiltin("MCI_command", {RValue(command)}).string; }

class CdDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = (RegisterCdFunctions(), true);
    (void)registered;
    // With kFollowOutput, the tests below show the disc position advancing as the loopback output
    // renders. ASSERT_NE ends the test here if the image cannot be opened.
    auto cd = MakeCdioDevice(image_.Write(kCue), CdPacing::kFollowOutput);
    ASSERT_NE(cd, nullptr);
    RPlatformParts parts = TestPlatformParts();
    auto output = std::make_unique<LoopbackAudioOutput>();
    output_ = output.get();
    // The mix callback leaves its buffer untouched, so the tests expect the drive to be the only
    // source heard in Render.
    output_->Open([](std::span<float>) {});  // the sound mix: silence
    parts.audio = std::move(output);
    parts.cd = std::move(cd);
    InstallTestPlatform(std::move(parts));
  }
  void TearDown() override { InstallTestPlatform(); }

  // The next `seconds` of the output, interleaved stereo.
  std::vector<float> Render(double seconds) {
    // The buffer holds seconds times kRate frames, two floats each; Render(0.5) yields kRate / 2
    // frames.
    std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
    output_->Render(out);
    return out;
  }

  // Whether the frames [from, to) of `out` are the disc's frames from `discFrame` on, of track `track`.
  static ::testing::AssertionResult Plays(const std::vector<float>& out, size_t from, size_t to, int track,
                                          int64_t discFrame) {
    // Output frame i is compared with disc frame discFrame + (i - from). Both channels must match
    // the written levels within 1e-4.
    for (size_t i = from; i < to; ++i) {
      const int64_t frame = discFrame + static_cast<int64_t>(i - from);
      if (std::abs(out[i * 2] - Level(LeftOf(track))) > 1e-4f ||
          std::abs(out[i * 2 + 1] - Level(RightOf(frame))) > 1e-4f)
        return ::testing::AssertionFailure() << "frame " << i << " is " << out[i * 2] << ", " << out[i * 2 + 1]
                                             << " rather than disc frame " << frame << " of track " << track;
    }
    return ::testing::AssertionSuccess();
  }
  // Silent takes frame indices and doubles them, so both channels of every frame must be exactly
  // zero.
  static ::testing::AssertionResult Silent(const std::vector<float>& out, size_t from, size_t to) {
    for (size_t i = from * 2; i < to * 2; ++i)
      if (out[i] != 0.0f) return ::testing::AssertionFailure() << "sample " << i << " is " << out[i];
    return ::testing::AssertionSuccess();
  }

  Image image_;
  LoopbackAudioOutput* output_ = nullptr;
};

// cd_length counts all 6 s of the disc, data track included. Tracks 4 and 9 do not exist and give
// 0 or "". A stopped disc reads as paused. Commands for waveaudio get "". Unlike the recording
// device, the image accepts upper case and a trailing WAIT.
TEST_F(CdDriveTest, TheTableOfContentsGivesTracksAndLengths) {
  EXPECT_EQ(Call("cd_present"), 1);
  EXPECT_EQ(Call("cd_number"), 3);
  EXPECT_EQ(Call("cd_length"), 6000);
  EXPECT_EQ(Call("cd_track_length", {RValue(1.0)}), 2000);
  EXPECT_EQ(Call("cd_track_length", {RValue(2.0)}), 3000);
  EXPECT_EQ(Call("cd_track_length", {RValue(3.0)}), 1000);
  EXPECT_EQ(Call("cd_track_length", {RValue(4.0)}), 0);
  // Lengths in the tmsf format are minutes, seconds and frames.
  EXPECT_EQ(Mci("status cdaudio length"), "00:06:00");
  EXPECT_EQ(Mci("status cdaudio length track 2"), "00:03:00");
  EXPECT_EQ(Mci("status cdaudio length track 9"), "");
  EXPECT_EQ(Mci("status cdaudio mode"), "stopped");
  EXPECT_EQ(Call("cd_paused"), 1);
  EXPECT_EQ(Call("cd_playing"), 0);
  EXPECT_EQ(Mci("status waveaudio mode"), "");
  EXPECT_EQ(Mci("STATUS CDAUDIO MEDIA PRESENT WAIT"), "true");
}

// Each case seeks in its own time format, then switches back to tmsf to read. For example,
// "2:0:1:30" is track 2 at 1 s plus 30/75 s, which is disc 2000 + 1000 + 400 = 3400 ms, while the
// track position counts whole seconds (1000). For 1999 ms, 0.999 s is 74.9 frames, shown as 74.
// "ms" is accepted for milliseconds.
TEST_F(CdDriveTest, PositionsReadInEachTimeFormat) {
  const struct {
    const char* format;
    const char* seek;
    const char* tmsf;
    double track, ms, trackMs;
  } cases[] = {
      {"tmsf", "2:0:1:30", "02:00:01:30", 2, 3400, 1000},
      {"tmsf", "1", "01:00:00:00", 1, 0, 0},
      {"tmsf", "3:0:0:74", "03:00:00:74", 3, 5986, 0},
      {"milliseconds", "4500", "02:00:02:37", 2, 4500, 2000},
      {"ms", "1999", "01:00:01:74", 1, 1999, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seek);
    Mci(std::string("set cdaudio time format ") + c.format);
    Mci(std::string("seek cdaudio to ") + c.seek);
    Mci("set cdaudio time format tmsf");
    EXPECT_EQ(Mci("status cdaudio position"), c.tmsf);
    EXPECT_EQ(Mci("status cdaudio current track"), std::to_string(static_cast<int>(c.track)));
    EXPECT_EQ(Call("cd_track"), c.track);
    EXPECT_EQ(Call("cd_position"), c.ms);
    EXPECT_EQ(Call("cd_track_position"), c.trackMs);
  }
}

TEST_F(CdDriveTest, PlayingTrackTwoPlaysItsSamplesAndMovesThePosition) {
  // cd_play(2, 2) plays only track 2, which begins at disc frame 2 × kRate.
  Call("cd_play", {RValue(2.0), RValue(2.0)});
  EXPECT_EQ(Call("cd_playing"), 1);
  const std::vector<float> out = Render(0.5);
  EXPECT_TRUE(Plays(out, 0, out.size() / 2, 2, 2 * kRate));
  EXPECT_EQ(Call("cd_position"), 2500);
  EXPECT_EQ(Call("cd_track"), 2);
  EXPECT_EQ(Call("cd_track_position"), 0);  // 0.5 s into the track: whole seconds only
  // Setting a position while playing plays on from there.
  Call("cd_set_position", {RValue(1000.0)});
  EXPECT_TRUE(Plays(Render(0.1), 0, kRate / 10, 1, kRate));
}

// The drive plays on a source of its own: the sound engine opening and closing the output and the global
// volume of sounds leave it as it is.
TEST_F(CdDriveTest, TheSoundEngineLeavesTheDriveAsItIs) {
  // The second check resumes at 2 × kRate + kRate / 5: restarting the engine leaves no gap and
  // causes no restart, and a global volume of 0 does not mute the disc.
  static const bool registered = (RegisterSoundFunctions(), true);
  (void)registered;
  StartSoundEngine();
  CallBuiltin("sound_global_volume", {RValue(0.0)});
  Call("cd_play", {RValue(2.0), RValue(2.0)});
  EXPECT_TRUE(Plays(Render(0.2), 0, kRate / 5, 2, 2 * kRate));
  CloseSoundEngine();
  StartSoundEngine();
  EXPECT_TRUE(Plays(Render(0.2), 0, kRate / 5, 2, 2 * kRate + kRate / 5));
  CloseSoundEngine();
}

// Pausing at 0.25 s into track 2 holds 2250 ms through 0.3 s of silence. Stopping after the resume
// keeps the position reached (2500) and reports "stopped".
TEST_F(CdDriveTest, PauseHoldsThePositionAndResumeGoesOnFromIt) {
  Call("cd_play", {RValue(2.0), RValue(2.0)});
  Render(0.25);
  Call("cd_pause");
  EXPECT_EQ(Call("cd_paused"), 1);
  EXPECT_EQ(Call("cd_playing"), 0);
  EXPECT_TRUE(Silent(Render(0.3), 0, kRate * 3 / 10));
  EXPECT_EQ(Call("cd_position"), 2250);
  Call("cd_resume");
  EXPECT_EQ(Call("cd_playing"), 1);
  EXPECT_TRUE(Plays(Render(0.25), 0, kRate / 4, 2, 2 * kRate + kRate / 4));
  Call("cd_stop");
  EXPECT_EQ(Mci("status cdaudio mode"), "stopped");
  EXPECT_TRUE(Silent(Render(0.1), 0, kRate / 10));
  EXPECT_EQ(Call("cd_position"), 2500);
  // Resuming a paused track goes on to the end of that track, not on into the next one.
  Call("cd_play", {RValue(1.0), RValue(1.0)});
  Render(1.5);
  Call("cd_pause");
  Call("cd_resume");
  const std::vector<float> out = Render(1.0);
  EXPECT_TRUE(Plays(out, 0, kRate / 2, 1, kRate * 3 / 2));
  EXPECT_TRUE(Silent(out, kRate / 2, kRate));
  EXPECT_EQ(Call("cd_position"), 2000);
}

TEST_F(CdDriveTest, PlayStopsAtItsEnd) {
  const struct {
    std::string command;
    int track;
    double seconds, endMs;
  } cases[] = {
      {"play cdaudio from 1:0:0:0 to 1:0:1:0", 1, 1, 1000},
      {"play cdaudio from 1 to 2", 1, 2, 2000},
      // The data track is never played: a play to the end of the disc ends with track 2.
      {"play cdaudio from 2", 2, 3, 5000},
      {"play cdaudio from 3", 0, 0, 0},
  };
  // Every case first seeks to track 1, so one case's end position does not carry into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Mci("seek cdaudio to 1");
    Mci(c.command);
    const std::vector<float> out = Render(c.seconds + 0.5);
    // After the played length comes 0.5 s that must be silent. A track of 0 means nothing is
    // played, so only the silence is checked.
    const size_t played = static_cast<size_t>(c.seconds * kRate);
    if (c.track != 0) {
      // Track 1 starts at disc frame 0 and track 2 at disc frame 2 × kRate.
      const int64_t start = c.track == 1 ? 0 : 2 * kRate;
      EXPECT_TRUE(Plays(out, 0, played, c.track, start));
      EXPECT_EQ(Call("cd_position"), c.endMs);
    }
    EXPECT_TRUE(Silent(out, played, out.size() / 2));
    EXPECT_EQ(Call("cd_playing"), 0);
  }
}

// The seek puts the position at 3000 ms. Each command, whether out of the disc, empty, reversed,
// overflowing or malformed, must return "", start nothing and leave that position, whichever time
// format is set first.
TEST_F(CdDriveTest, CommandsOutsideTheDiscAreRefused) {
  Mci("seek cdaudio to 2:0:1:0");
  const struct {
    const char* format;
    const char* command;
  } cases[] = {
      {"tmsf", "play cdaudio from 4"},          {"tmsf", "play cdaudio from 6:0:0"},
      {"tmsf", "play cdaudio from 1:99999999999"}, {"tmsf", "play cdaudio from 2 to 1"},
      {"tmsf", "play cdaudio from 2 to 2"},     {"tmsf", "play cdaudio from 2 to 4"},
      {"tmsf", "play cdaudio from"},            {"tmsf", "play cdaudio to"},
      {"tmsf", "play cdaudio from -1"},         {"tmsf", "play cdaudio from 1:2:3:4:5"},
      {"tmsf", "play cdaudio from 1::3"},       {"tmsf", "seek cdaudio to 99"},
      {"tmsf", "seek cdaudio"},                 {"tmsf", "play cdaudio sideways"},
      {"tmsf", "frobnicate cdaudio"},           {"tmsf", "status cdaudio"},
      {"tmsf", "status cdaudio position track 2"},
      {"ms", "play cdaudio from 6000"},         {"ms", "play cdaudio from 9999999999999"},
      {"ms", "seek cdaudio to 6000"},           {"ms", "play cdaudio from 4000 to 3000"},
      {"ms", "play cdaudio from 1000 to 6001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Mci(std::string("set cdaudio time format ") + c.format);
    EXPECT_EQ(Mci(c.command), "");
    EXPECT_EQ(Call("cd_playing"), 0);
    EXPECT_EQ(Call("cd_position"), 3000);
  }
  EXPECT_TRUE(Silent(Render(0.1), 0, kRate / 10));
}

// Opening the door mid-play hides the disc and silences the output. Closing it brings the disc
// back, stopped.
TEST_F(CdDriveTest, AnOpenDoorHidesTheDiscUntilItCloses) {
  Call("cd_play", {RValue(1.0), RValue(2.0)});
  Call("cd_open_door");
  EXPECT_EQ(Call("cd_present"), 0);
  EXPECT_EQ(Call("cd_number"), 0);
  EXPECT_EQ(Mci("status cdaudio mode"), "open");
  EXPECT_TRUE(Silent(Render(0.1), 0, kRate / 10));
  Call("cd_close_door");
  EXPECT_EQ(Call("cd_present"), 1);
  EXPECT_EQ(Call("cd_number"), 3);
  EXPECT_EQ(Call("cd_playing"), 0);
}

// Headless, the loopback output follows the game's virtual clock, and so does the position.
TEST(CdDriveOnVirtualTime, ThePositionFollowsTheClock) {
  static const bool registered = (RegisterCdFunctions(), true);
  (void)registered;
  Image image;
  RPlatformParts parts = TestPlatformParts();
  parts.clock = MakeVirtualClock();
  parts.audio = std::make_unique<LoopbackAudioOutput>(AudioClock);
  parts.cd = MakeCdioDevice(image.Write(kCue), CdPacing::kFollowOutput);
  ASSERT_NE(parts.cd, nullptr);
  InstallTestPlatform(std::move(parts));
  Platform().Audio().Open([](std::span<float>) {});
  Call("cd_play", {RValue(1.0), RValue(2.0)});
  for (int step = 0; step < 30; ++step) Platform().Clock().Wait(50000, {});
  EXPECT_EQ(Call("cd_position"), 1500);
  // A further 5 s would reach 6500 ms, but a play of tracks 1 to 2 stops at the end of track 2, at
  // 5000 ms.
  for (int step = 0; step < 100; ++step) Platform().Clock().Wait(50000, {});
  EXPECT_EQ(Call("cd_position"), 5000);
  EXPECT_EQ(Call("cd_playing"), 0);
  // With no fixture, this restores the default platform.
  InstallTestPlatform();
}

// With kNamed, the drive's path is read from kCdDeviceVariable. Every image that cannot be read
// still yields a device, one that answers "" to every command, and exactly one line naming the
// path is printed to stderr.
TEST(CdDriveChoice, ANamedImageThatCannotBeReadIsNoDrive) {
  Image image;
  const std::string good = image.Write(kCue);
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"a missing file", image.WriteText("unused", "") + ".cue"},
      {"text that is no cue sheet", image.WriteText("garbage.cue", "\x01\x02 not a cue sheet at all\n")},
      {"a missing bin file",
       image.WriteText("nobin.cue", "FILE \"absent.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n")},
      {"a track after the end of its file",
       image.WriteText("far.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                  "  TRACK 02 AUDIO\n    INDEX 01 99:59:74\n")},
      {"tracks out of order",
       image.WriteText("order.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:03:00\n"
                                    "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n")},
      {"an empty cue sheet", image.WriteText("empty.cue", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::setenv(kCdDeviceVariable, c.path.c_str(), 1);
    ::testing::internal::CaptureStderr();
    const std::unique_ptr<CdDevice> cd = MakeCdDevice(CdDriveChoice::kNamed);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(cd->Send("status cdaudio media present"), "");
    EXPECT_EQ(cd->Send("play cdaudio from 1"), "");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(c.path), std::string::npos) << said;
  }
  // Named, a good image is the drive, unless no drive is chosen; not named, a headless run has none.
  ::setenv(kCdDeviceVariable, good.c_str(), 1);
  EXPECT_EQ(MakeCdDevice(CdDriveChoice::kNamed)->Send("status cdaudio media present"), "true");
  EXPECT_EQ(MakeCdDevice(CdDriveChoice::kNone)->Send("status cdaudio media present"), "");
  ::unsetenv(kCdDeviceVariable);
  EXPECT_EQ(MakeCdDevice(CdDriveChoice::kNamed)->Send("status cdaudio media present"), "");
}

}  // namespace
