// Room records: size, speed, colours, creation code, the eight background layers and views, the placed
// instances and the tiles; the rooms section ends with the last instance and tile ids.
#pragma once

#include <vector>

#include "GamePack_Slots.h"
#include "resources/Room_Class.h"

namespace gamepack {

class ObjectReader;
struct GameProject;

using LayerRecord = RRoomLayerRecord;
using ViewRecord = RRoomViewRecord;
using InstanceRecord = RRoomInstanceRecord;
using TileRecord = RRoomTileRecord;
using RoomRecord = RRoomRecord;

void WriteRoomRecord(CStream& stream, const RoomRecord& record);
// The rooms section body: the list of slots, then the last instance id and the last tile id.
void WriteRoomSection(CStream& stream, const GameProject& project);
// The project's "rooms" list, and "lastInstanceId" and "lastTileId". Instances and tiles without an "id" get
// the next one after the highest id so far; the last ids default to the highest ids used.
void ReadRooms(ObjectReader& project, GameProject& game);

}  // namespace gamepack
