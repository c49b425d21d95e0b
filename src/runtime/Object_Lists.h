// Event lists: for each event type and subtype, the objects (own or inherited event) that a pass visits,
// and the list of object pairs that react to colliding with each other.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Rebuilt at game start and after object_event_add, object_event_clear and object_set_parent.
void BuildEventLists();
// The objects with the event (type, subtype), in increasing index; empty outside the listed ranges.
const std::vector<int32_t>& EventList(int32_t type, int32_t subtype);
// The pairs (a, b) for which a has a collision event with b, a outer and b inner, both increasing.
const std::vector<std::pair<int32_t, int32_t>>& CollisionPairs();
