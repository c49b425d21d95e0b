// Runs games end to end: a gamepack project given as JSON text is packed into a game file and played by the
// runner binary with --headless, its own temporary folder and working folder, and a time limit against
// hangs. Standard output, standard error and the exit status are kept for the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

struct GameRunResult {
  int status = -1;  // exit status; -1 when the runner did not exit normally (a crash or the time limit)
  std::string out, err;
};

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Packs the project (JSON text) into the test's folder as game.exe; the test fails on a packing error.
  std::filesystem::path Pack(const std::string& projectJson);
  // Runs the runner headless on the game with the extra options; the working folder is the test's folder.
  GameRunResult Run(const std::filesystem::path& game, const std::vector<std::string>& options);
  // Runs the runner as on a desktop (without --headless) whose video driver is `videoDriver`.
  GameRunResult RunOnDesktop(const std::filesystem::path& game, const std::vector<std::string>& options,
                             const std::string& videoDriver);
  // Pack and run in one.
  GameRunResult Play(const std::string& projectJson, const std::vector<std::string>& options);
  // Writes a text file into the test's folder and gives its path.
  std::filesystem::path WriteFile(const std::string& name, const std::string& text);

  std::filesystem::path dir_;

 private:
  GameRunResult Launch(const std::filesystem::path& game, std::vector<std::string> args,
                       const std::string& videoDriver);
};

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);
