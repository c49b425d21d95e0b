// The events an instance receives for where it is in the room and in the views: outside room, intersect
// boundary, outside view and boundary view.
#pragma once

// Those events of a step, in that order, the view events for the visible views of a room with views enabled.
// Stops when an event asks for a room change.
void RunBoundaryEvents();
