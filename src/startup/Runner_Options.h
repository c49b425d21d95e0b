// The runner's command line: runner [options] GAME [game arguments...]
// The options belong to the runner and are never shown to the game; everything after GAME is the game's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Option_Main.h"

// Exit statuses of the runner.
constexpr int kExitNormal = 0;         // the game ended normally
constexpr int kExitStartupFailed = 1;  // start-up failed; its message was shown
constexpr int kExitUsage = 2;          // the command line was wrong
constexpr int kExitFatal = 3;          // the game was aborted by a fatal error while running

enum class CommandLineAction { Run, Help, Version, UsageError };

struct RCommandLine {
  CommandLineAction action = CommandLineAction::Run;
  RRunnerOptions options;
  std::string error;  // for UsageError
};

// Parses the arguments after the program name. A runner that carries its own game (`ownGame`) takes no
// GAME: its first argument that is not an option is already the game's.
RCommandLine ParseCommandLine(std::span<const std::string> args, bool ownGame = false);
std::string UsageText();

