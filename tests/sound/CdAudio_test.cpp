// The CD functions send exactly their command texts, in order, and read the replies as the drive gives them;
// with no drive every query gives its result for none.
#include <map>

#include "platform/CdDevice.h"
#include "script/BuiltinCall.h"
#include "sound/Support_CD.h"
#include "support/TestPlatform.h"

namespace {

// Records every command and replies from a table of command texts (else "").
class RecordingCdDevice final : public CdDevice {
 public:
  // The command is recorded before the lookup, so commands with no reply still appear in sent. The
  // lookup matches exact text, so any change in case or spacing gets "".
  std::string Send(std::string_view command) override {
    sent.emplace_back(command);
    const auto it = replies.find(std::string(command));
    return it == replies.end() ? std::string() : it->second;
  }
  // Every command text passed to Send, in order; cleared by the tests between cases.
  std::vector<std::string> sent;
  // Exact command text mapped to the reply Send returns for it.
  std::map<std::string, std::string> replies;
};

const std::string kOpen = "open cdaudio";
const std::string kPresent = "status cdaudio media present";
const std::string kTracks = "status cdaudio number of tracks";
const std::string kMode = "status cdaudio mode";
const std::string kPosition = "status cdaudio position";
const std::string kTmsf = "set cdaudio time format tmsf wait";
const std::string kMilliseconds = "set cdaudio time format milliseconds wait";

class CdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The function-local static runs RegisterCdFunctions only once, even though SetUp runs before
    // every test.
    static const bool registered = (RegisterCdFunctions(), true);
    (void)registered;
    // The recording device replaces the platform's CD part. cd_ keeps a raw pointer to it, which
    // stays valid while the installed platform owns the device, until TearDown installs a default
    // platform.
    RPlatformParts parts = TestPlatformParts();
    auto cd = std::make_unique<RecordingCdDevice>();
    cd_ = cd.get();
    parts.cd = std::move(cd);
    InstallTestPlatform(std::move(parts));
    // A disc of 10 tracks, playing track 4 at 1:15.
    cd_->replies = {{kPresent, "true"}, {kTracks, "10"}, {kMode, "playing"}, {kPosition, "04:01:15:20"}};
  }
  void TearDown() override { InstallTestPlatform(); }

  RecordingCdDevice* cd_ = nullptr;
};

// One builtin call: its name, arguments, expected real result, and the exact sequence of commands
// it must send.
struct RCdCase {
  const char* name;
  std::vector<RValue> args;
  double result;
  std::vector<std::string> sent;
};

TEST_F(CdTest, EachFunctionSendsItsCommandTexts) {
  // Worked through from the replies: cd_position keeps only the digits of "04:01:15:20", giving
  // 4011520. cd_track_position reads 1:15 as 75000 ms. cd_set_track_position 75500 becomes
  // "4:1:15", dropping the half second. cd_play(0, 2) plays "from 1 to 3". cd_play(2, 10) with 10
  // tracks plays "from 2" to the end. cd_play(3, 2) stops after kTmsf. cd_track_length of 0 sends
  // only kOpen, and of 11 stops once kTracks gives 10.
  const RCdCase cases[] = {
      {"cd_init", {}, 0, {"close cdaudio", kOpen}},
      {"cd_present", {}, 1, {kOpen, kPresent}},
      {"cd_number", {}, 10, {kOpen, kOpen, kPresent, kTracks}},
      {"cd_playing", {}, 1, {kOpen, kOpen, kPresent, kMode}},
      {"cd_paused", {}, 0, {kOpen, kOpen, kPresent, kMode, kMode}},
      {"cd_track", {}, 4, {kOpen, kTmsf, kOpen, kPresent, kPosition}},
      {"cd_length", {}, 0,
       {kOpen, "set cdaudio time format ms wait", kOpen, kPresent, "status cdaudio length wait", kTmsf}},
      {"cd_track_length", {RValue(3.0)}, 0,
       {kOpen, kOpen, kOpen, kPresent, kTracks, kMilliseconds, kOpen, kPresent, "status cdaudio length track 3",
        kTmsf}},
      {"cd_track_length", {RValue(0.0)}, 0, {kOpen}},
      {"cd_track_length", {RValue(11.0)}, 0, {kOpen, kOpen, kOpen, kPresent, kTracks}},
      {"cd_position", {}, 4011520, {kOpen, kMilliseconds, kOpen, kPresent, kPosition, kTmsf}},
      {"cd_track_position", {}, 75000, {kOpen, kTmsf, kOpen, kPresent, kPosition}},
      {"cd_play", {RValue(3.0), RValue(2.0)}, 0, {kOpen, kPresent, kTmsf}},
      {"cd_play", {RValue(0.0), RValue(2.0)}, 0,
       {kOpen, kPresent, kTmsf, kOpen, kOpen, kPresent, kTracks, "play cdaudio from 1 to 3"}},
      {"cd_play", {RValue(2.0), RValue(10.0)}, 0,
       {kOpen, kPresent, kTmsf, kOpen, kOpen, kPresent, kTracks, "play cdaudio from 2"}},
      {"cd_stop", {}, 0, {kOpen, kPresent, "stop cdaudio"}},
      {"cd_pause", {}, 0, {kOpen, kPresent, "pause cdaudio"}},
      {"cd_resume", {}, 0, {kOpen, kPresent, "play cdaudio"}},
      {"cd_set_position", {RValue(5000.0)}, 0,
       {kOpen, kPresent, kMilliseconds, kOpen, kOpen, kPresent, kMode, "play cdaudio from 5000",
        "set cdaudio time format tmsf"}},
      {"cd_set_track_position", {RValue(75500.0)}, 0,
       {kOpen, kPresent, kOpen, kTmsf, kOpen, kPresent, kPosition, kTmsf, kOpen, kOpen, kPresent, kMode,
        "play cdaudio from 4:1:15", "set cdaudio time format tmsf"}},
      {"cd_open_door", {}, 0, {kOpen, "set cdaudio door open"}},
      {"cd_close_door", {}, 0, {kOpen, "set cdaudio door closed"}},
  };
  // The sent list is cleared so each case sees only its own commands; the replies stay the same
  // for every case.
  for (const RCdCase& c : cases) {
    SCOPED_TRACE(c.name);
    cd_->sent.clear();
    EXPECT_EQ(CallBuiltin(c.name, c.args).real, c.result);
    EXPECT_EQ(cd_->sent, c.sent);
  }
}

