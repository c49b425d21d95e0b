/*
 * Loads a script's scrambled text block through its record, turns it into plain text on request
 * with the current ScriptSeed, and compiles that text into new code.
 */
#include "resources/Script_Class.h"

#include "resources/Script_Main.h"
#include "base/Support_Sync.h"

void Sync(CSync& s, RScriptRecord& record) {
  SyncVersion(s, record.version, kScriptVersion);
  SyncCompressed(s, record.textBlock);
}

bool CScript::ReadScript(CStream& stream) {
  // Both are cleared first, so a failed read leaves no earlier text or code behind.
  textBlock_.clear();
  code_.reset();
  RScriptRecord record;
  if (!LoadRecord(stream, record)) return false;
  textBlock_ = std::move(record.textBlock);
  return true;
}

bool DescrambleScriptText(const std::vector<uint8_t>& block, int32_t seed, std::string& text) {
  // The scrambling works on a copy, so the stored block stays scrambled.
  CStream copy(block);
  copy.Descramble(seed, 0, 0);
  try {
    text = copy.ReadString();
  } catch (const CStreamError&) {
    return false;
  }
  // Bytes left over after the String make the block count as unreadable.
  return copy.Remaining() == 0;
}

std::string CScript::ScriptText() const {
  std::string text;
  if (!textBlock_.empty() && !DescrambleScriptText(textBlock_, ScriptSeed(), text)) text.clear();
  return text;
}

bool CScript::CompileScript() {
  code_ = std::make_unique<CCode>(ScriptText(), false);
  return code_->Compile();
}
