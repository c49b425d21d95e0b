#include "script/Variable_BuiltIn.h"

#include <string>

#include "script/Code_Function.h"
#include "script/Variable_Main.h"

namespace {

RValue& ArgumentSlot(int index) {
  return ScriptArguments()[index >= 0 && index < kMaxArguments ? index : 0];
}

bool GetArgument(CInstance*, int index, RValue& result) {
  result = ArgumentSlot(index);
  return true;
}

bool SetArgument(CInstance*, int index, const RValue& value) {
  ArgumentSlot(index) = value;
  return true;
}

// argumentN: one getter and setter per slot, the slot fixed at compile time.
template <int N>
bool GetArgumentN(CInstance*, int, RValue& result) {
  result = ScriptArguments()[N];
  return true;
}

template <int N>
bool SetArgumentN(CInstance*, int, const RValue& value) {
  ScriptArguments()[N] = value;
  return true;
}

template <int... N>
void RegisterArgumentSlots(std::integer_sequence<int, N...>) {
  (RegisterBuiltinVariable("argument" + std::to_string(N), GetArgumentN<N>, SetArgumentN<N>, true), ...);
}

}  // namespace

void RegisterBuiltinVariables() {
  RegisterBuiltinVariable("argument", GetArgument, SetArgument, true);
  RegisterArgumentSlots(std::make_integer_sequence<int, kMaxArguments>());
}
