// The room list: every room of the game by index, read from the rooms section or made at run time, and the
// game-wide counters of instance and tile ids read after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/Resource_List.h"
#include "resources/Room_Class.h"

CResourceList<CRoom>& Rooms();

// The highest instance id and tile id used in the game data; new instances and tiles get the counter + 1.
struct RRoomIds {
  int32_t lastInstanceId = 100000;
  int32_t lastTileId = 10000000;
};
RRoomIds& RoomIds();

// Reads the rooms section's list of slots, from its count on, then the last instance id and the last tile
// id (the section version is checked by the caller). False when a record is damaged; the list is then empty.
bool ReadRoomSection(CStream& stream);

inline bool RoomExists(int32_t index) { return Rooms().Exists(index); }
inline CRoom* GetRoom(int32_t index) { return Rooms().Get(index); }
inline std::string RoomName(int32_t index) { return Rooms().Name(index); }
inline int32_t FindRoom(std::string_view name) { return Rooms().Find(name); }
inline int32_t RoomCount() { return Rooms().Count(); }
inline int32_t NewRoomSlot() { return Rooms().NewSlot(); }
// A new slot holding a copy of the room (its placed instances keep their ids); -1 unless it exists.
int32_t DuplicateRoom(int32_t index);
// The destination becomes a copy of the source (an empty slot first receives a room). False when the source
// does not exist or the destination is outside the list.
bool AssignRoom(int32_t destination, int32_t source);
