/*
 * Tests ParseCommandLine, which turns the runner's argument list into an RCommandLine holding an
 * action (Run, Help, Version or UsageError), an error text and the parsed options. The first
 * argument that is not an option names the game; its path is made absolute and normalised against
 * the current folder, and everything after it goes to the game untouched. Options with values take
 * either "--name value" or "--name=value". Some options are checked against the file system while
 * parsing: the frames folder is created, the record file's folder must exist and the input file
 * must be readable.
 */
#include "startup/Runner_Options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Uses the one-argument form, where the runner carries no game of its own, so the first plain
// argument is always taken as the game path.
RCommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

// Gives the path the parser is expected to produce for a relative game name, e.g. "game.exe" run
// from "/w" becomes "/w/game.exe".
std::string InCurrentFolder(const std::string& name) { return (fs::current_path() / name).string(); }

// The cases show that options after the game, such as "--steps", belong to the game, and that
// "sub/../game.exe" is normalised. They also show that "--" ends the runner's options, so a
// following "--headless" is the game's name, and that a lone "-" is a game name rather than an
// option.
TEST(CommandLine, GameAndItsArguments) {
  const struct {
    std::vector<std::string> args;
    std::string game;
    std::vector<std::string> gameArguments;
    bool headless;
  } cases[] = {
      {{}, "", {}, false},
      {{"--headless"}, "", {}, true},
      {{"game.exe"}, InCurrentFolder("game.exe"), {}, false},
      {{"--headless", "game.exe", "a", "--steps", "x"}, InCurrentFolder("game.exe"), {"a", "--steps", "x"}, true},
      {{"sub/../game.exe", "--help"}, InCurrentFolder("game.exe"), {"--help"}, false},
      {{"/abs/game.exe"}, "/abs/game.exe", {}, false},
      {{"--", "--headless", "b"}, InCurrentFolder("--headless"), {"b"}, false},
      {{"-"}, InCurrentFolder("-"), {}, false},
  };
  for (const auto& c : cases) {
    const RCommandLine r = Parse(c.args);
    // A case that fails to parse stops the loop and prints the parser's error text.
    ASSERT_EQ(r.action, CommandLineAction::Run) << r.error;
    EXPECT_EQ(r.options.gamePath, c.game);
    EXPECT_EQ(r.options.gameArguments, c.gameArguments);
    EXPECT_EQ(r.options.headless, c.headless);
  }
}

TEST(CommandLine, ARunnerCarryingItsGamePassesEveryOtherArgumentToTheGame) {
  // Passing true means the runner carries its own game: no game path is taken, so "level2" becomes
  // the first game argument while "--headless" before it is still the runner's option.
  const RCommandLine r = ParseCommandLine(std::vector<std::string>{"--headless", "level2", "--fast"}, true);
  ASSERT_EQ(r.action, CommandLineAction::Run) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.gamePath, "");
  EXPECT_EQ(r.options.gameArguments, (std::vector<std::string>{"level2", "--fast"}));
}

TEST(CommandLine, OptionsWithValues) {
  const std::string input = ::testing::TempDir() + "/runner_options_input.txt";
  // The input file must be readable at parse time, so one is written first.
  std::ofstream(input) << "0 key 65\n";
  // Mixes both value forms; "--seed=-7" lets a negative number follow without being read as an
  // option.
  const RCommandLine a = Parse({"--steps", "120", "--seed=-7", "--input", input, "g"});
  ASSERT_EQ(a.action, CommandLineAction::Run) << a.error;
  EXPECT_EQ(a.options.steps, 120);
  EXPECT_EQ(a.options.seed, -7);
  // The input path is stored absolute and normalised, like the game path.
  EXPECT_EQ(a.options.inputFile, fs::absolute(input).lexically_normal().string());
  // Zero steps is accepted, and a seed of 4294967295 is accepted even though it does not fit a
  // signed 32-bit integer.
  const RCommandLine b = Parse({"--steps=0", "--seed", "4294967295", "g"});
  EXPECT_EQ(b.options.steps, 0);
  EXPECT_EQ(b.options.seed, 4294967295);
  // Steps is optional and stays empty when "--steps" is not given.
  EXPECT_FALSE(Parse({"g"}).options.steps.has_value());
  fs::remove(input);
}