// Each case swaps in new mode and position replies before its call. From the cases, mode is
// compared exactly, "stopped" counts as paused, and a position is read by collecting its digits,
// so "x7y,3" gives 73.
TEST_F(CdTest, RepliesAreReadByTheirDigitsWithinTwentyCharacters) {
  const struct {
    std::string mode, position;
    const char* function;
    double result;
  } cases[] = {
      {"stopped", "", "cd_paused", 1},           // a stopped disc counts as paused
      {"paused", "", "cd_paused", 1},
      {"Playing", "", "cd_playing", 0},          // compared exactly
      {"playing", "x7y,3", "cd_position", 73},   // digits only
      {"playing", "no digits", "cd_position", 0},
      {"playing", "1234567890123456789012", "cd_position", 1234567890123456789.0},  // 19 characters read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    cd_->replies[kMode] = c.mode;
    cd_->replies[kPosition] = c.position;
    EXPECT_EQ(CallBuiltin(c.function, {}).real, c.result);
  }
  // The media-present reply is compared exactly as well, so "TRUE" counts as no disc.
  cd_->replies[kPresent] = "TRUE";
  EXPECT_EQ(CallBuiltin("cd_present", {}).real, 0.0);
}

// MCI_command passes any text through. A 300-character reply comes back cut to 255 characters, a
// reply with a NUL comes back only up to it ("DRIVE"), and an unknown command still goes to the
// device and returns "".
TEST_F(CdTest, MciCommandSendsTheTextAndGivesTheWholeReply) {
  cd_->replies["status cdaudio position"] = std::string(300, '7');
  cd_->replies["info cdaudio product"] = std::string("DRIVE\0rest", 10);
  EXPECT_EQ(CallBuiltin("MCI_command", {Text("status cdaudio position")}).string, std::string(255, '7'));
  EXPECT_EQ(CallBuiltin("MCI_command", {Text("info cdaudio product")}).string, "DRIVE");
  EXPECT_EQ(CallBuiltin("MCI_command", {Text("frobnicate waveaudio")}).string, "");
  EXPECT_EQ(cd_->sent, (std::vector<std::string>{"status cdaudio position", "info cdaudio product",
                                                 "frobnicate waveaudio"}));
}

// Without the fixture, the default test platform is installed, with no CD part. Every query must
// give 0, the commands must simply return, and MCI_command must give "".
TEST(CdWithoutDrive, EveryQueryGivesItsResultForNone) {
  InstallTestPlatform();  // the test platform has no drive
  static const bool registered = (RegisterCdFunctions(), true);
  (void)registered;
  for (const char* query : {"cd_present", "cd_number", "cd_playing", "cd_paused", "cd_track", "cd_length",
                            "cd_position", "cd_track_position"})
    EXPECT_EQ(CallBuiltin(query, {}).real, 0.0) << query;
  EXPECT_EQ(CallBuiltin("cd_track_length", {RValue(1.0)}).real, 0.0);
  for (const char* command : {"cd_init", "cd_stop", "cd_pause", "cd_resume", "cd_open_door", "cd_close_door"})
    CallBuiltin(command, {});
  CallBuiltin("cd_play", {RValue(1.0), RValue(3.0)});
  CallBuiltin("cd_set_position", {RValue(1000.0)});
  CallBuiltin("cd_set_track_position", {RValue(1000.0)});
  EXPECT_EQ(CallBuiltin("MCI_command", {Text("status cdaudio mode")}).string, "");
}

}  // namespace
