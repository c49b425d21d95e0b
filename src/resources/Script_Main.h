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

class CInstance;
struct RValue;
// Calls the script (ids from 100000) or extension function (ids from 500000) with that function id, as
// compiled code calls them; false when the call failed, its error recorded.
bool CallScriptOrExtension(int id, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result);
// Compiles every script in index order; the first failure shows "COMPILATION ERROR in Script: " with the
// script's name and the compiler's message as a fatal error and stops the pass.
bool CompileScripts();

// Makes scripts callable: the function name lookup finds them and the executor calls them through CallScript.
void InstallScriptCalls();
