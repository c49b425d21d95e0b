/*
 * Holds the constant table and the optional resource-name lookup. FindConstant tries the lookup
 * first, so a resource name hides a constant with the same name. The table is built on first use
 * from the language constants, and RegisterConstant adds to it or overwrites it.
 */
#include "script/Code_Constant.h"

#include <string>

#include "script/Code_NameMap.h"

namespace {

// Only the latest registration of a name can ever be found, so the table keeps just that one.
using ConstantTable = NameMap<RValue>;

ConstantTable MakeLanguageConstants() {
  ConstantTable table;
  const std::pair<const char*, double> constants[] = {{"self", -1},  {"other", -2}, {"all", -3},
                                                      {"noone", -4}, {"global", -5}, {"local", -7},
                                                      {"true", 1},   {"false", 0}};
  for (const auto& [name, value] : constants) table[name] = RValue(value);
  return table;
}

ConstantTable& Constants() {
  // A function-local static, so the language constants exist before the first find or
  // registration, whichever comes first.
  static ConstantTable table = MakeLanguageConstants();
  return table;
}

ResourceNameLookup& ResourceLookup() {
  // Null until SetResourceNameLookup runs; while it is null, only the table is searched.
  static ResourceNameLookup lookup = nullptr;
  return lookup;
}

}  // namespace

void SetResourceNameLookup(ResourceNameLookup lookup) { ResourceLookup() = lookup; }

bool FindConstant(std::string_view name, RValue& value) {
  int index = 0;
  if (ResourceLookup() != nullptr && ResourceLookup()(name, index)) {
    // A resource found at index 3 gives the real 3.0.
    value = RValue(static_cast<double>(index));
    return true;
  }
  const ConstantTable& table = Constants();
  auto found = table.find(name);
  if (found == table.end()) return false;
  value = found->second;
  return true;
}

void RegisterConstant(std::string_view name, const RValue& value) {
  ConstantTable& table = Constants();
  auto found = table.find(name);
  // An existing name gets its value replaced in place; a new name is inserted.
  if (found != table.end())
    found->second = value;
  else
    table.emplace(std::string(name), value);
}
