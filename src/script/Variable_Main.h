// The built-in variable table, the global variable state and variable access by owner code.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/RValue.h"
#include "script/Variable_Class.h"

constexpr int kBuiltinVariableCapacity = 500;
constexpr int kUserVariableIdBase = 100000;

// A built-in variable's getter and setter receive the owner the code runs for and the combined array index.
using BuiltinGetter = bool (*)(CVariableOwner* owner, int index, RValue& result);
using BuiltinSetter = bool (*)(CVariableOwner* owner, int index, const RValue& value);

// Appends an entry; with 500 entries already it shows "INTERNAL ERROR: Adding too many variables" and adds
// nothing.
void RegisterBuiltinVariable(std::string_view name, BuiltinGetter getter, BuiltinSetter setter, bool writable);
// One built-in variable as its owner describes it: the getter and setter of a name the table already holds.
struct RBuiltinVariableRow {
  const char* name;
  BuiltinGetter getter;
  BuiltinSetter setter;  // nullptr for a read-only variable
};
// Gives each row's getter and setter to the entry of its name, which keeps its id. Every name must be in
// the table and be defined once.
void DefineBuiltinVariables(std::span<const RBuiltinVariableRow> rows);
// Exact, case-sensitive, first entry first; -1 when there is none.
int FindBuiltinVariable(std::string_view name);
int BuiltinVariableCount();
// The name of built-in id `id`, or "<unknown built-in variable>".
const std::string& BuiltinVariableName(int id);

class CStream;
class CVariableList;

// Whether reading a variable that was never set gives the real 0 instead of failing (the game setting
// UninitializedAsZero).
bool UninitializedAsZero();

// Variables of one owner: user ids (kUserVariableIdBase and up) in its own list, built-in ids through the
// table's getter and setter. A set of a read-only built-in, or one its setter refuses, fails.
bool GetInstanceVariable(CVariableOwner* instance, int id, int index, RValue& value);
bool SetInstanceVariable(CVariableOwner* instance, int id, int index, const RValue& value);

// The global variable list and the globalvar marks.
CVariableList& GlobalVariables();
bool GetGlobalVariable(int id, int index, RValue& value);
void SetGlobalVariable(int id, int index, const RValue& value);
// Marks a user id as declared with globalvar and declares it in the global list; built-in ids are ignored.
void DeclareGlobalVar(int id);
bool IsGlobalVar(int id);
// A new empty global list and 10000 unset globalvar marks.
void ResetGlobalVariables();
// The global state record: Integer 700, the global list's record, the number of marks and one Boolean each.
void SaveGlobalVariables(CStream& stream);
// Reads a global state record; a record of another version or a damaged one changes nothing (false).
bool LoadGlobalVariables(CStream& stream);
// A global state read aside, so that a saved game is installed only once all of it has been read.
struct RGlobalState {
  CVariableList variables;
  std::vector<bool> globalVarMarks;
};
// Reads a global state record into `state`, leaving the running game's alone; false as for loading.
bool ReadGlobalVariables(CStream& stream, RGlobalState& state);
void InstallGlobalVariables(RGlobalState state);

// Access through the owner codes that name instances of the room, which the script host finds (the executor
// itself handles self, other, noone, global, local and the unprefixed name; the codes are in Code_Main.h).
// Reading through owner `all` (the first live instance), an object index (the first live instance of the
// object's family) or an instance id (that instance when it is live); any other owner fails.
bool GetVariableByOwner(int owner, int id, int index, RValue& value);
// Writing through owner `all` or an object index writes every live instance of the selection and gives the
// result of the last write (true when there was none); through an instance id writes that instance and
// succeeds also when it is missing or destroyed; any other owner fails.
bool SetVariableByOwner(int owner, int id, int index, const RValue& value);
