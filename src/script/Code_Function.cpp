#include "script/Code_Function.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "script/Code_Error.h"
#include "script/Code_NameMap.h"
#include "script/Script_Host.h"
#include "base/Support_Reset.h"

namespace {

struct FunctionEntry {
  std::string name;
  BuiltinFunction implementation;
  int argumentCount;
};

std::vector<FunctionEntry>& Table() {
  static std::vector<FunctionEntry> table;
  return table;
}

// Name to the first table position with that name, so that lookups by the compiler need no scan.
NameMap<int>& FirstPositions() {
  static NameMap<int> positions;
  return positions;
}

}  // namespace

void RegisterFunction(std::string_view name, BuiltinFunction implementation, int argumentCount) {
  auto& table = Table();
  table.push_back({std::string(name.substr(0, 64)), implementation, argumentCount});
  FirstPositions().try_emplace(table.back().name, static_cast<int>(table.size()) - 1);
}

bool FindFunction(std::string_view name, int& id) {
  CScriptHost& host = ScriptHost();
  int index = 0;
  if (host.FindScript(name, index)) {
    id = kScriptIdBase + index;
    return true;
  }
  if (host.FindExtensionFunction(name, index)) {
    id = kExtensionIdBase + index;
    return true;
  }
  const auto& positions = FirstPositions();
  auto found = positions.find(name);
  if (found == positions.end()) return false;
  id = found->second;
  return true;
}

BuiltinFunction FindBuiltinFunction(std::string_view name) {
  const auto& positions = FirstPositions();
  auto found = positions.find(name);
  return found != positions.end() ? Table()[found->second].implementation : nullptr;
}

int FunctionArgumentCount(int id) {
  if (id >= kExtensionIdBase) return ScriptHost().ExtensionArgumentCount(id - kExtensionIdBase);
  if (id >= kScriptIdBase) return -1;
  if (id < 0 || id >= static_cast<int>(Table().size())) return -100;
  return Table()[id].argumentCount;
}

BuiltinFunction BuiltinFunctionAt(int id) {
  if (id < 0 || id >= static_cast<int>(Table().size())) return nullptr;
  return Table()[id].implementation;
}

const std::string& BuiltinFunctionName(int id) {
  static const std::string none;
  if (id < 0 || id >= static_cast<int>(Table().size())) return none;
  return Table()[id].name;
}

struct RArgumentFrame {
  std::array<RValue, kMaxArguments> slots;
  // Every slot from this one on holds the real 0, so a call clears only the slots below it. A call lowers it
  // to its argument count; ScriptArguments, which hands the array out for writing, raises it to the end.
  int cleanFrom = kMaxArguments;
};

namespace {

// The argument arrays of the script calls in progress, innermost last; slot 0 is the array outside any script.
// A call works in an array of its own, so the caller's array is left as it was without being copied; the
// arrays stay allocated for later calls of the same depth.
struct ArgumentFrames {
  std::vector<std::unique_ptr<RArgumentFrame>> frames;
  size_t depth = 0;
  RArgumentFrame* current;  // frames[depth]
  ArgumentFrames() : current(frames.emplace_back(std::make_unique<RArgumentFrame>()).get()) {}
};

ArgumentFrames& Frames() {
  static CRunnerState<ArgumentFrames> frames;
  return *frames;
}

}  // namespace

std::array<RValue, kMaxArguments>& ScriptArguments() {
  RArgumentFrame& frame = *Frames().current;
  frame.cleanFrom = kMaxArguments;
  return frame.slots;
}

const std::array<RValue, kMaxArguments>& CurrentScriptArguments() { return Frames().current->slots; }

CScriptArgumentScope::CScriptArgumentScope(const RValue* args, int argc) {
  ArgumentFrames& f = Frames();
  if (f.depth + 1 == f.frames.size()) f.frames.push_back(std::make_unique<RArgumentFrame>());
  RArgumentFrame& frame = *f.frames[f.depth + 1];
  argc = std::clamp(argc, 0, kMaxArguments);
  for (int i = 0; i < argc; ++i) CopyValue(frame.slots[i], args[i]);
  for (int i = argc; i < frame.cleanFrom; ++i) frame.slots[i].SetReal(0);
  frame.cleanFrom = argc;
  caller_ = f.current;
  f.current = &frame;
  ++f.depth;
}

CScriptArgumentScope::~CScriptArgumentScope() {
  ArgumentFrames& f = Frames();
  --f.depth;
  f.current = caller_;
}

bool TextFits(RValue& result, uint64_t length) {
  if (StringFits(length)) return true;
  ShowRuntimeError(kMessageStringTooLong);
  result = RValue(std::string());
  return false;
}
