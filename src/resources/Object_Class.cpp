#include "resources/Object_Class.h"

#include "resources/Object_Main.h"
#include "script/Event_Name.h"
#include "base/Support_Sync.h"

namespace {

bool EventTypeValid(int32_t type) { return type >= 0 && type < kEventTypeCount; }

// Walks the parent chain of `object` (not the object itself) while the parent names an existing object,
// until `visit` answers true. A chain that loops is walked at most once round: no chain of existing objects
// is longer than the object list.
template <class Visit>
bool AnyAncestor(const CObject& object, Visit visit) {
  int32_t steps = ObjectCount();
  for (int32_t p = object.parentIndex; steps-- > 0 && ObjectExists(p); p = GetObject(p)->parentIndex)
    if (visit(p)) return true;
  return false;
}

// The events of one type, each its number and event record, then -1. Loading appends each event to the
// record's list and hands it to `syncEvent` at once; saving writes the listed events of the type.
template <class SyncEvent>
void SyncEventsOfType(CSync& s, RObjectRecord& record, int32_t type, SyncEvent syncEvent) {
  if (s.Loading()) {
    for (;;) {
      int32_t number = -1;
      Sync(s, number);
      if (!s.Active() || number < 0) return;
      s.Check(number < kEventNumberLimit);
      if (!s.Active()) return;
      syncEvent(s, record.events.emplace_back(RObjectEventRecord{type, number, {}}));
    }
  }
  for (RObjectEventRecord& event : record.events) {
    if (event.type != type) continue;
    Sync(s, event.number);
    syncEvent(s, event);
  }
  int32_t end = -1;
  Sync(s, end);
}

template <class SyncEvent>
void SyncObject(CSync& s, RObjectRecord& record, SyncEvent syncEvent) {
  Sync(s, record.version);
  s.Check(record.version == kObjectVersion400 || record.version == kObjectVersion430);
  Sync(s, record.sprite);
  Sync(s, record.solid);
  Sync(s, record.visible);
  Sync(s, record.depth);
  Sync(s, record.persistent);
  Sync(s, record.parent);
  Sync(s, record.mask);
  if (record.version != kObjectVersion400) Sync(s, record.lastEventType);
  const int32_t lastType = record.LastEventType();
  s.Check(lastType < kEventTypeCount);
  for (int32_t type = 0; type <= lastType && s.Active(); ++type) SyncEventsOfType(s, record, type, syncEvent);
}

}  // namespace

void Sync(CSync& s, RObjectRecord& record) {
  SyncObject(s, record, [](CSync& s, RObjectEventRecord& event) { Sync(s, event.event); });
}

bool CObject::ReadObject(CStream& stream) {
  Clear();
  CSync s = CSync::Loader(stream);
  RObjectRecord record;
  SyncObject(s, record, [this](CSync& s, RObjectEventRecord& read) {
    if (CEvent* event = EventAt(read.type, read.number)) {
      event->ReadEvent(s, read.event);
    } else {
      s.Fail();
    }
  });
  // The record's defaults are the object's, so a record that stopped early leaves the rest as cleared.
  spriteIndex = record.sprite;
  solid = record.solid;
  visible = record.visible;
  depth = record.depth;
  persistent = record.persistent;
  parentIndex = record.parent;
  maskIndex = record.mask;
  return !s.Failed();
}

CEvent* CObject::EventAt(int32_t type, int32_t number) {
  if (!EventTypeValid(type) || number < 0 || number >= kEventNumberLimit) return nullptr;
  std::unique_ptr<CEvent>& event = events_[type][number];
  if (!event) event = std::make_unique<CEvent>();
  // The caller may fill the event.
  ObjectDataChanged();
  return event.get();
}

CEvent* CObject::DefinedEvent(int32_t type, int32_t number) const {
  if (!EventTypeValid(type)) return nullptr;
  const auto it = events_[type].find(number);
  return it != events_[type].end() && it->second->Count() > 0 ? it->second.get() : nullptr;
}

int32_t CObject::EventCount(int32_t type) const {
  if (!EventTypeValid(type) || events_[type].empty()) return 0;
  return events_[type].rbegin()->first + 1;
}

bool CObject::HasOwnEventOfType(int32_t type) const {
  if (!EventTypeValid(type)) return false;
  for (const auto& [number, event] : events_[type])
    if (event->Count() > 0) return true;
  return false;
}

bool CObject::HasEventOfType(int32_t type) const {
  return HasOwnEventOfType(type) || AnyAncestor(*this, [type](int32_t p) { return GetObject(p)->HasOwnEventOfType(type); });
}

bool CObject::HasAncestor(int32_t object) const {
  return AnyAncestor(*this, [object](int32_t p) { return p == object; });
}

bool CObject::CompileObject() {
  REventContext& context = CurrentEventContext();
  for (int32_t type = 0; type < kEventTypeCount; ++type) {
    for (const auto& [number, event] : events_[type]) {
      context.type = type;
      context.number = number;
      if (!event->CompileEvent()) return false;
    }
  }
  return true;
}
