#include "script/Variable_Main.h"

#include <vector>

#include "platform/Dialogs.h"

namespace {

struct BuiltinVariable {
  std::string name;
  BuiltinGetter getter;
  BuiltinSetter setter;
  bool writable;
};

std::vector<BuiltinVariable>& BuiltinTable() {
  static std::vector<BuiltinVariable> table;
  return table;
}

}  // namespace

void RegisterBuiltinVariable(std::string_view name, BuiltinGetter getter, BuiltinSetter setter, bool writable) {
  auto& table = BuiltinTable();
  if (table.size() >= kBuiltinVariableCapacity) {
    CurrentDialogs().ShowMessage("INTERNAL ERROR: Adding too many variables");
    return;
  }
  table.push_back({std::string(name.substr(0, 64)), getter, setter, writable});
}

int FindBuiltinVariable(std::string_view name) {
  const auto& table = BuiltinTable();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].name == name) return static_cast<int>(i);
  return -1;
}

int BuiltinVariableCount() { return static_cast<int>(BuiltinTable().size()); }

const std::string& BuiltinVariableName(int id) {
  static const std::string unknown = "<unknown built-in variable>";
  if (id < 0 || id >= BuiltinVariableCount()) return unknown;
  return BuiltinTable()[id].name;
}
