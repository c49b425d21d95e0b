#include "resources/Library_Init.h"

#include "resources/Resource_List.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "startup/Support_Reset.h"

std::vector<std::string>& LibraryInitCode() {
  static CRunnerState<std::vector<std::string>> texts;
  return *texts;
}

bool ReadLibraryInitCode(CStream& stream) {
  std::vector<std::string>& texts = LibraryInitCode();
  texts.clear();
  const int32_t count = stream.ReadInteger();
  if (!CountFits(stream, count, 4)) return false;
  std::vector<std::string> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) read.push_back(stream.ReadString());
  texts = std::move(read);
  return true;
}

void RunLibraryInitCode() {
  for (const std::string& text : LibraryInitCode()) {
    if (text.empty()) continue;
    CCode code(text, false);
    if (!code.Compile()) {
      ShowError("COMPILATION ERROR in library initialization code\r" + RecordedCodeError(), true);
      ClearCodeErrorPending();
      continue;
    }
    CInstance temporary(0, 0);
    RValue result;
    RunCode(&temporary, &temporary, code, result);
  }
}
