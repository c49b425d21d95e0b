// Scripts and time lines.
#include <algorithm>

#include "resources/Script_Main.h"
#include "resources/TimeLine_Main.h"
#include "resources/Function_Resource.h"
#include "runtime/Function_Resource.h"
#include "script/Code_Error.h"
#include "script/Event_Name.h"
#include "script/Script_Host.h"

using namespace resource_args;

namespace {

using Args = RValue*;

// At most this many arguments reach the script after its index.
constexpr int kMaxScriptArguments = 15;

// Gives an empty string, with no error, when the index names no script.
void GetText(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  const CScript* script = GetScript(Int(args, 0));
  result = RValue(script != nullptr ? script->ScriptText() : std::string());
}

// Runs the script named by the first argument and passes on the arguments after it, capped at
// kMaxScriptArguments. A missing script or a failed call shows an error and gives 0.
void Execute(CVariableOwner* self, CVariableOwner* other, int argc, RValue& result, Args args) {
  const int32_t index = Int(args, 0);
  if (!ScriptExists(index)) {
    ShowRuntimeError("Trying to execute non-existing script.");
    result.SetReal(0);
    return;
  }
  // argc - 1 leaves out the index. For example, argc 20 passes 15 arguments and argc 1 passes
  // none; the clamp at 0 keeps an empty call from giving a negative count.
  const int count = std::clamp(argc - 1, 0, kMaxScriptArguments);
  // The host knows scripts by their index plus kScriptIdBase. On a false return the result is
  // forced to 0, replacing whatever the script left there.
  if (!ScriptHost().CallScript(kScriptIdBase + index, self, other, count, args + 1, result)) {
    ShowRecordedError();
    result.SetReal(0);
  }
}

void TimeLineAdd(CVariableOwner*, CVariableOwner*, int, RValue& result, Args) { result.SetReal(NewTimeLineSlot()); }

constexpr char kDeleteMissing[] = "Trying to delete non-existing timeline.";

// A missing time line is ignored without an error.
void MomentClear(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  if (CTimeLine* line = GetTimeLine(Int(args, 0))) line->DeleteMoment(Int(args, 1));
}

// Adds the third argument as code to the event that AddMoment returns for the step. It then
// compiles that action with the time line's index and step; a missing time line is ignored.
void MomentAdd(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  const int32_t index = Int(args, 0), step = Int(args, 1);
  CTimeLine* line = GetTimeLine(index);
  if (line == nullptr) return;
  CEvent& event = line->AddMoment(step);
  event.AddCodeAction(StringArgument(args[2]));
  CompileAddedAction(event, index, kTimeLineEventType, step);
}

// script_execute has count -1, and its own argc decides how many arguments go on to the script.
constexpr FunctionDefinition kScriptFunctions[] = {
    {"script_get_text", GetText, 1},
    {"script_execute", Execute, -1},
    {"timeline_add", TimeLineAdd, 0},
    {"timeline_delete", DeleteOrReport<DeleteTimeLine, kDeleteMissing>, 1},
    {"timeline_moment_clear", MomentClear, 2},
    {"timeline_moment_add", MomentAdd, 3},
};

}  // namespace

void RegisterScriptFunctions() {
  RegisterNames<CScript, Scripts>("script");
  RegisterNames<CTimeLine, TimeLines>("timeline");
  RegisterFunctions(kScriptFunctions);
}
