/*
 * Keeps, for each event type and subtype, the indices of the existing objects that have that event
 * according to FindEvent, and the (a, b) object pairs with a collision event. BuildEventLists
 * refills everything in place and raises a generation counter, which is how ForEachListed notices
 * that a running event changed the list it walks. All of this lives in one static CRunnerState
 * reached through Lists(). The references that EventList and CollisionPairs return stay valid, but
 * their contents change with every rebuild.
 */
#include "runtime/Object_Lists.h"

#include <array>

#include "resources/Object_Main.h"
#include "runtime/Event_Main.h"
#include "base/Support_Reset.h"

namespace {

constexpr int32_t kListedSubtypes = 256;

// The subtypes whose lists are filled, by event type; collisions have the pair list instead.
constexpr std::array<int32_t, kEventTypeCount> kLastListedSubtype = {
    0,    // create
    0,    // destroy
    12,   // alarm
    16,   // step
    -1,   // collision
    128,  // keyboard
    128,  // mouse
    128,  // other
    0,    // draw
    128,  // key press
    128,  // key release
};

struct REventLists {
  uint64_t generation = 0;
  std::array<std::array<std::vector<int32_t>, kListedSubtypes>, kEventTypeCount> lists;
  std::vector<std::pair<int32_t, int32_t>> collisionPairs;
};

REventLists& Lists() {
  static CRunnerState<REventLists> lists;
  return *lists;
}

}  // namespace

void BuildEventLists() {
  REventLists& all = Lists();
  // The counter is raised before the refill, so a walker that recorded the old generation sees a
  // change on any rebuild.
  ++all.generation;
  const int32_t count = ObjectCount();
  for (int32_t type = 0; type < kEventTypeCount; ++type) {
    // A bound of -1 (collision) skips the type, 0 fills only subtype 0, and 12 fills subtypes 0 to
    // 12; lists above the bound are never filled.
    for (int32_t subtype = 0; subtype <= kLastListedSubtype[type]; ++subtype) {
      std::vector<int32_t>& list = all.lists[type][subtype];
      list.clear();
      for (int32_t object = 0; object < count; ++object)
        if (ObjectExists(object) && FindEvent(object, type, subtype).event) list.push_back(object);
    }
  }
  all.collisionPairs.clear();
  for (int32_t a = 0; a < count; ++a) {
    if (!ObjectExists(a)) continue;
    for (int32_t b = 0; b < count; ++b)
      if (FindEvent(a, kEventCollision, b).event) all.collisionPairs.emplace_back(a, b);
  }
}

const std::vector<int32_t>& EventList(int32_t type, int32_t subtype) {
  static const std::vector<int32_t> none;
  // An out-of-range pair gets a static empty list, so callers can always iterate the result.
  if (type < 0 || type >= kEventTypeCount || subtype < 0 || subtype >= kListedSubtypes) return none;
  return Lists().lists[type][subtype];
}

const std::vector<std::pair<int32_t, int32_t>>& CollisionPairs() { return Lists().collisionPairs; }

uint64_t EventListsGeneration() { return Lists().generation; }
