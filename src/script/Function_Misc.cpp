#include "script/Function_Misc.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>

#include "platform/Clipboard.h"
#include "platform/GamePath.h"
#include "platform/GameWindow_Desktop.h"
#include "platform/Platform.h"
#include "platform/WindowHandle.h"

#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Function.h"
#include "script/Function_External.h"
#include "script/Function_Variable.h"
#include "script/Script_Host.h"

namespace {

void ShowDebugMessageFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  ShowDebugMessage(StringArgument(args[0]));
}

// Compiles `text` afresh and runs it for the caller's self and other with the further arguments in argument0
// and up; the caller's arguments are back afterwards whatever happened. The code's result is the call's.
void ExecuteText(CVariableOwner* self, CVariableOwner* other, std::string_view text, const char* compileHeading,
                 int argc, RValue& result, RValue* args) {
  CScriptArgumentScope arguments(args + 1, argc - 1);
  CCode code(text, false);
  if (!code.Compile()) {
    ShowError(std::string(compileHeading) + "\r" + RecordedCodeError(), false);
    ClearCodeErrorPending();
    return;
  }
  RunCode(self, other, code, result);
}

void ExecuteStringFunction(CVariableOwner* self, CVariableOwner* other, int argc, RValue& result,
                           RValue* args) {
  if (argc < 1) return;
  ExecuteText(self, other, StringArgument(args[0]), "COMPILATION ERROR in string to be executed", argc, result, args);
}

// Every line of the text file, each followed by a carriage return; lines end at CR LF, LF or CR.
std::string FileLines(std::istream& in) {
  std::ostringstream raw;
  raw << in.rdbuf();
  const std::string bytes = raw.str();
  std::string text;
  text.reserve(bytes.size() + 1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    text += bytes[i] == '\n' ? '\r' : bytes[i];
  }
  if (!text.empty() && text.back() != '\r') text += '\r';
  return text;
}

void ExecuteFileFunction(CVariableOwner* self, CVariableOwner* other, int argc, RValue& result, RValue* args) {
  if (argc < 1) return;
  const std::string path = NativePath(StringArgument(args[0]));
  std::error_code error;
  std::ifstream in;
  if (std::filesystem::is_regular_file(path, error)) in.open(path, std::ios::binary);
  if (!in.is_open()) return ShowRuntimeError("Trying to execute non-existing file.");
  ExecuteText(self, other, FileLines(in), "COMPILATION ERROR in file to be executed", argc, result, args);
}

// The native handle of the game window; 0 for a headless window, which has none.
void WindowHandleFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  SDL_Window* window = DesktopSdlWindow(Platform().Window());
  result.SetReal(window != nullptr ? static_cast<double>(NativeWindowHandle(window)) : 0);
}

// Priorities -3 (idle) to 3 as niceness. The top is the highest ordinary priority, never a real-time class:
// a game must not be able to starve the system. Raising the priority needs a privilege or a nice limit;
// without it nothing changes, as on a system that does not grant it.
void SetProgramPriorityFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  static constexpr int kNiceness[] = {19, 10, 5, 0, -5, -10, -15};
  int64_t priority = IntegerArgument(args[0]);
  if (priority < -3 || priority > 3) priority = 0;
  setpriority(PRIO_PROCESS, 0, kNiceness[priority + 3]);
}

void ClipboardHasTextFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(ClipboardHasText() ? 1 : 0);
}

void ClipboardGetTextFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result = RValue(ClipboardText());
}

void ClipboardSetTextFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetClipboardText(StringArgument(args[0]));
}

constexpr FunctionDefinition kMiscFunctions[] = {
    {"window_handle", WindowHandleFunction, 0},
    {"set_program_priority", SetProgramPriorityFunction, 1},
    {"clipboard_has_text", ClipboardHasTextFunction, 0},
    {"clipboard_get_text", ClipboardGetTextFunction, 0},
    {"clipboard_set_text", ClipboardSetTextFunction, 1},
    {"execute_string", ExecuteStringFunction, -1},
    {"execute_file", ExecuteFileFunction, -1},
    {"show_debug_message", ShowDebugMessageFunction, 1},
};

}  // namespace

void RegisterMiscFunctions() {
  RegisterFunctions(kMiscFunctions);
  RegisterExternalFunctions();
  RegisterVariableFunctions();
}

void ShowDebugMessage(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      line += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      line += '\n';
    }
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  ScriptHost().DebugLine(text);
}
