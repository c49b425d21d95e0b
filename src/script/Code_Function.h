// The built-in function table and the lookup of function names across scripts, extension functions and
// built-in functions. Ids: 0 and up built-in, 100000 + index a script, 500000 + number an extension function.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "script/RValue.h"

constexpr int kScriptIdBase = 100000;
constexpr int kExtensionIdBase = 500000;
constexpr int kMaxArguments = 16;

// Appends a built-in function; an argument count of -1 means any number from 0 to 16.
void RegisterFunction(std::string_view name, BuiltinFunction implementation, int argumentCount);
// One row of a family's registration table, and the registration of a whole family in table order.
struct FunctionDefinition {
  const char* name;
  BuiltinFunction implementation;
  int argumentCount;
};
inline void RegisterFunctions(std::span<const FunctionDefinition> family) {
  for (const FunctionDefinition& f : family) RegisterFunction(f.name, f.implementation, f.argumentCount);
}
// Exact, case-sensitive: scripts first, then extension functions (both as the script host finds them), then
// built-in functions.
bool FindFunction(std::string_view name, int& id);
int FunctionArgumentCount(int id);
// The built-in function registered under exactly that name (scripts and extension functions are not searched,
// so a game cannot hide it), or nullptr.
BuiltinFunction FindBuiltinFunction(std::string_view name);
// The built-in function with that id, or nullptr.
BuiltinFunction BuiltinFunctionAt(int id);
const std::string& BuiltinFunctionName(int id);

// The script argument array, the current values of argument0 to argument15; every slot starts as the zero
// value.
std::array<RValue, kMaxArguments>& ScriptArguments();
// The same array for reading only. The executor reads argument0 to argument15 through it; writes go through
// ScriptArguments.
const std::array<RValue, kMaxArguments>& CurrentScriptArguments();

// Gives the code run while it lives an argument array of its own: the first `argc` (at most 16) slots hold
// `args`, the rest the real 0. The caller's array is back in place when it ends, whatever the code did.
struct RArgumentFrame;
class CScriptArgumentScope {
 public:
  CScriptArgumentScope(const RValue* args, int argc);
  ~CScriptArgumentScope();
  CScriptArgumentScope(const CScriptArgumentScope&) = delete;
  CScriptArgumentScope& operator=(const CScriptArgumentScope&) = delete;

 private:
  RArgumentFrame* caller_;  // the caller's array
};

// Whether a built-in function may build a string of `length` characters. When it may not, the run-time error
// "String too long." is shown and the result is "": every function that builds a string asks first.
bool TextFits(RValue& result, uint64_t length);

// Built-in functions read their arguments without checking the kind: a numeric argument takes the value's real
// part, a string argument its string part, and the part the kind does not select reads as 0 or "".
inline double RealArgument(const RValue& v) { return v.IsReal() ? v.real : 0.0; }
inline const std::string& StringArgument(const RValue& v) {
  static const std::string empty;
  return v.IsString() ? v.string : empty;
}
// An integer argument: the real part rounded, halves to even.
inline int64_t IntegerArgument(const RValue& v) { return RoundToInt64(RealArgument(v)); }
// An integer argument held to the range of a resource index or an id.
inline int32_t Int32Argument(const RValue& v) {
  return static_cast<int32_t>(std::clamp<int64_t>(IntegerArgument(v), INT32_MIN, INT32_MAX));
}
