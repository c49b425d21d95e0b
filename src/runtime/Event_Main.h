// Event dispatch: finding an event through the parent chain and performing it for an instance, the
// standard pass of a step, and running an event's action list.
#pragma once

#include <cstdint>

class CEvent;
class CInstance;

// The event (type, subtype) as `object` or its nearest ancestor defines it with at least one action, with
// the index of the object that holds it. For collision events the ancestors of the other object are tried
// too. `event` is nullptr when nothing is found. Every parent walk stops after as many steps as there are
// objects, so a parent chain that loops in the data cannot hang it.
struct RFoundEvent {
  CEvent* event = nullptr;
  int32_t object = -1;
};
RFoundEvent FindEvent(int32_t object, int32_t type, int32_t subtype);
// Whether FindEvent finds an event, answered from the cache of events found (which the objects' changes
// invalidate), so that asking for every instance every frame walks no parent chain.
bool HasEvent(int32_t object, int32_t type, int32_t subtype);

// Performs the event as found from `object` upwards for `self` with `other`; nothing while a room change
// is requested. The event context names the event while it runs and is restored afterwards. Events and
// code nested too deeply show kRecursionMessage instead of performing the event.
void PerformObjectEvent(CInstance* self, CInstance* other, int32_t object, int32_t type, int32_t subtype);
// PerformObjectEvent from the instance's own object.
void PerformEvent(CInstance* instance, CInstance* other, int32_t type, int32_t subtype);
// The event for every live instance of the current room's active list, each its own other.
void PerformEventForAll(int32_t type, int32_t subtype);
// Moment `moment` (a position in the time line's list) of time line `timeline` for the instance.
void PerformMoment(CInstance* instance, CInstance* other, int32_t timeline, int32_t moment);
// The standard pass of a step: for every object in the event list of (type, subtype), every live instance
// of its exact table, each its own other.
void DispatchPass(int32_t type, int32_t subtype);

// Runs an event's action list from its first action for self and other (the action list interpreter).
void RunActionList(CEvent& event, CInstance* self, CInstance* other);

// What RunAction and SkipAction give when the list is to end: beyond every list.
constexpr int32_t kStopAction = 10000000;
// Runs the action at `index` with everything that belongs to it (a block, a question with its branches, a
// repeat with its body); the index of the next action to run, or kStopAction.
int32_t RunAction(CEvent& event, int32_t index, CInstance* self, CInstance* other);
// The index after the action at `index` with everything that belongs to it, running nothing.
int32_t SkipAction(const CEvent& event, int32_t index);
