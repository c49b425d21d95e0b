#include "script/Function_Variable.h"

#include "script/Variable_Class.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Code_Variable.h"
#include "script/Variable_Main.h"

namespace {

// The combined array index of `first` and, for two indices, `second`; false after the message when an index
// does not round to 0 .. 31999.
bool ArrayIndex(const RValue* first, const RValue* second, int& index) {
  index = 0;
  for (const RValue* part : {first, second}) {
    if (part == nullptr) continue;
    const int64_t i = IntegerArgument(*part);
    if (i < 0 || i >= kArrayDimension) {
      ShowRuntimeError("Array index >= 32000");
      return false;
    }
    index = index * kArrayDimension + static_cast<int>(i);
  }
  return true;
}

// Where a named variable lives: the global state, or the running instance (none outside an instance).
enum class Scope { Global, Local };

template <Scope S>
void Get(CVariableOwner* self, const RValue& name, int index, RValue& result) {
  const int id = FindVariableId(StringArgument(name));
  const bool found = S == Scope::Global ? GetGlobalVariable(id, index, result)
                                        : self != nullptr && GetInstanceVariable(self, id, index, result);
  if (!found) result = RValue();
}

// A read-only built-in variable, or one whose setter refuses the value, stays as it was.
template <Scope S>
void Set(CVariableOwner* self, const RValue& name, int index, const RValue& value) {
  const int id = FindVariableId(StringArgument(name));
  if (S == Scope::Global) SetGlobalVariable(id, index, value);
  else if (self != nullptr) SetInstanceVariable(self, id, index, value);
}

void GlobalExists(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int id = FindVariableId(StringArgument(args[0]));
  RValue value;
  const bool exists = UninitializedAsZero() ||
                      (id >= kUserVariableIdBase ? GlobalVariables().Find(id) >= 0 : GetGlobalVariable(id, 0, value));
  result.SetReal(exists ? 1 : 0);
}

// Built-in names belong to every instance.
void LocalExists(CVariableOwner* self, CVariableOwner*, int, RValue& result, RValue* args) {
  const int id = FindVariableId(StringArgument(args[0]));
  const bool exists = id < kUserVariableIdBase || (self != nullptr && self->locals.Find(id) >= 0);
  result.SetReal(exists ? 1 : 0);
}

// The get and set forms for no index, one index and two indices: the indices follow the name, the value
// comes last.
template <Scope S, int Indices>
void GetFunction(CVariableOwner* self, CVariableOwner*, int, RValue& result, RValue* args) {
  int index = 0;
  if (ArrayIndex(Indices > 0 ? &args[1] : nullptr, Indices > 1 ? &args[2] : nullptr, index))
    Get<S>(self, args[0], index, result);
}

template <Scope S, int Indices>
void SetFunction(CVariableOwner* self, CVariableOwner*, int, RValue&, RValue* args) {
  int index = 0;
  if (ArrayIndex(Indices > 0 ? &args[1] : nullptr, Indices > 1 ? &args[2] : nullptr, index))
    Set<S>(self, args[0], index, args[1 + Indices]);
}

constexpr FunctionDefinition kVariableFunctions[] = {
    {"variable_global_exists", GlobalExists, 1},
    {"variable_local_exists", LocalExists, 1},
    {"variable_global_get", GetFunction<Scope::Global, 0>, 1},
    {"variable_global_array_get", GetFunction<Scope::Global, 1>, 2},
    {"variable_global_array2_get", GetFunction<Scope::Global, 2>, 3},
    {"variable_local_get", GetFunction<Scope::Local, 0>, 1},
    {"variable_local_array_get", GetFunction<Scope::Local, 1>, 2},
    {"variable_local_array2_get", GetFunction<Scope::Local, 2>, 3},
    {"variable_global_set", SetFunction<Scope::Global, 0>, 2},
    {"variable_global_array_set", SetFunction<Scope::Global, 1>, 3},
    {"variable_global_array2_set", SetFunction<Scope::Global, 2>, 4},
    {"variable_local_set", SetFunction<Scope::Local, 0>, 2},
    {"variable_local_array_set", SetFunction<Scope::Local, 1>, 3},
    {"variable_local_array2_set", SetFunction<Scope::Local, 2>, 4},
};

}  // namespace

void RegisterVariableFunctions() { RegisterFunctions(kVariableFunctions); }
