/*
 * Reads, compiles and clears an event's action list, and keeps two pieces of runner-wide state
 * beside it: a generation counter bumped on each change of object data, and a retirement store.
 * While any CActionListRun is alive, retired objects go into that store instead of being freed.
 * The last live run frees them when it ends.
 */
#include "resources/Event_Class.h"

#include "resources/Event_Action.h"
#include "script/Event_Name.h"
#include "base/Support_Reset.h"
#include "base/Support_Sync.h"

namespace {

// The event record with each action record passed to `syncAction`, which syncs it and may use it at once.
template <class SyncAction>
void SyncEvent(CSync& s, REventRecord& record, SyncAction syncAction) {
  SyncVersion(s, record.version, kEventVersion);
  SyncList(s, record.actions, syncAction, MinBytes<RActionRecord>(), INT32_MAX, record.actionCount);
}

uint64_t& Generation() {
  static uint64_t generation = 0;
  return generation;
}

}  // namespace

uint64_t ObjectDataGeneration() { return Generation(); }
void ObjectDataChanged() { ++Generation(); }

namespace {

struct RRetirement {
  int32_t runningLists = 0;
  std::vector<std::unique_ptr<CRetired>> retired;
};

RRetirement& Retirement() {
  static CRunnerState<RRetirement> state;
  return *state;
}

}  // namespace

void RetireHeld(std::unique_ptr<CRetired> retired) {
  // When no list runs, the holder is not stored and is freed as the parameter goes out of scope.
  if (Retirement().runningLists > 0) Retirement().retired.push_back(std::move(retired));
}

CActionListRun::CActionListRun() { ++Retirement().runningLists; }
CActionListRun::~CActionListRun() {
  RRetirement& state = Retirement();
  // Freeing what was retired can run no game code, so nothing is retired while the list is emptied.
  if (--state.runningLists == 0) state.retired.clear();
}

void CEvent::Clear() {
  // Each action is handed to Retire before the vector is emptied, so a list that is running keeps
  // its actions alive.
  for (auto& action : actions_) Retire(std::move(action));
  actions_.clear();
  ObjectDataChanged();
}

void Sync(CSync& s, REventRecord& record) {
  SyncEvent(s, record, [](CSync& s, RActionRecord& action) { Sync(s, action); });
}

bool CEvent::ReadEvent(CStream& stream) {
  CSync s = CSync::Loader(stream);
  REventRecord record;
  return ReadEvent(s, record);
}

bool CEvent::ReadEvent(CSync& s, REventRecord& record) {
  Clear();
  // Actions collect in a separate vector and replace the list only when the whole record has
  // loaded, so a failure leaves the event empty after Clear.
  std::vector<std::unique_ptr<CAction>> read;
  SyncEvent(s, record, [&read](CSync& s, RActionRecord& action) {
    Sync(s, action);
    if (s.Active()) read.push_back(CAction::FromRecord(std::move(action)));
  });
  if (s.Failed()) return false;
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
    // The index is set before compiling, so a compile error is reported against this action's
    // index.
    CurrentEventContext().action = i;
    if (!CompileAction(*actions_[i])) return false;
  }
  return true;
}

