// The external function family: game code defines functions of native libraries, calls and frees them. In
// secure mode every one of them refuses.
#include "script/Function_External.h"

#include "script/Script_Host.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Support_DLL.h"

namespace {

// Types and the calling convention count as string and stdcall only when they round to exactly 1.
bool IsOne(const RValue& value) { return IntegerArgument(value) == 1; }
// Any value other than 1 selects a real, so 0, 2 and -1 all give ExternalType::Real.
ExternalType TypeArgument(const RValue& value) { return IsOne(value) ? ExternalType::String : ExternalType::Real; }

// Shows the secure-mode error and returns true only in secure mode; each caller then returns at
// once and leaves its result as it was.
bool Refused() {
  if (!ScriptHost().SecureMode()) return false;
  ShowRuntimeError("In secure mode you cannot use DLLs");
  return true;
}

// args[0] names the library and args[1] the function. The id from DefineExternal is stored even
// when it is negative, so game code still receives that value after the error message.
void Define(const RValue* args, const RExternalSignature& signature, RValue& result) {
  const int id = DefineExternal(StringArgument(args[0]), StringArgument(args[1]), signature);
  if (id < 0) ShowRuntimeError("Error defining an external function.");
  result.SetReal(id);
}

// The arguments are dll, name, calling convention, result type, argument count, then one type for
// each argument; a count of 2 needs exactly 7 arguments.
void ExternalDefine(CVariableOwner*, CVariableOwner*, int argc, RValue& result, RValue* args) {
  if (Refused()) return;
  constexpr char kWrongNumber[] = "Wrong number of arguments to external_define()";
  if (argc < 5) return ShowRuntimeError(kWrongNumber);
  const int64_t count = IntegerArgument(args[4]);
  if (count < 0 || count > kMaxExternalArguments) return ShowRuntimeError("DLL functions can have at most 16 arguments");
  // The count's range is checked before the total, so a negative or oversized count reports the
  // limit rather than a wrong number of arguments.
  if (argc != 5 + count) return ShowRuntimeError(kWrongNumber);
  RExternalSignature signature;
  signature.stdcall = IsOne(args[2]);
  signature.result = TypeArgument(args[3]);
  signature.argumentCount = static_cast<int>(count);
  for (int i = 0; i < signature.argumentCount; ++i) signature.arguments[i] = TypeArgument(args[5 + i]);
  if (!ValidExternalSignature(signature))
    return ShowRuntimeError("DLL functions with more than 4 arguments cannot have string arguments");
  Define(args, signature, result);
}

// external_define0 to 4: dll, name, the argument types, the result type; cdecl.
template <int N>
void ExternalDefineTyped(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  if (Refused()) return;
  RExternalSignature signature;
  signature.argumentCount = N;
  // For N of 2, the types sit in args[2] and args[3] and the result type in args[4], matching the
  // registered count of 5.
  for (int i = 0; i < N; ++i) signature.arguments[i] = TypeArgument(args[2 + i]);
  signature.result = TypeArgument(args[2 + N]);
  Define(args, signature, result);
}

// external_define5 to 8: dll, name, the result type; cdecl, every argument real.
template <int N>
void ExternalDefineReals(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  if (Refused()) return;
  RExternalSignature signature;
  signature.argumentCount = N;
  // Only the result type is read; the registered count of 3 leaves no slot for argument types.
  signature.result = TypeArgument(args[2]);
  Define(args, signature, result);
}

void ExternalCall(CVariableOwner*, CVariableOwner*, int argc, RValue& result, RValue* args) {
  // With no argument at all, nothing is called and the result is left untouched.
  if (Refused() || argc < 1) return;
  // args[0] is the id a define call returned; the remaining argc - 1 values are passed on as one
  // span, in call order.
  CallExternal(Int32Argument(args[0]), std::span<const RValue>(args + 1, static_cast<size_t>(argc - 1)), result);
}

void ExternalFree(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (Refused()) return;
  FreeExternal(StringArgument(args[0]));
}

// Each entry gives the script name, the handler and the argument count, where -1 means any count;
// every external_callN shares ExternalCall and is registered with N + 1 arguments, the id plus N
// values.
constexpr FunctionDefinition kExternalFunctions[] = {
    {"external_define", ExternalDefine, -1},
    {"external_call", ExternalCall, -1},
    {"external_free", ExternalFree, 1},
    {"external_define0", ExternalDefineTyped<0>, 3},
    {"external_call0", ExternalCall, 1},
    {"external_define1", ExternalDefineTyped<1>, 4},
    {"external_call1", ExternalCall, 2},
    {"external_define2", ExternalDefineTyped<2>, 5},
    {"external_call2", ExternalCall, 3},
    {"external_define3", ExternalDefineTyped<3>, 6},
    {"external_call3", ExternalCall, 4},
    {"external_define4", ExternalDefineTyped<4>, 7},
    {"external_call4", ExternalCall, 5},
    {"external_define5", ExternalDefineReals<5>, 3},
    {"external_call5", ExternalCall, 6},
    {"external_define6", ExternalDefineReals<6>, 3},
    {"external_call6", ExternalCall, 7},
    {"external_define7", ExternalDefineReals<7>, 3},
    {"external_call7", ExternalCall, 8},
    {"external_define8", ExternalDefineReals<8>, 3},
    {"external_call8", ExternalCall, 9},
};

}  // namespace

void RegisterExternalFunctions() { RegisterFunctions(kExternalFunctions); }
