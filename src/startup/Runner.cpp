// Program entry of the runner: the command line, the choice of the game, the platform, then the run.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/InputScript.h"
#include "platform/LoadWindow.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"
#include "script/Code_Constant.h"
#include "startup/Runner_Form.h"
#include "startup/Runner_Init.h"
#include "startup/Runner_Load.h"
#include "startup/Runner_Options.h"

namespace {

// Dialogs and the loading window. Headless, nothing opens a window: messages go to standard error and the
// loading window shows nothing.
void InstallPlatform(const RRunnerOptions& options) {
  SetDialogs(MakeHeadlessDialogs());
  LoadForm().SetView(MakeHeadlessLoadWindowView());
  if (options.headless) return;
  // On a desktop, real message boxes and the loading window; where no video driver starts, the headless
  // loading view stays and the dialogs fall back to standard error by themselves.
  const std::string title = options.gamePath.empty() ? "runner" : std::filesystem::path(options.gamePath).stem().string();
  SetDialogs(MakeDesktopDialogs(title));
  if (auto view = MakeDesktopLoadWindowView()) LoadForm().SetView(std::move(view));
}

// Key names in an input script are the game language's key constants (vk_escape, vk_f5, ...).
std::optional<int> KeyConstant(std::string_view name) {
  RValue value;
  if (!FindConstant(name, value) || !value.IsReal()) return std::nullopt;
  return static_cast<int>(RoundToInt64(value.real));
}

// The clock, and where window messages and dialog answers come from. Headless, time is virtual; an input
// script's events arrive at the message processing points once their step has come.
bool InstallInput(const RRunnerOptions& options) {
  if (options.headless) SetClock(MakeVirtualClock());
  if (options.inputFile.empty()) return true;
  static InputScript script;
  static InputHandlers handlers;
  std::string error;
  if (!script.Load(options.inputFile, KeyConstant, error)) {
    std::fprintf(stderr, "runner: %s\n", error.c_str());
    return false;
  }
  SetMessagePump([] { script.Deliver(RunState().framesRun, handlers); });
  SetDialogAnswerSource([] { return script.NextAnswer(); });
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A runner with a game stored behind it plays that game, and all its arguments after the options are
  // the game's.
  const std::string own = OwnExecutablePath();
  const bool ownGame = !own.empty() && HasGameData(own);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const RCommandLine commandLine = ParseCommandLine(args, ownGame);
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
  if (ownGame) {
    options.gamePath = own;
  } else if (options.gamePath.empty() && options.headless) {
    // Without GAME the game file is asked for, which a headless run cannot do.
    std::fputs(UsageText().c_str(), stderr);
    return kExitUsage;
  }
  InitializeProgram(options.seed);
  if (!InstallInput(options)) return kExitUsage;
  InstallPlatform(options);
  return RunRunner(options);
}
