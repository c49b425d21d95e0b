#include "resources/Object_Class.h"

#include "resources/Object_Main.h"
#include "script/Event_Name.h"
#include "startup/Support_Stream.h"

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

}  // namespace

bool CObject::ReadObject(CStream& stream) {
  Clear();
  const int32_t version = stream.ReadInteger();
  if (version != kObjectVersion400 && version != kObjectVersion430) return false;
  spriteIndex = stream.ReadInteger();
  solid = stream.ReadBoolean();
  visible = stream.ReadBoolean();
  depth = stream.ReadInteger();
  persistent = stream.ReadBoolean();
  parentIndex = stream.ReadInteger();
  maskIndex = stream.ReadInteger();
  const int32_t lastType = version == kObjectVersion400 ? kEventDraw : stream.ReadInteger();
  if (lastType >= kEventTypeCount) return false;
  for (int32_t type = 0; type <= lastType; ++type) {
    for (int32_t number = stream.ReadInteger(); number >= 0; number = stream.ReadInteger()) {
      CEvent* event = EventAt(type, number);
      if (event == nullptr || !event->ReadEvent(stream)) return false;
    }
  }
  return true;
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
