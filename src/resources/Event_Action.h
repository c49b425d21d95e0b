// Compiling an action once and running it for an instance.
#pragma once

class CAction;
class CVariableOwner;

// Turns variable and code actions into plain code actions, compiles the code and every argument that is not
// a plain string, and folds constant arguments into values; the texts are emptied. A compile error is shown
// as a fatal error of the running event context (which the caller sets to the action's event) with the
// heading "COMPILATION ERROR in code action" or "COMPILATION ERROR in argument " + index, and gives false.
bool CompileAction(CAction& action);
// Runs a compiled action once for self with other: the function call with its arguments, or the code with
// the arguments in argument0, argument1, ...
void ExecuteAction(const CAction& action, CVariableOwner* self, CVariableOwner* other);
// Runs a compiled question once and gives its answer: the result read as a real is at least 0.5, inverted
// when the action says so. An action that runs nothing answers false.
bool AskAction(const CAction& action, CVariableOwner* self, CVariableOwner* other);
