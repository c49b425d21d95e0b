/*
 * Keeps the built-in variable table and the global variable state, and routes each read and write
 * by id. Ids from kUserVariableIdBase up are user variables in an owner's CVariableList, and lower
 * ids index the built-in table. That table's entries start as bare names and get their getter and
 * setter later through DefineBuiltinVariables. Global state is saved as version 700 and loaded by
 * first reading it aside into an RGlobalState, then installing it. Owner-code access asks the
 * script host which instances to read or write.
 */
#include "script/Variable_Main.h"

#include <vector>

#include "platform/Platform.h"
#include "script/Code_Main.h"
#include "script/Script_Host.h"
#include "script/Variable_BuiltIn.h"
#include "script/Variable_Class.h"
#include "base/Option_Main.h"
#include "base/Support_Check.h"
#include "base/Support_Reset.h"
#include "base/Support_Stream.h"

namespace {

struct BuiltinVariable {
  std::string name;
  BuiltinGetter getter;
  BuiltinSetter setter;
  // Given directly by RegisterBuiltinVariable, and derived from whether there is a setter in
  // DefineBuiltinVariables.
  bool writable;
};

// The language's names come first, from the table's first use, so that their ids are their positions whatever
// is added after them.
std::vector<BuiltinVariable>& BuiltinTable() {
  // Built on the first call, with null getters, so every language name holds its id before any
  // unit registers or defines a row.
  static std::vector<BuiltinVariable> table = [] {
    std::vector<BuiltinVariable> names;
    for (const char* name : BuiltinVariableNames()) names.push_back({name, nullptr, nullptr, false});
    return names;
  }();
  return table;
}

}  // namespace

void RegisterBuiltinVariable(std::string_view name, BuiltinGetter getter, BuiltinSetter setter, bool writable) {
  auto& table = BuiltinTable();
  // The 151 language names count towards the capacity of 500.
  if (table.size() >= kBuiltinVariableCapacity) {
    Platform().Dialogs().ShowMessage("INTERNAL ERROR: Adding too many variables");
    return;
  }
  // A name is cut to 64 characters, so a longer one is stored truncated and a lookup by its full
  // name will not find it.
  table.push_back({std::string(name.substr(0, 64)), getter, setter, writable});
}

void DefineBuiltinVariables(std::span<const RBuiltinVariableRow> rows) {
  for (const RBuiltinVariableRow& row : rows) {
    const int id = FindBuiltinVariable(row.name);
    // The name must already be in the table and must not yet have a getter, so each row is defined
    // only once.
    RUNNER_CHECK(id >= 0 && BuiltinTable()[id].getter == nullptr);
    BuiltinTable()[id] = {row.name, row.getter, row.setter, row.setter != nullptr};
  }
}

// A linear search that returns the first match, so a duplicate name appended later is never found.
int FindBuiltinVariable(std::string_view name) {
  const auto& table = BuiltinTable();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].name == name) return static_cast<int>(i);
  return -1;
}

int BuiltinVariableCount() { return static_cast<int>(BuiltinTable().size()); }

const std::string& BuiltinVariableName(int id) {
  // A static string, so the returned reference stays valid.
  static const std::string unknown = "<unknown built-in variable>";
  if (id < 0 || id >= BuiltinVariableCount()) return unknown;
  return BuiltinTable()[id].name;
}

namespace {

constexpr int32_t kGlobalStateVersion = 700;
// The initial marks cover user ids 100000 to 109999.
constexpr size_t kInitialGlobalVarMarks = 10000;
constexpr size_t kSpareGlobalVarMarks = 1000;

struct GlobalState {
  CVariableList variables;
  std::vector<bool> globalVarMarks = std::vector<bool>(kInitialGlobalVarMarks, false);
};

GlobalState& Globals() {
  static CRunnerState<GlobalState> state;
  return *state;
}

}  // namespace

bool UninitializedAsZero() { return GameSettings().UninitializedAsZero; }

bool GetInstanceVariable(CVariableOwner* instance, int id, int index, RValue& value) {
  if (id >= kUserVariableIdBase) return instance->locals.GetValue(id, index, value);
  // Negative ids, ids past the table and names that have no getter yet all fail.
  if (id < 0 || id >= BuiltinVariableCount()) return false;
  const BuiltinVariable& entry = BuiltinTable()[id];
  return entry.getter != nullptr && entry.getter(instance, index, value);
}

