// CObject: the template of instances (sprite, mask, depth, flags, parent) with its events, each a list of
// actions, kept by event type and event number.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "resources/Event_Class.h"
#include "resources/Event_Numbers.h"

class CStream;
class CSync;

constexpr int32_t kObjectVersion400 = 400;  // event types 0 to 8 only
constexpr int32_t kObjectVersion430 = 430;  // the last event type is stored

struct RObjectEventRecord {
  int32_t type = 0;
  int32_t number = 0;
  REventRecord event;
};

// The object record as the game data stores it: the properties, then for each event type up to the last
// one the events of that type (each its number and event record) ended by -1.
struct RObjectRecord {
  int32_t version = kObjectVersion430;
  int32_t sprite = -1;
  bool solid = false;
  bool visible = true;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent = -1;
  int32_t mask = -1;
  // Stored by version 430 only; version 400 always ends with the draw events.
  int32_t lastEventType = kEventTypeCount - 1;
  // Written grouped by type, in list order within a type; loaded in stream order.
  std::vector<RObjectEventRecord> events;

  int32_t LastEventType() const { return version == kObjectVersion400 ? kEventDraw : lastEventType; }
};
// Loading fails for another version, a last event type beyond the table, an event number of
// kEventNumberLimit or more, or a damaged event.
void Sync(CSync& s, RObjectRecord& record);

class CObject {
 public:
  // Reads the object record, clearing the object first; each event's actions are made as soon as that event
  // is read. False when the record does not load; the properties and events read before the damage stay.
  bool ReadObject(CStream& stream);
  // Back to the defaults, all events freed.
  void Clear() {
    *this = CObject();
    ObjectDataChanged();
  }

  // The event (type, number), made empty when absent; nullptr for a type outside 0 to 10 or a number
  // outside 0 .. kEventNumberLimit - 1.
  CEvent* EventAt(int32_t type, int32_t number);
  // The event (type, number) when it exists and holds at least one action; an empty event counts as absent.
  CEvent* DefinedEvent(int32_t type, int32_t number) const;
  // The length of the event table of a type: one more than the highest event number made (0 when none).
  // Every lower number counts as an empty event.
  int32_t EventCount(int32_t type) const;
  // Some event of the type holds an action, in this object or along its parent chain.
  bool HasEventOfType(int32_t type) const;
  // `object` is the parent, the parent's parent and so on. An object is not its own ancestor.
  bool HasAncestor(int32_t object) const;
  // Compiles the actions of every event, type by type and number by number, with the event context naming
  // each event; stops at the first failure, which has been reported.
  bool CompileObject();
  // Empties every event (CEvent::Clear).
  void ClearEvents() {
    for (auto& type : events_)
      for (auto& [number, event] : type) event->Clear();
  }
  // Sets parentIndex; the parent is changed only this way once the game runs, so that the events resolved
  // through the old chain are dropped.
  void SetParent(int32_t parent) {
    parentIndex = parent;
    ObjectDataChanged();
  }

  int32_t spriteIndex = -1;
  bool solid = false;
  bool visible = true;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parentIndex = -1;
  int32_t maskIndex = -1;  // -1: instances collide with their own sprite

 private:
  bool HasOwnEventOfType(int32_t type) const;

  // By event number; numbers not present are empty events.
  std::array<std::map<int32_t, std::unique_ptr<CEvent>>, kEventTypeCount> events_;
};
