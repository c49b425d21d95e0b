// The room order: the indices of the game's rooms in play order, read from the last section of the game
// data. "First", "last", "previous" and "next" room all refer to it.
#pragma once

#include <cstdint>
#include <vector>

class CStream;

const std::vector<int32_t>& RoomOrder();

// Defines the built-in variables room_first and room_last (the ends of the order, -1 while there is none);
// called once at program start.
void RegisterRoomOrderVariables();

// Reads the room order section from its count on (the section version is checked by the caller): a count of
// at least 1, then that many room indices, each of which must name a room (`roomExists`), since the game
// starts in the first and moves along the others. False otherwise; the order is then empty.
bool ReadRoomOrder(CStream& stream, bool (*roomExists)(int32_t index));
