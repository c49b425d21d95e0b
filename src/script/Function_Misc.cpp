#include "script/Function_Misc.h"

#include <cstdio>
#include <string>

#include "script/Code_Function.h"

namespace {

DebugLineHook& Hook() {
  static DebugLineHook hook = nullptr;
  return hook;
}

void ShowDebugMessageFunction(CInstance*, CInstance*, int, RValue&, RValue* args) {
  ShowDebugMessage(StringArgument(args[0]));
}

}  // namespace

void RegisterMiscFunctions() { RegisterFunction("show_debug_message", ShowDebugMessageFunction, 1); }

void SetDebugLineHook(DebugLineHook hook) { Hook() = hook; }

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
  if (Hook() != nullptr) Hook()(text);
}
