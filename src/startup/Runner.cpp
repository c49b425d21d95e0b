// Program entry of the runner: the command line, the choice of the game, the platform, then the run.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/LoadWindow.h"
#include "startup/Runner_Form.h"
#include "startup/Runner_Load.h"
#include "startup/Runner_Options.h"

namespace {

// Dialogs and the loading window. Headless, nothing opens a window: messages go to standard error.
void InstallPlatform(const RRunnerOptions& options) {
  if (options.headless) {
    SetDialogs(MakeHeadlessDialogs());
    LoadForm().SetView(MakeHeadlessLoadWindowView());
    return;
  }
  // Desktop: the desktop dialogs and loading window view are installed here. Until the desktop platform is
  // part of the build, a desktop run shows its messages and its loading window as a headless run does.
  SetDialogs(MakeHeadlessDialogs());
  LoadForm().SetView(MakeHeadlessLoadWindowView());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const RCommandLine commandLine = ParseCommandLine(args);
  switch (commandLine.action) {
    case CommandLineAction::Help:
      std::fputs(UsageText().c_str(), stdout);
      return kExitNormal;
    case CommandLineAction::Version:
      std::printf("runner %s\n", RUNNER_VERSION);
      return kExitNormal;
    case CommandLineAction::UsageError:
      std::fprintf(stderr, "runner: %s\nTry 'runner --help' for more information.\n", commandLine.error.c_str());
      return kExitUsage;
    case CommandLineAction::Run:
      break;
  }

  RRunnerOptions& options = RunnerOptions();
  options = commandLine.options;
  if (options.gamePath.empty()) {
    // A runner with a game stored behind it plays that game; otherwise the game file is asked for, which a
    // headless run cannot do.
    const std::string own = OwnExecutablePath();
    if (!own.empty() && HasGameData(own)) {
      options.gamePath = own;
    } else if (options.headless) {
      std::fputs(UsageText().c_str(), stderr);
      return kExitUsage;
    }
  }
  InstallPlatform(options);
  return RunRunner(options);
}
