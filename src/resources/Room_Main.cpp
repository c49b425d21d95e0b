#include "resources/Room_Main.h"

CResourceList<CRoom>& Rooms() {
  static CResourceList<CRoom> list("room");
  return list;
}

RRoomIds& RoomIds() {
  static RRoomIds ids;
  return ids;
}

bool ReadRoomSection(CStream& stream) {
  if (!Rooms().ReadSlots(stream, [](CStream& s, CRoom& room) { return room.ReadRoom(s); })) return false;
  RoomIds().lastInstanceId = stream.ReadInteger();
  RoomIds().lastTileId = stream.ReadInteger();
  return true;
}
