/*
 * Keeps the script list and its scramble seed as run state. ReadScriptSection loads the slots,
 * then derives the seed from the non-empty text blocks. CompileScripts has to run before
 * CallScript, which refuses scripts without compiled code.
 */
#include "resources/Script_Main.h"

#include <optional>

#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Function.h"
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
  // Starting from kScriptSeed means that when reading fails, ScriptText uses the fixed seed and
  // not a previous game's seed.
  SetScriptSeed(kScriptSeed);
  if (!Scripts().ReadSlots(stream, [](CStream& s, CScript& script) { return script.ReadScript(s); }))
    return false;
  if (ChooseScriptSeed()) return true;
  // When no seed fits, the list is emptied so that no script is kept whose text cannot be read.
  Scripts().Clear();
  return false;
}

bool CallScript(int index, CVariableOwner* self, CVariableOwner* other, RValue& result, const RValue* args,
                int argc) {
  const CScript* script = GetScript(index);
  if (script == nullptr || script->Code() == nullptr || !script->Code()->compiled()) return false;
  bool ok;
  {
    // The scope ends at the brace, which restores the caller's arguments even when EvaluateCode
    // fails and before the message is built.
    CScriptArgumentScope arguments(args, argc);
    ok = EvaluateCode(self, other, *script->Code(), result);
  }
  // Nested failures chain: an error "x" in script b called from script a ends as "In script a:\rIn
  // script b:\rx".
  if (!ok) SetRecordedCodeError("In script " + ScriptName(index) + ":\r" + RecordedCodeError());
  return ok;
}

bool CompileScripts() {
  for (int32_t i = 0; i < Scripts().Count(); ++i) {
    CScript* script = GetScript(i);
    // Empty slots are passed over as if they had compiled.
    if (script == nullptr || script->CompileScript()) continue;
    ShowError("COMPILATION ERROR in Script: " + ScriptName(i) + "\r" + RecordedCodeError(), true);
    ClearCodeErrorPending();
    return false;
  }
  return true;
}
