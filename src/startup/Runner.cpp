// Program entry of the runner: the command line, the choice of the game, the platform, then the run.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/DesktopVideo.h"
#include "platform/Platform.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Constant.h"
#include "startup/Runner_Form.h"
#include "startup/Runner_Init.h"
#include "startup/Runner_Load.h"
#include "startup/Runner_Options.h"
#include "platform/Signals.h"

namespace {

// An event due after the last step of a run of --steps N would never arrive: the script was meant for
// another run, so it is refused at its first such line.
bool ScriptFitsTheRun(const InputScript& script, const RRunnerOptions& options, std::string& error) {
  if (!options.steps) return true;
  const InputScript::Event* first = nullptr;
  for (const InputScript::Event& event : script.Events())
    if (event.step > *options.steps && (first == nullptr || event.line < first->line)) first = &event;
  if (first == nullptr) return true;
  error = options.inputFile + ": line " + std::to_string(first->line) + ": step " + std::to_string(first->step) +
          " is beyond the run of " + std::to_string(*options.steps) + " steps";
  return false;
}

// The platform of the run. Headless, nothing opens a window, time is virtual, messages go to standard error
// and the loading window shows nothing. An input script's events arrive at the message processing points
// once their step has come, and answer the dialogs. False when the script cannot be read.
bool InstallRunnerPlatform(const RRunnerOptions& options) {
  RPlatformSetup setup;
  if (!options.gamePath.empty()) setup.title = std::filesystem::path(options.gamePath).stem().string();
  setup.stepsDone = [] { return GameFlow().framesRun; };
  setup.drawing = true;
  setup.framesFolder = options.framesFolder;
  setup.cdDrive = options.headless ? CdDriveChoice::kNamed : CdDriveChoice::kMachine;
  if (!options.recordFile.empty()) {
    setup.recorder = InputRecorder::Create(options.recordFile, {});
    if (setup.recorder == nullptr) {
      std::fprintf(stderr, "runner: cannot write the session into '%s'\n", options.recordFile.c_str());
      return false;
    }
  }
  if (!options.audioFile.empty()) {
    setup.audioFile = WavFile::Create(options.audioFile, AudioOutput::kSampleRate);
    if (setup.audioFile == nullptr) {
      std::fprintf(stderr, "runner: cannot write the sound into '%s'\n", options.audioFile.c_str());
      return false;
    }
  }
  if (!options.inputFile.empty()) {
    setup.script = std::make_unique<InputScript>();
    std::string error;
    if (!setup.script->Load(options.inputFile, FindKeyConstant, error) ||
        !ScriptFitsTheRun(*setup.script, options, error)) {
      std::fprintf(stderr, "runner: %s\n", error.c_str());
      return false;
    }
  }
  InstallPlatform(options.headless ? MakeHeadlessPlatform(std::move(setup)) : MakeDesktopPlatform(std::move(setup)));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  WatchEndSignals();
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
  // A desktop run without a display would play where nobody sees it, or wait for ever on a file dialog.
  if (!options.headless && !StartDesktopVideo()) {
    std::fprintf(stderr, "runner: no display (%s): run with --headless\n", SDL_GetError());
    return kExitStartupFailed;
  }
  InitializeProgram(options.seed);
  KeepMemoryReserve();
  if (!InstallRunnerPlatform(options)) return kExitUsage;
  return RunRunner(options);
}
