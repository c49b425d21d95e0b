/*
 * Compiles an action's code and arguments once, then runs the compiled action for a self and an
 * other instance. Compiling turns variable and code actions into code text and makes each argument
 * either a constant value or compiled code. Running evaluates those arguments, then either calls a
 * script or built-in function with them or runs the code with them in the script argument slots.
 */
#include "resources/Event_Action.h"

#include <array>
#include <string>

#include "resources/Action_Class.h"
#include "resources/Script_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Function.h"
#include "script/Event_Name.h"
#include "script/Script_Host.h"

namespace {

// Shows a compile error of the action with the event heading; it ends the game.
bool CompileFailed(const std::string& heading) {
  ShowRuntimeError(heading + "\r" + RecordedCodeError(), true);
  ClearCodeErrorPending();
  return false;
}

// Resolves argument i to a constant or to compiled code. Text of the undecided kind counts as an
// expression only when it starts with a quote: 'abc' is compiled, while abc is kept as the string
// "abc".
bool CompileArgument(CAction& action, int32_t i) {
  int32_t& kind = action.argumentKinds[i];
  std::string& text = action.argumentTexts[i];
  if (kind == kArgumentStringOrExpression)
    kind = !text.empty() && (text[0] == '\'' || text[0] == '"') ? kArgumentExpression : kArgumentString;
  if (kind == kArgumentString || kind == kArgumentStringAlso) {
    action.argumentValues[i] = RValue(text);
    kind = kArgumentConstant;
  } else {
    auto code = std::make_unique<CCode>(text, true);
    if (!code->Compile()) return CompileFailed("COMPILATION ERROR in argument " + std::to_string(i));
    // An expression that compiles to a constant, such as 2 + 3, is folded into the value and needs
    // no code at run time.
    if (code->kind() == CCode::kConstantExpression) {
      action.argumentValues[i] = code->constant();
      kind = kArgumentConstant;
    } else {
      action.argumentCodes[i] = std::move(code);
      kind = kArgumentExpression;
    }
  }
  return true;
}

// The value of argument i: its constant, or its expression run for self and other (a run-time error is
// shown there, and the argument keeps what the expression produced).
void EvaluateArgument(const CAction& action, int32_t i, CVariableOwner* self, CVariableOwner* other,
                      RValue& value) {
  if (action.argumentKinds[i] == kArgumentConstant || action.argumentCodes[i] == nullptr)
    value = action.argumentValues[i];
  else
    RunCode(self, other, *action.argumentCodes[i], value);
}

// The relative option as the function or code sees it through argument_relative.
bool RelativeFlag(const CAction& action) { return action.mayBeRelative && action.relative; }

void CallActionFunction(const CAction& action, CVariableOwner* self, CVariableOwner* other, RValue& result) {
  // The flag is set before the arguments are evaluated and stays set after the call.
  CurrentEventContext().argumentRelative = RelativeFlag(action);
  // Built-in functions may read past the count they were given, so the array has every slot.
  std::array<RValue, kMaxArguments> args;
  for (int32_t i = 0; i < action.argumentCount; ++i) EvaluateArgument(action, i, self, other, args[i]);
  const int id = action.functionId;
  // Ids from kScriptIdBase up name scripts, and a failed script call shows the recorded error. A
  // lower id with no built-in function runs nothing and leaves `result` untouched.
  if (id >= kScriptIdBase) {
    if (!ScriptHost().CallScript(id, self, other, action.argumentCount, args.data(), result))
      ShowRecordedError();
  } else if (BuiltinFunction function = BuiltinFunctionAt(id)) {
    function(self, other, action.argumentCount, result, args.data());
  }
}

void RunActionCode(const CAction& action, CVariableOwner* self, CVariableOwner* other, RValue& result) {
  REventContext& context = CurrentEventContext();
  const bool savedRelative = context.argumentRelative;
  std::array<RValue, kMaxActionArguments> savedArguments;
  const int32_t count = action.argumentCount;
  // The caller's argument slots and relative flag are saved and put back after the code runs. An
  // action run from inside other code therefore leaves that code's arguments as they were.
  for (int32_t i = 0; i < count; ++i) savedArguments[i] = ScriptArguments()[i];
  context.argumentRelative = RelativeFlag(action);
  for (int32_t i = 0; i < count; ++i) {
    RValue value;
    EvaluateArgument(action, i, self, other, value);
    ScriptArguments()[i] = std::move(value);
  }
  if (action.code) RunCode(self, other, *action.code, result);
  for (int32_t i = 0; i < count; ++i) ScriptArguments()[i] = std::move(savedArguments[i]);
  CurrentEventContext().argumentRelative = savedRelative;
}

// Runs the action and leaves what it gave in `result`; false when it runs nothing.
bool Perform(const CAction& action, CVariableOwner* self, CVariableOwner* other, RValue& result) {
  switch (action.executionType) {
    case kExecuteFunction:
      CallActionFunction(action, self, other, result);
      return true;
    case kExecuteCode:
      RunActionCode(action, self, other, result);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CompileAction(CAction& action) {
  if (action.kind == kActionVariable) {
    // A variable action becomes an assignment: texts "x" and "5" give "x += 5" when relative, else
    // "x = 5". With the count set to 0, its texts are not compiled again as arguments.
    action.codeText = action.argumentTexts[0] + (action.relative ? " += " : " = ") + action.argumentTexts[1];
    action.kind = kActionNormal;
    action.argumentCount = 0;
  } else if (action.kind == kActionCode) {
    action.codeText = action.argumentTexts[0];
    action.kind = kActionNormal;
    action.argumentCount = 0;
  }
  if (action.executionType == kExecuteCode) {
    action.code = std::make_unique<CCode>(action.codeText, false);
    if (!action.code->Compile()) {
      // The failed code is dropped, so the action holds no half-compiled code.
      action.code.reset();
      return CompileFailed("COMPILATION ERROR in code action");
    }
  }
  // The code text is freed only after it compiled. An argument failure below returns before the
  // argument texts are emptied.
  action.codeText.clear();
  action.codeText.shrink_to_fit();
  for (int32_t i = 0; i < action.argumentCount; ++i)
    if (!CompileArgument(action, i)) return false;
  for (std::string& text : action.argumentTexts) {
    text.clear();
    text.shrink_to_fit();
  }
  return true;
}

void ExecuteAction(const CAction& action, CVariableOwner* self, CVariableOwner* other) {
  RValue result;
  Perform(action, self, other, result);
}

bool AskAction(const CAction& action, CVariableOwner* self, CVariableOwner* other) {
  RValue result;
  if (!Perform(action, self, other, result)) return false;
  // A result that is not a real counts as no. For example, 0.7 answers true, or false when
  // negated, and a string answers false, or true when negated.
  const bool yes = result.IsReal() && result.real >= 0.5;
  return yes != action.negated;
}
