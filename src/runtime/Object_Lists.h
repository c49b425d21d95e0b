// Event lists: for each event type and subtype, the objects (own or inherited event) that a pass visits,
// and the list of object pairs that react to colliding with each other.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// Rebuilt at game start and after object_event_add, object_event_clear and object_set_parent.
void BuildEventLists();
// The objects with the event (type, subtype), in increasing index; empty outside the listed ranges.
const std::vector<int32_t>& EventList(int32_t type, int32_t subtype);
// The pairs (a, b) for which a has a collision event with b, a outer and b inner, both increasing.
const std::vector<std::pair<int32_t, int32_t>>& CollisionPairs();
// Moves with every rebuild of the lists.
uint64_t EventListsGeneration();

// Calls visit(entry) for every entry of a list (of objects, or of collision pairs) in increasing order until
// it answers false. Events that run may rebuild the lists; the walk then goes on in the new list from the
// first entry after the one visited last, so that no entry is skipped or visited twice.
template <class Entry, class Visit>
void ForEachListed(const std::vector<Entry>& list, Visit visit) {
  for (size_t k = 0; k < list.size();) {
    const Entry entry = list[k];
    const uint64_t generation = EventListsGeneration();
    if (!visit(entry)) return;
    if (EventListsGeneration() == generation)
      ++k;
    else
      k = static_cast<size_t>(std::upper_bound(list.begin(), list.end(), entry) - list.begin());
  }
}
