// Games that try to exhaust the machine or are stopped from outside: strings stay within their bound, a
// runaway creation of instances meets its limit, signals end the game as the close button does, and nothing
// is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "GameRun.h"

namespace fs = std::filesystem;

namespace {

using Hardening = GameRunTest;


constexpr uint64_t kGiB = uint64_t{1} << 30;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Doubling a string by inserting it into itself stops short of 2 GiB, and the text form of a list holding a 1 GiB
// string would be 2 GiB: both give the error and the game goes on, in a few GiB of address space.
TEST_F(Hardening, StringBuildersStopAtTheBoundAndTheGameGoesOn) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's reserved address space does not fit under the limit";
  memoryLimit_ = 6 * kGiB;
  const GameRunResult r = Play(
      Game({Obj("a", {Ev(kCreate, 0,
                         "s = 'ab'; repeat (40) s = string_insert(s, s, 2);" + Say("string(string_length(s))") +
                             "s = ''; l = ds_list_create(); ds_list_add(l, string_repeat('a', 1 << 30));"
                             "t = ds_list_write(l);" +
                             Say("'[' + t + ']'") + Say("string(string_length(ds_list_find_value(l, 0)))"))})},
           {Room("r", {At(0)})}),
      {"--steps", "1"});
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  // The refused insertion leaves "" behind, which the later ones double without end.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"0", "[]", "1073741824"}));
  EXPECT_EQ(Count(r.err, "String too long."), 2u) << r.err.substr(0, 2000);
}

// An instance that copies itself twice in its create event makes instances without end; the creating
// function refuses beyond the limit, and the game ends at once, its temporary folder gone.
TEST_F(Hardening, RunawayInstanceCreationMeetsTheLimit) {
  if (!kSanitized) memoryLimit_ = 4 * kGiB;
  const GameRunResult r = Play(
      Game({Obj("a", {Ev(kCreate, 0, "instance_copy(true); instance_copy(true);"),
                      Ev(kStep, 0, Say("string(instance_number(a))") + "game_end();")})},
           {Room("r", {At(0)})}),
      {"--steps", "2"});
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(Lines(r.out).at(0), "1000000");
  EXPECT_NE(r.err.find("Cannot create more than 1000000 instances."), std::string::npos) << r.err.substr(0, 2000);
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// The working folder holds what the test put there and nothing else; the temporary folders are gone.
void ExpectNothingLeftBehind(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"game.exe", "project.json", "stderr", "stdout", "tmp"}));
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

const std::string kEndless = Game({Obj("a", {Ev(kCreate, 0, Say("'running'")), Ev(kOther, 3, Say("'game end'"))})},
                                  {Room("r", {At(0)})}, "\"includedFiles\":[{\"file\":\"data.txt\"}]");

// A signal ends an endless game as the close button would, headless and in a window: the game end event runs
// and the exported files and the temporary folder go. The signal comes once the game runs.
TEST_F(Hardening, EndSignalsEndTheGameCleanly) {
  WriteFile("data.txt", "included");
  const fs::path game = Pack(kEndless);
  fs::remove(dir_ / "data.txt");
  const struct {
    int signal;
    bool headless;
  } cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}, {SIGQUIT, true}, {SIGTERM, false}};
  for (const auto& c : cases) {
    signals_ = {c.signal};
    const GameRunResult r = c.headless ? Run(game, {}) : RunOnDesktop(game, {}, "offscreen");
    EXPECT_EQ(r.status, 0) << c.signal << " " << c.headless << r.err;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"running", "game end"})) << c.signal << " " << c.headless;
    ExpectNothingLeftBehind(dir_);
  }
}

// Memory running out ends the game with one message and the fatal status, its temporary folder removed.
TEST_F(Hardening, RunningOutOfMemoryEndsTheGameWithOneMessage) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's reserved address space does not fit under the limit";
  memoryLimit_ = 3 * kGiB;
  const GameRunResult r = Play(
      Game({Obj("a", {Ev(kStep, 0, "for (i = 0; i < 100; i += 1) parts[i] = string_repeat('a', 1 << 26);")})},
           {Room("r", {At(0)})}),
      {"--steps", "2"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(Count(r.err, "Out of memory: the game cannot go on."), 1u) << r.err;
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// A game that fails to start after exporting its included files takes them away again.
TEST_F(Hardening, AFailedStartLeavesNoExportedFileBehind) {
  WriteFile("data.txt", "included");
  const fs::path game = Pack(Game({Obj("a", {Ev(kCreate, 0, "x = ;")})}, {Room("r", {At(0)})},
                                  "\"includedFiles\":[{\"file\":\"data.txt\"}]"));
  fs::remove(dir_ / "data.txt");
  const GameRunResult r = Run(game, {});
  EXPECT_EQ(r.status, 1);  // a failed start
  EXPECT_TRUE(r.err.starts_with("[error] FATAL ERROR in")) << r.err;
  EXPECT_NE(r.err.find("COMPILATION ERROR in code action"), std::string::npos) << r.err;
  ExpectNothingLeftBehind(dir_);
}

// Game code that never lets the game end is ended by a second signal, the temporary folder (holding an
// included file) still removed. The line the signals wait for is written inside the endless step, so that
// the first signal cannot arrive before it (and end the game cleanly between two steps).
TEST_F(Hardening, ASecondSignalEndsAtOnce) {
  WriteFile("data.txt", "included");
  const fs::path game =
      Pack(Game({Obj("a", {Ev(kStep, 0, Say("'running'") + " while (true) {}")})}, {Room("r", {At(0)})},
                "\"includedFiles\":[{\"file\":\"data.txt\",\"exportMode\":1}]"));
  fs::remove(dir_ / "data.txt");
  signals_ = {SIGTERM, SIGTERM};
  repeatLastSignal_ = true;
  const GameRunResult r = Run(game, {});
  EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
  ExpectNothingLeftBehind(dir_);
}

}  // namespace