TEST(CommandLine, TheFramesFolderIsMadeWhenMissingAndMustBeWritable) {
  const fs::path base = fs::path(::testing::TempDir()) / "runner_options_frames";
  fs::remove_all(base);
  // Both missing levels, "a" and "a/b", are created by the parser.
  const RCommandLine made = Parse({"--frames", (base / "a" / "b").string(), "g"});
  ASSERT_EQ(made.action, CommandLineAction::Run) << made.error;
  EXPECT_EQ(made.options.framesFolder, (base / "a" / "b").string());
  EXPECT_TRUE(fs::is_directory(base / "a" / "b"));
  EXPECT_EQ(Parse({"g"}).options.framesFolder, "");

  std::ofstream(base / "file") << "x";
  fs::create_directories(base / "locked");
  fs::permissions(base / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // Root can write into a folder without write permission, so the locked-folder case is only
  // checked for other users.
  const bool asRoot = access((base / "locked").c_str(), W_OK) == 0;  // root writes anywhere
  // A regular file, a path below a regular file and the empty path are each refused with the same
  // message.
  for (const fs::path& folder : {base / "file", base / "file" / "sub", fs::path("")}) {
    const RCommandLine r = Parse({"--frames=" + folder.string(), "g"});
    EXPECT_EQ(r.action, CommandLineAction::UsageError) << folder;
    EXPECT_EQ(r.error, "cannot write frames into the folder '" + folder.string() + "'");
  }
  if (!asRoot) {
    EXPECT_EQ(Parse({"--frames", (base / "locked").string(), "g"}).action, CommandLineAction::UsageError);
  }
  fs::permissions(base / "locked", fs::perms::owner_all);
  fs::remove_all(base);
}

// The recording's file is not made while parsing; its folder must exist and the path be no folder.
TEST(CommandLine, TheRecordingGoesIntoAFileThatCanBeWritten) {
  const fs::path base = fs::path(::testing::TempDir()) / "runner_options_record";
  fs::remove_all(base);
  fs::create_directories(base);
  const RCommandLine ok = Parse({"--record", (base / "s.txt").string(), "g"});
  ASSERT_EQ(ok.action, CommandLineAction::Run) << ok.error;
  EXPECT_EQ(ok.options.recordFile, (base / "s.txt").string());
  // Parsing checks the record path but leaves the file to be created later.
  EXPECT_FALSE(fs::exists(base / "s.txt"));
  EXPECT_EQ(Parse({"g"}).options.recordFile, "");
  // The folder itself, a file in a missing folder and the empty path are each refused.
  for (const fs::path& where : {base, base / "missing" / "s.txt", fs::path("")}) {
    const RCommandLine r = Parse({"--record=" + where.string(), "g"});
    EXPECT_EQ(r.action, CommandLineAction::UsageError) << where;
    EXPECT_EQ(r.error, "cannot write the session into '" + where.string() + "'");
  }
  fs::remove_all(base);
}

TEST(CommandLine, HelpAndVersionWinOverWhatFollows) {
  // "--help" ends parsing before the unknown "--bogus" can cause a usage error; "--version"
  // likewise wins over the game argument that follows it.
  EXPECT_EQ(Parse({"--help", "--bogus"}).action, CommandLineAction::Help);
  EXPECT_EQ(Parse({"-h", "g"}).action, CommandLineAction::Help);
  EXPECT_EQ(Parse({"--headless", "--version", "g"}).action, CommandLineAction::Version);
  EXPECT_NE(UsageText().find("runner [options] GAME [game arguments...]"), std::string::npos);
}

TEST(CommandLine, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--bogus", "g"}, "unknown option '--bogus'"},
      {{"--audio", "/no/such/folder/a.wav", "g"}, "cannot write the sound into '/no/such/folder/a.wav'"},
      {{"-x", "g"}, "unknown option '-x'"},
      {{"--steps"}, "option '--steps' needs a value"},
      {{"--steps", "-1", "g"}, "--steps needs a whole number of 0 or more, not '-1'"},
      {{"--steps=12x", "g"}, "--steps needs a whole number of 0 or more, not '12x'"},
      {{"--steps", "99999999999999999999", "g"}, "--steps needs a whole number of 0 or more, not '99999999999999999999'"},
      {{"--seed", "1e3", "g"}, "--seed needs a whole number, not '1e3'"},
      {{"--seed="}, "--seed needs a whole number, not ''"},
      {{"--input", "/no/such/input", "g"}, "cannot read the input file '/no/such/input'"},
      {{"--input", "/", "g"}, "cannot read the input file '/'"},
      {{"--headless=yes", "g"}, "option '--headless' takes no value"},
  };
  for (const auto& c : cases) {
    const RCommandLine r = Parse(c.args);
    EXPECT_EQ(r.action, CommandLineAction::UsageError) << c.error;
    EXPECT_EQ(r.error, c.error);
  }
}

}  // namespace
