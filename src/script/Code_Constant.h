// Named constants and the resolution of plain names to resources, as the compiler asks for them.
#pragma once

#include <optional>
#include <string_view>

#include "script/RValue.h"

// First a resource name of the script host (its index as a real), then the constant table, where a later
// registration hides an earlier one of the same name. The table starts with the 288 built-in constants (self,
// other, ..., the colours, keys, events, cursors, particle and effect kinds).
bool FindConstant(std::string_view name, RValue& value);
// A constant that names a key (vk_escape, vk_f5, ...) as a whole number, or nothing: how input scripts name keys.
std::optional<int> FindKeyConstant(std::string_view name);
// Appends a constant to the table.
void RegisterConstant(std::string_view name, const RValue& value);

// A user-defined constant: the name is trimmed of spaces and control characters and must be a plain name;
// the value text is compiled as an expression (resource names and earlier constants allowed) and evaluated
// once. A bad name or value shows its message box and gives false.
bool DefineConstant(std::string_view nameText, std::string_view valueText);
// DefineConstant for every constant of the game settings, in order; stops at the first failure.
bool DefineGameConstants();
