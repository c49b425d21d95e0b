// Named constants and the resolution of plain names to resources, as the compiler asks for them.
#pragma once

#include <string_view>

#include "script/RValue.h"

// Looks up a resource name (objects, sprites, sounds, backgrounds, paths, fonts, time lines, scripts, rooms, in
// that order) and gives its index.
using ResourceNameLookup = bool (*)(std::string_view name, int& index);
// Installed by the resource lists once they exist; until then no name is a resource.
void SetResourceNameLookup(ResourceNameLookup lookup);

// First a resource name (its index as a real), then the constant table, where a later registration hides an
// earlier one of the same name. The table starts with the language's own constants self, other, all, noone,
// global, local, true and false.
bool FindConstant(std::string_view name, RValue& value);
// Appends a constant to the table.
void RegisterConstant(std::string_view name, const RValue& value);
