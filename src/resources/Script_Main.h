// The script list: every script of the game by index (function id 100000 + index), the seed its texts are
// scrambled with, and the scripts' place in function calls and name lookup.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/Resource_List.h"
#include "resources/Script_Class.h"
#include "resources/Script_Seed.h"

// The seed script texts are scrambled with in the games we write. A game scrambled with another seed is
// still read: the seed's table is recovered from the texts themselves (ChooseScriptSeed).
constexpr int32_t kScriptSeed = 11131;

CResourceList<CScript>& Scripts();

// The seed ScriptText uses: kScriptSeed until a game's scripts call for another one.
int32_t ScriptSeed();
void SetScriptSeed(int32_t seed);

// Reads the scripts section's list of slots, then chooses the seed of its texts. False when a record is
// damaged or no single seed fits the texts; the list is then empty.
bool ReadScriptSection(CStream& stream);

// Chooses the seed of the texts: kScriptSeed when every text reads as plain text under it, else the table
// under which the texts read best as game code (FindScriptSeed). False when no table reads them or the texts
// cannot tell the best readings apart.
bool ChooseScriptSeed();

inline bool ScriptExists(int32_t index) { return Scripts().Exists(index); }
inline CScript* GetScript(int32_t index) { return Scripts().Get(index); }
inline std::string ScriptName(int32_t index) { return Scripts().Name(index); }
inline int32_t FindScript(std::string_view name) { return Scripts().Find(name); }

class CVariableOwner;
struct RValue;
// Runs script `index` for self and other with `argc` arguments, which fill the first argument slots while the
// later ones read 0; the caller's arguments are back in place afterwards, whatever happened. On failure the
// recorded message gets "In script NAME:" and a carriage return in front, so that nested failures read as a
// chain from the outermost script, the result is the string "ERROR" and the call fails: the calling code
// must stop with the error, not go on with that result. Fails also for an index naming no compiled script.
bool CallScript(int index, CVariableOwner* self, CVariableOwner* other, RValue& result, const RValue* args,
                int argc);

// Compiles every script in index order; the first failure shows "COMPILATION ERROR in Script: " with the
// script's name and the compiler's message as a fatal error and stops the pass.
bool CompileScripts();
