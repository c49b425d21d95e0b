// What the program sets up once at start, before any game is read: the random generator and the language's
// tables (every built-in function family, the built-in variables, scripts and resource names in lookup).
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/Run_Script_Host.h"

// The runner's script host: the runtime's, with the extension functions of the game's packages.
class CRunnerScriptHost : public CRunScriptHost {
 public:
  bool FindExtensionFunction(std::string_view name, int& number) override;
  int ExtensionArgumentCount(int number) override;
  bool CallScript(int id, CVariableOwner* self, CVariableOwner* other, int argc, RValue* args,
                  RValue& result) override;
};

// Puts every piece of run-time state back to its start (ResetRunnerState), seeds the random generator (with
// `seed` when given, so that a run repeats exactly, else from the clock) and registers everything game code
// can name. The registrations happen once, however often it is called; the runner's script host is installed
// anew at every call.
void InitializeProgram(std::optional<int64_t> seed);
