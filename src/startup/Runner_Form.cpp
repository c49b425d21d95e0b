#include "startup/Runner_Form.h"

#include <cstdlib>
#include <filesystem>
#include <new>

#include "runtime/Function_File.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "startup/Runner_Load.h"
#include "startup/Runner_Options.h"
#include "base/Support_File.h"
#include "platform/Platform.h"

namespace {

// Removes the temporary folder when the run is left, by return or by exception. The same removal is
// registered with atexit for a program that ends through exit() from deeper down.
struct TempDirRemoval {
  ~TempDirRemoval() { RemoveTempDir(); }
};

}  // namespace

std::string OwnExecutablePath() {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

int RunRunner(const RRunnerOptions& options) {
  if (!CreateTempDir()) Platform().Dialogs().ShowMessage(kTempDirFailedMessage);
  static const bool removalRegistered = std::atexit(RemoveTempDir) == 0;
  (void)removalRegistered;
  TempDirRemoval removal;
  LoadedGame().secureMode = options.secure || ReadSecureMode(Platform().Registry());
  try {
    switch (LoadAndRunGame(options.gamePath)) {
      case GameOutcome::Ended:
        // A game ended by an error (fatal, or aborted by the player) ran until the main loop saw the request.
        return GameAbortedByError() ? kExitFatal : kExitNormal;
      case GameOutcome::Cancelled:
        return kExitNormal;
      case GameOutcome::StartupFailed:
        return kExitStartupFailed;
    }
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
  } catch (...) {
    ShowUnexpectedError();
  }
  return kExitFatal;
}
