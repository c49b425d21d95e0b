/*
 * Gives variable names stable integer ids. Built-in names keep their built-in ids, and each new
 * user name is appended to one table for the whole process. Its position in that table, offset by
 * kUserVariableIdBase, is its id.
 */
#include "script/Code_Variable.h"

#include <vector>

#include "script/Code_NameMap.h"
#include "script/Variable_Main.h"

namespace {

struct NameTable {
  std::vector<std::string> names;
  NameMap<int> ids;
};

NameTable& Names() {
  static NameTable table;
  return table;
}

}  // namespace

int FindVariableId(std::string_view name) {
  int builtin = FindBuiltinVariable(name);
  if (builtin >= 0) return builtin;
  NameTable& table = Names();
  auto found = table.ids.find(name);
  if (found != table.ids.end()) return found->second;
  // The first new name gets kUserVariableIdBase + 0 and the next gets + 1. A name seen again is
  // found in ids above and keeps its id.
  int id = kUserVariableIdBase + static_cast<int>(table.names.size());
  table.names.emplace_back(name);
  table.ids.emplace(table.names.back(), id);
  return id;
}

const std::string& VariableName(int id) {
  if (id < kUserVariableIdBase) return BuiltinVariableName(id);
  static const std::string unknown = "<unknown variable>";
  const NameTable& table = Names();
  size_t position = static_cast<size_t>(id - kUserVariableIdBase);
  return position < table.names.size() ? table.names[position] : unknown;
}

int VariableNameCount() { return static_cast<int>(Names().names.size()); }
