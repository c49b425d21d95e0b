// Scripts for tests, made as the loader makes them: a scripts section written by gamepack's record writer
// and read by the section reader.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GamePack_Scripts.h"
#include "resources/Script_Main.h"
#include "base/Support_Stream.h"

// (name, text) per script; nothing for an empty slot.
using ScriptSlots = std::vector<std::optional<std::pair<std::string, std::string>>>;

inline CStream ScriptSection(const ScriptSlots& scripts, int32_t seed = kScriptSeed) {
  std::vector<gamepack::Slot<gamepack::ScriptRecord>> slots;
  for (const auto& s : scripts) {
    if (s)
      slots.emplace_back(std::in_place, s->first, gamepack::ScriptRecord{.seed = seed, .text = s->second});
    else
      slots.emplace_back();
  }
  CStream section;
  gamepack::WriteSlotList(section, slots, gamepack::WriteScriptRecord);
  section.SetPosition(0);
  return section;
}

// Reads the scripts and compiles them; false when reading or a compilation fails.
inline bool LoadScripts(const ScriptSlots& scripts, int32_t seed = kScriptSeed) {
  CStream section = ScriptSection(scripts, seed);
  if (!ReadScriptSection(section)) return false;
  for (int32_t i = 0; i < Scripts().Count(); ++i)
    if (CScript* script = GetScript(i); script && !script->CompileScript()) return false;
  return true;
}
