/*
 * Keeps every room of the game and the game-wide instance and tile counters as run state. It reads
 * both from the rooms section, and copies rooms between slots, treating an empty slot the same as
 * an index outside the list.
 */
#include "resources/Room_Main.h"

#include "base/Support_Reset.h"

CResourceList<CRoom>& Rooms() {
  static CRunnerState<CResourceList<CRoom>> list("room");
  return *list;
}

RRoomIds& RoomIds() {
  static CRunnerState<RRoomIds> ids;
  return *ids;
}

bool ReadRoomSection(CStream& stream) {
  if (!Rooms().ReadSlots(stream, [](CStream& s, CRoom& room) { return room.ReadRoom(s); })) return false;
  // Data that ends before the two counters is damaged like any other: no rooms are kept.
  try {
    // The instance id is held in a local and stored only after the tile id reads, so a read that
    // fails leaves both counters as they were.
    const int32_t lastInstanceId = stream.ReadInteger();
    RoomIds().lastTileId = stream.ReadInteger();
    RoomIds().lastInstanceId = lastInstanceId;
  } catch (const CStreamError&) {
    Rooms().Clear();
    throw;
  }
  return true;
}

int32_t DuplicateRoom(int32_t index) {
  const CRoom* source = GetRoom(index);
  if (source == nullptr) return -1;
  const int32_t duplicate = NewRoomSlot();
  *GetRoom(duplicate) = *source;
  return duplicate;
}

bool AssignRoom(int32_t destination, int32_t source) {
  const CRoom* from = GetRoom(source);
  if (from == nullptr || destination < 0 || destination >= RoomCount()) return false;
  // An empty slot first gets a new room so that GetRoom below returns one to copy into.
  if (!RoomExists(destination)) Rooms().Replace(destination, std::make_unique<CRoom>());
  if (destination != source) *GetRoom(destination) = *from;
  return true;
}
