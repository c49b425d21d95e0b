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
    const int32_t lastInstanceId = stream.ReadInteger();
    RoomIds().lastTileId = stream.ReadInteger();
    RoomIds().lastInstanceId = lastInstanceId;
  } catch (const CStreamError&) {
    Rooms().Clear();
    throw;
  }
  return true;
}
