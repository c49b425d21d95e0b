// The name table of user variables: the compiler gives every variable name an id once, and run-time messages
// turn ids back into names.
#pragma once

#include <string>
#include <string_view>

// A built-in variable's position in the built-in table; otherwise the user id (100000 + position in the name
// table) of `name`, which is appended when it is new. Names are case-sensitive.
int FindVariableId(std::string_view name);
// The built-in name for ids below 100000 ("<unknown built-in variable>" when out of range), else the user name
// ("<unknown variable>" when out of range).
const std::string& VariableName(int id);
// The number of user variable names met so far.
int VariableNameCount();
