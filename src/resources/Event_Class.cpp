#include "resources/Event_Class.h"

#include "resources/Event_Action.h"
#include "resources/Resource_List.h"
#include "script/Event_Name.h"
#include "startup/Support_Stream.h"

namespace {

// The smallest action record: fourteen Integers and Booleans and two empty Strings.
constexpr size_t kMinActionBytes = 16 * 4;

uint64_t& Generation() {
  static uint64_t generation = 0;
  return generation;
}

}  // namespace

uint64_t ObjectDataGeneration() { return Generation(); }
void ObjectDataChanged() { ++Generation(); }

bool CEvent::ReadEvent(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != kEventVersion) return false;
  const int32_t count = stream.ReadInteger();
  if (!CountFits(stream, count, kMinActionBytes)) return false;
  std::vector<std::unique_ptr<CAction>> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto action = std::make_unique<CAction>();
    if (!action->ReadAction(stream)) return false;
    read.push_back(std::move(action));
  }
  actions_ = std::move(read);
  ObjectDataChanged();
  return true;
}

CAction* CEvent::ActionAt(int32_t index) const {
  return index >= 0 && index < Count() ? actions_[index].get() : nullptr;
}

void CEvent::AddCodeAction(std::string_view code) {
  actions_.push_back(CAction::CreateCodeAction(code));
  ObjectDataChanged();
}

bool CEvent::CompileEvent() {
  for (int32_t i = 0; i < Count(); ++i) {
    CurrentEventContext().action = i;
    if (!CompileAction(*actions_[i])) return false;
  }
  return true;
}

