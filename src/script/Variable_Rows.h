// The declarative rows of the built-in variable table. Each unit that owns state game code reads as built-in
// variables (the instance, the room, the window, the game) describes its variables as rows and defines them
// in the one table, whose names and ids Variable_BuiltIn.cpp fixes.
#pragma once

#include <span>
#include <string>
#include <type_traits>

#include "script/RValue.h"
#include "script/Variable_Main.h"

namespace builtin_rows {

// A row takes the part of a value that its own kind needs, whatever the value's kind: a string counts as
// the real 0 and a real as the empty string.
inline double RealPart(const RValue& value) { return value.IsReal() ? value.real : 0.0; }
inline std::string StringPart(const RValue& value) { return value.IsString() ? value.string : std::string(); }

// A boolean row is true when the rounded value is above 0.5, so 0.5 itself (rounding to 0) is false.
inline bool BooleanPart(const RValue& value) { return RoundToInt64(RealPart(value)) > 0; }

// State to value: reals and integers as reals, booleans as 1 or 0, strings as strings.
inline void Put(RValue& result, double field) { result.SetReal(field); }
inline void Put(RValue& result, int32_t field) { result.SetReal(field); }
inline void Put(RValue& result, bool field) { result.SetReal(field ? 1.0 : 0.0); }
inline void Put(RValue& result, const std::string& field) {
  result.kind = ValueKind::String;
  result.string = field;
}

// Value to state: integers are rounded.
inline void Store(double& field, const RValue& value) { field = RealPart(value); }
inline void Store(int32_t& field, const RValue& value) { field = RoundToInt32(RealPart(value)); }
inline void Store(bool& field, const RValue& value) { field = BooleanPart(value); }
inline void Store(std::string& field, const RValue& value) { field = StringPart(value); }

// An indexed row with `count` entries reads and writes entry 0 for any index outside them; a row without an
// index has one entry.
inline int InRange(int index, int count) { return index >= 0 && index < count ? index : 0; }

// A row that is one field of a record. `Record(owner, index)` gives where the row's state lives, given the
// running owner and the row's index already brought into range, or nullptr when the state does not exist (no
// instance, no current room); missing state reads as the field type's zero and ignores writes.
template <auto Record, auto Field, int Count = 1>
bool GetField(CVariableOwner* owner, int index, RValue& result) {
  auto* record = Record(owner, InRange(index, Count));
  using Type = std::remove_cvref_t<decltype(record->*Field)>;
  Put(result, record != nullptr ? record->*Field : Type{});
  return true;
}

template <auto Record, auto Field, int Count = 1>
bool SetField(CVariableOwner* owner, int index, const RValue& value) {
  if (auto* record = Record(owner, InRange(index, Count))) Store(record->*Field, value);
  return true;
}

template <auto Record, auto Field, int Count = 1>
constexpr RBuiltinVariableRow Plain(const char* name) {
  return {name, GetField<Record, Field, Count>, SetField<Record, Field, Count>};
}

template <auto Record, auto Field, int Count = 1>
constexpr RBuiltinVariableRow ReadOnly(const char* name) {
  return {name, GetField<Record, Field, Count>, nullptr};
}

}  // namespace builtin_rows
