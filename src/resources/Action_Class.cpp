#include "resources/Action_Class.h"

#include "platform/Platform.h"
#include "script/Code_Function.h"
#include "startup/Support_Stream.h"

namespace {

bool ArgumentCountFits(int32_t count) { return count >= 0 && count <= kMaxActionArguments; }

// The function id of a function name; an unknown name of a function action is reported.
int32_t ResolveFunction(const std::string& name, int32_t executionType) {
  int id = -1;
  if (FindFunction(name, id)) return id;
  if (executionType == kExecuteFunction) Platform().Dialogs().ShowMessage("Failed to locate action function " + name);
  return -1;
}

}  // namespace

bool CAction::ReadAction(CStream& stream) {
  *this = CAction();
  if (stream.ReadInteger() != kActionVersion) return false;
  libraryId = stream.ReadInteger();
  actionId = stream.ReadInteger();
  kind = stream.ReadInteger();
  mayBeRelative = stream.ReadBoolean();
  isQuestion = stream.ReadBoolean();
  hasTarget = stream.ReadBoolean();
  executionType = stream.ReadInteger();
  const std::string functionName = stream.ReadString();
  codeText = stream.ReadString();
  argumentCount = stream.ReadInteger();
  if (!ArgumentCountFits(argumentCount)) return false;
  for (int32_t i = 0; i < argumentCount; ++i) argumentKinds[i] = stream.ReadInteger();
  target = stream.ReadInteger();
  relative = stream.ReadBoolean();
  if (stream.ReadInteger() != argumentCount) return false;
  for (int32_t i = 0; i < argumentCount; ++i) argumentTexts[i] = stream.ReadString();
  negated = stream.ReadBoolean();
  // Resolved last, so that a damaged record shows no message for a name read from it.
  if (executionType == kExecuteFunction || !functionName.empty())
    functionId = ResolveFunction(functionName, executionType);
  return true;
}

std::unique_ptr<CAction> CAction::CreateCodeAction(std::string_view code) {
  auto action = std::make_unique<CAction>();
  action->kind = kActionCode;
  action->executionType = kExecuteCode;
  action->argumentTexts[0] = code;
  return action;
}
