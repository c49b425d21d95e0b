#include "resources/Action_Class.h"

#include <algorithm>

#include "platform/Platform.h"
#include "script/Code_Function.h"
#include "base/Support_Sync.h"

namespace {

// The function id of a function name; an unknown name of a function action is reported.
int32_t ResolveFunction(const std::string& name, int32_t executionType) {
  int id = -1;
  if (FindFunction(name, id)) return id;
  if (executionType == kExecuteFunction) Platform().Dialogs().ShowMessage("Failed to locate action function " + name);
  return -1;
}

}  // namespace

void Sync(CSync& s, RActionRecord& record) {
  SyncVersion(s, record.version, kActionVersion);
  for (int32_t* v : {&record.libraryId, &record.actionId, &record.kind}) Sync(s, *v);
  for (bool* v : {&record.mayBeRelative, &record.isQuestion, &record.hasTarget}) Sync(s, *v);
  Sync(s, record.executionType);
  Sync(s, record.functionName);
  Sync(s, record.codeText);
  SyncList(s, record.argumentKinds, [](CSync& s, int32_t& kind) { Sync(s, kind); }, 0, kMaxActionArguments,
           record.argumentCount);
  Sync(s, record.target);
  Sync(s, record.relative);
  // The texts repeat the argument count; one that differs stops the record before anything is made for it.
  int32_t textCount = record.secondArgumentCount.value_or(static_cast<int32_t>(record.argumentTexts.size()));
  Sync(s, textCount);
  s.Check(textCount == static_cast<int32_t>(record.argumentKinds.size()));
  if (s.Loading() && s.Active()) record.argumentTexts.resize(record.argumentKinds.size());
  for (std::string& text : record.argumentTexts) Sync(s, text);
  Sync(s, record.negated);
}

std::unique_ptr<CAction> CAction::FromRecord(RActionRecord&& record) {
  auto action = std::make_unique<CAction>();
  action->libraryId = record.libraryId;
  action->actionId = record.actionId;
  action->kind = record.kind;
  action->mayBeRelative = record.mayBeRelative;
  action->isQuestion = record.isQuestion;
  action->hasTarget = record.hasTarget;
  action->executionType = record.executionType;
  action->codeText = std::move(record.codeText);
  // A record that loaded has as many texts as kinds, and no more than the action has room for.
  const size_t count = std::min({record.argumentKinds.size(), record.argumentTexts.size(), size_t{kMaxActionArguments}});
  action->argumentCount = static_cast<int32_t>(count);
  for (size_t i = 0; i < count; ++i) {
    action->argumentKinds[i] = record.argumentKinds[i];
    action->argumentTexts[i] = std::move(record.argumentTexts[i]);
  }
  action->target = record.target;
  action->relative = record.relative;
  action->negated = record.negated;
  if (record.executionType == kExecuteFunction || !record.functionName.empty())
    action->functionId = ResolveFunction(record.functionName, record.executionType);
  return action;
}

std::unique_ptr<CAction> CAction::CreateCodeAction(std::string_view code) {
  auto action = std::make_unique<CAction>();
  action->kind = kActionCode;
  action->executionType = kExecuteCode;
  action->argumentTexts[0] = code;
  return action;
}
