// Script records: the text as a String, scrambled with the scripts' seed, in a compressed block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GamePack_Slots.h"
#include "resources/Script_Main.h"

namespace gamepack {

class ObjectReader;

struct ScriptRecord {
  int32_t version = CScript::kVersion;
  int32_t seed = kScriptSeed;  // the seed the text is scrambled with
  std::string text;
};

void WriteScriptRecord(CStream& stream, const ScriptRecord& record);
// The project's "scripts" list (each with a "text", or a "file" beside the project holding it) and its
// "scriptSeed", which every script's text is scrambled with (kScriptSeed when absent).
void ReadScripts(ObjectReader& project, std::vector<Slot<ScriptRecord>>& scripts);

}  // namespace gamepack
