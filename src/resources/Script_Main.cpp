#include "resources/Script_Main.h"

#include <optional>

#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Function.h"
#include "runtime/Extension_Main.h"
#include "base/Support_Reset.h"

CResourceList<CScript>& Scripts() {
  static CRunnerState<CResourceList<CScript>> list("script");
  return *list;
}

namespace {

// The seed found in the game data; a new game starts from the fixed one.
struct RScriptSeed {
  int32_t seed = kScriptSeed;
};

int32_t& CurrentScriptSeed() {
  static CRunnerState<RScriptSeed> seed;
  return seed->seed;
}

// The text blocks that tell tables apart: an empty text reads the same under every table (0 maps to 0).
ScriptBlocks TellingBlocks() {
  ScriptBlocks blocks;
  const auto& list = Scripts();
  for (int32_t i = 0; i < list.Count(); ++i)
    if (const CScript* script = list.Get(i); script && !script->TextBlock().empty())
      blocks.push_back(&script->TextBlock());
  return blocks;
}

}  // namespace

int32_t ScriptSeed() { return CurrentScriptSeed(); }
void SetScriptSeed(int32_t seed) { CurrentScriptSeed() = seed; }

bool ChooseScriptSeed() {
  const std::optional<int32_t> seed = FindScriptSeed(TellingBlocks(), kScriptSeed);
  if (seed) SetScriptSeed(*seed);
  return seed.has_value();
}

bool ReadScriptSection(CStream& stream) {
  SetScriptSeed(kScriptSeed);
  if (!Scripts().ReadSlots(stream, [](CStream& s, CScript& script) { return script.ReadScript(s); }))
    return false;
  if (ChooseScriptSeed()) return true;
  Scripts().Clear();
  return false;
}

namespace {

bool FindScriptFunction(std::string_view name, int& index) {
  index = FindScript(name);
  return index >= 0;
}

}  // namespace

bool CallScriptOrExtension(int id, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result) {
  if (id >= kExtensionIdBase) return CallExtension(id - kExtensionIdBase, self, other, result, args, argc);
  return CallScript(id - kScriptIdBase, self, other, result, args, argc);
}

void InstallScriptCalls() {
  SetScriptNameLookup(FindScriptFunction);
  SetScriptCallHandler(CallScriptOrExtension);
}

bool CompileScripts() {
  for (int32_t i = 0; i < Scripts().Count(); ++i) {
    CScript* script = GetScript(i);
    if (script == nullptr || script->CompileScript()) continue;
    ShowError("COMPILATION ERROR in Script: " + ScriptName(i) + "\r" + RecordedCodeError(), true);
    ClearCodeErrorPending();
    return false;
  }
  return true;
}
