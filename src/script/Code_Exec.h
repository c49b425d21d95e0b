// The executor: runs compiled code for a self and an other instance. Every step reports a status; run-time
// errors are recorded with the text position of the node that failed and unwind the whole run.
#pragma once

#include "script/Code_Main.h"
#include "script/Code_Nesting.h"
#include "script/RValue.h"

class CInstance;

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
bool ExecuteCode(CInstance* self, CInstance* other, const CCode& code, RValue& result);
// ExecuteCode; a failure is shown as a non-fatal run-time error with the event heading.
bool RunCode(CInstance* self, CInstance* other, const CCode& code, RValue& result);
// ExecuteCode; on failure the result becomes the string "ERROR" and nothing is shown.
bool EvaluateCode(CInstance* self, CInstance* other, const CCode& code, RValue& result);

// Calls of scripts and extension functions (ids from kScriptIdBase up) go through this handler, which the
// script table installs. It receives the `argc` evaluated arguments (the array holds no more than those) and
// reports failure (already recorded) by false.
using ScriptCallHandler = bool (*)(int id, CInstance* self, CInstance* other, int argc, RValue* args,
                                   RValue& result);
void SetScriptCallHandler(ScriptCallHandler handler);
