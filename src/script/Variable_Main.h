// The built-in variable table, the global variable state and variable access by owner code.
#pragma once

#include <string>
#include <string_view>

#include "script/RValue.h"

class CInstance;

constexpr int kBuiltinVariableCapacity = 500;
constexpr int kUserVariableIdBase = 100000;

// A built-in variable's getter and setter receive the instance and the combined array index.
using BuiltinGetter = bool (*)(CInstance* instance, int index, RValue& result);
using BuiltinSetter = bool (*)(CInstance* instance, int index, const RValue& value);

// Appends an entry; with 500 entries already it shows "INTERNAL ERROR: Adding too many variables" and adds
// nothing.
void RegisterBuiltinVariable(std::string_view name, BuiltinGetter getter, BuiltinSetter setter, bool writable);
// Exact, case-sensitive, first entry first; -1 when there is none.
int FindBuiltinVariable(std::string_view name);
int BuiltinVariableCount();
// The name of built-in id `id`, or "<unknown built-in variable>".
const std::string& BuiltinVariableName(int id);
