/*
 * Holds the library initialization code texts read from the game data and runs them once. Each
 * text is compiled on its own and run for a temporary instance.
 */
#include "resources/Library_Init.h"

#include <memory>

#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Script_Host.h"
#include "script/Variable_Class.h"
#include "base/Support_Reset.h"
#include "base/Support_Sync.h"

std::vector<std::string>& LibraryInitCode() {
  static CRunnerState<std::vector<std::string>> texts;
  return *texts;
}

bool ReadLibraryInitCode(CStream& stream) {
  std::vector<std::string>& texts = LibraryInitCode();
  // Cleared first, so a failed LoadList leaves no texts rather than older ones.
  texts.clear();
  std::vector<std::string> read;
  if (!LoadList(stream, read)) return false;
  texts = std::move(read);
  return true;
}

void RunLibraryInitCode() {
  for (const std::string& text : LibraryInitCode()) {
    if (text.empty()) continue;
    CCode code(text, false);
    if (!code.Compile()) {
      ShowError("COMPILATION ERROR in library initialization code\r" + RecordedCodeError(), true);
      // Clearing the pending error lets the next text compile and report on its own.
      ClearCodeErrorPending();
      continue;
    }
    // A new temporary instance for each text, freed at the end of that iteration.
    const std::unique_ptr<CVariableOwner> temporary = ScriptHost().TemporaryInstance(0);
    RValue result;
    RunCode(temporary.get(), temporary.get(), code, result);
  }
}
