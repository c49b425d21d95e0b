// The executor: runs compiled code for a self and an other instance. Every step reports a status; run-time
// errors are recorded with the text position of the node that failed and unwind the whole run.
#pragma once

#include "script/Code_Main.h"
#include "script/Code_Nesting.h"
#include "script/RValue.h"

class CVariableOwner;

// Status codes of every statement and expression step.
namespace ExecStatus {
constexpr int Normal = 0;
constexpr int Error = -1;  // already recorded
constexpr int Exit = -2;   // exit or return
constexpr int Break = -3;
constexpr int Continue = -4;
}  // namespace ExecStatus

// Runs `code` and leaves its result in `result` (the value of the last assignment, call statement or return;
// the zero value when there was none). Records the error and returns false on failure.
bool ExecuteCode(CVariableOwner* self, CVariableOwner* other, const CCode& code, RValue& result);
// ExecuteCode; a failure is shown as a non-fatal run-time error with the event heading.
bool RunCode(CVariableOwner* self, CVariableOwner* other, const CCode& code, RValue& result);
// ExecuteCode; on failure the result becomes the string "ERROR" and nothing is shown.
bool EvaluateCode(CVariableOwner* self, CVariableOwner* other, const CCode& code, RValue& result);

// The fast paths: node forms that compute on reals without values (constants, locals, arguments, operators on
// them), assignments to locals and self variables through their slot or list position, and counting loops.
// Each shares its operator, comparison, loop and owner rules with the ordinary forms and falls back to them
// whenever it cannot compute, so results and errors are the same with them off. On by default; the switch is
// read when a code is first run, so it applies to codes run for the first time after it changed.
void SetExecutorFastPaths(bool on);
bool ExecutorFastPaths();