bool SetInstanceVariable(CVariableOwner* instance, int id, int index, const RValue& value) {
  if (id >= kUserVariableIdBase) {
    instance->locals.SetValue(id, index, value);
    return true;
  }
  if (id < 0 || id >= BuiltinVariableCount()) return false;
  const BuiltinVariable& entry = BuiltinTable()[id];
  // A write fails when the entry is read-only or has no setter.
  if (!entry.writable || entry.setter == nullptr) return false;
  return entry.setter(instance, index, value);
}

CVariableList& GlobalVariables() { return Globals().variables; }

bool GetGlobalVariable(int id, int index, RValue& value) { return Globals().variables.GetValue(id, index, value); }

void SetGlobalVariable(int id, int index, const RValue& value) { Globals().variables.SetValue(id, index, value); }

// For example, id 112000 gives slot 12000; with 10000 marks the vector grows to 13000, leaving
// spare room for nearby ids.
void DeclareGlobalVar(int id) {
  if (id < kUserVariableIdBase) return;
  auto& marks = Globals().globalVarMarks;
  size_t slot = static_cast<size_t>(id - kUserVariableIdBase);
  if (slot >= marks.size()) marks.resize(slot + kSpareGlobalVarMarks, false);
  marks[slot] = true;
  Globals().variables.Declare(id);
}

bool IsGlobalVar(int id) {
  const auto& marks = Globals().globalVarMarks;
  // An id past the marks reads as unmarked, and the vector is not grown.
  if (id < kUserVariableIdBase || static_cast<size_t>(id - kUserVariableIdBase) >= marks.size()) return false;
  return marks[id - kUserVariableIdBase];
}

void ResetGlobalVariables() {
  GlobalState& state = Globals();
  state.variables.Clear();
  state.globalVarMarks.assign(kInitialGlobalVarMarks, false);
}

void SaveGlobalVariables(CStream& stream) {
  const GlobalState& state = Globals();
  stream.WriteInteger(kGlobalStateVersion);
  state.variables.SaveToStream(stream);
  stream.WriteInteger(static_cast<int32_t>(state.globalVarMarks.size()));
  for (bool mark : state.globalVarMarks) stream.WriteBoolean(mark);
}

bool LoadGlobalVariables(CStream& stream) {
  RGlobalState state;
  // Reading into a fresh state means a failure part way through leaves the running game's globals
  // untouched.
  if (!ReadGlobalVariables(stream, state)) return false;
  InstallGlobalVariables(std::move(state));
  return true;
}

bool ReadGlobalVariables(CStream& stream, RGlobalState& state) {
  try {
    if (stream.ReadInteger() != kGlobalStateVersion) return false;
    if (!state.variables.LoadFromStream(stream)) return false;
    int32_t count = stream.ReadInteger();
    // Refused before reserving, so a damaged count cannot cause a huge allocation.
    if (count < 0 || static_cast<size_t>(count) > stream.Remaining() / 4) return false;  // a Boolean is 4 bytes
    state.globalVarMarks.clear();
    state.globalVarMarks.reserve(count);
    for (int32_t i = 0; i < count; ++i) state.globalVarMarks.push_back(stream.ReadBoolean());
  } catch (const CStreamError&) {
    return false;
  }
  return true;
}

void InstallGlobalVariables(RGlobalState state) {
  Globals().variables = std::move(state.variables);
  Globals().globalVarMarks = std::move(state.globalVarMarks);
}

bool GetVariableByOwner(int owner, int id, int index, RValue& value) {
  // A negative owner other than Owner::All fails before the host is asked.
  if (owner != Owner::All && owner < 0) return false;
  CVariableOwner* instance = ScriptHost().InstanceToRead(owner);
  return instance != nullptr && GetInstanceVariable(instance, id, index, value);
}

bool SetVariableByOwner(int owner, int id, int index, const RValue& value) {
  if (owner >= kInstanceIdBase) {
    CVariableOwner* instance = ScriptHost().InstanceToRead(owner);
    // A missing instance counts as a successful write.
    return instance == nullptr || SetInstanceVariable(instance, id, index, value);
  }
  if (owner != Owner::All && owner < 0) return false;
  bool result = true;
  ScriptHost().ForEachInstanceToWrite(
      owner, [&](CVariableOwner& instance) { result = SetInstanceVariable(&instance, id, index, value); });
  return result;
}
