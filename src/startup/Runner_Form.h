// The runner's life from program start to program end: the temporary folder is made, the game is loaded
// and run, and at the end the temporary folder is removed, whatever way the run ends.
#pragma once

#include <string>

struct RRunnerOptions;

// Runs the game of `options` (its dialogs and loading window already installed) and returns the exit status.
int RunRunner(const RRunnerOptions& options);

// The path of the running executable (empty when it cannot be found).
std::string OwnExecutablePath();
