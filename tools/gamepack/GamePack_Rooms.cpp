/*
 * Reads room records from the project and writes the rooms section. ReadRooms reads the slots and
 * numbers every instance and tile with an id of 0 across all rooms. Explicit "lastInstanceId" and
 * "lastTileId" keys then override the computed last ids. WriteRoomSection writes the slot list,
 * then those two ids, which must come right after it.
 */
#include "GamePack_Rooms.h"

#include <algorithm>

#include "GamePack_Json.h"
#include "base/Support_Sync.h"

namespace gamepack {

namespace {

void ReadLayer(ObjectReader& r, LayerRecord& layer) {
  r.Read("visible", layer.visible);
  r.Read("foreground", layer.foreground);
  r.Read("background", layer.background);
  r.Read("x", layer.x);
  r.Read("y", layer.y);
  r.Read("tileHorizontally", layer.tileHorizontally);
  r.Read("tileVertically", layer.tileVertically);
  r.Read("hspeed", layer.hspeed);
  r.Read("vspeed", layer.vspeed);
  r.Read("stretch", layer.stretch);
}

void ReadView(ObjectReader& r, ViewRecord& view) {
  r.Read("visible", view.visible);
  r.Read("viewX", view.viewX);
  r.Read("viewY", view.viewY);
  r.Read("viewWidth", view.viewWidth);
  r.Read("viewHeight", view.viewHeight);
  r.Read("portX", view.portX);
  r.Read("portY", view.portY);
  r.Read("portWidth", view.portWidth);
  r.Read("portHeight", view.portHeight);
  r.Read("hborder", view.hborder);
  r.Read("vborder", view.vborder);
  r.Read("hspeed", view.hspeed);
  r.Read("vspeed", view.vspeed);
  r.Read("follow", view.follow);
}

void ReadInstance(ObjectReader& r, InstanceRecord& instance) {
  r.Read("x", instance.x);
  r.Read("y", instance.y);
  r.Read("object", instance.object);
  r.Read("id", instance.id);
  r.Read("code", instance.code);
}

void ReadTile(ObjectReader& r, TileRecord& tile) {
  r.Read("x", tile.x);
  r.Read("y", tile.y);
  r.Read("background", tile.background);
  r.Read("left", tile.left);
  r.Read("top", tile.top);
  r.Read("width", tile.width);
  r.Read("height", tile.height);
  r.Read("depth", tile.depth);
  r.Read("id", tile.id);
}

// A list of up to eight layers or views; the ones not given keep their defaults.
template <class Item, class ReadItem>
void ReadEight(ObjectReader& r, const std::string& key, std::vector<Item>& items, ReadItem readItem) {
  // Entries are read into a separate vector first, so the record's existing entries stay as they
  // are until the copy.
  std::vector<Item> given;
  r.ReadList(key, given, readItem);
  // The record's existing list size is the bound. For example, two given layers replace layers 0
  // and 1, and the rest keep their defaults.
  if (given.size() > items.size()) throw GamePackError(r.Where(key) + " holds more than 8 entries");
  std::copy(given.begin(), given.end(), items.begin());
}

void ReadRoom(ObjectReader& r, RoomRecord& room) {
  r.Read("caption", room.caption);
  r.Read("width", room.width);
  r.Read("height", room.height);
  r.Read("speed", room.speed);
  r.Read("persistent", room.persistent);
  r.Read("backgroundColor", room.backgroundColor);
  r.Read("showBackgroundColor", room.showBackgroundColor);
  r.Read("code", room.code);
  ReadEight(r, "layers", room.layers, ReadLayer);
  r.Read("viewsEnabled", room.viewsEnabled);
  ReadEight(r, "views", room.views, ReadView);
  r.ReadList("instances", room.instances, ReadInstance);
  r.ReadList("tiles", room.tiles, ReadTile);
}

// Gives every id of 0 (none given) the next one after the highest so far; returns the highest.
template <class Record>
int32_t NumberIds(std::vector<Slot<RoomRecord>>& rooms, std::vector<Record> RoomRecord::*list, int32_t highest) {
  // The first pass finds the highest id in every room, starting from the current last id. New ids
  // therefore never repeat a given one, whichever room it is in.
  for (const Slot<RoomRecord>& room : rooms)
    if (room)
      for (const Record& item : room->second.*list) highest = std::max(highest, item.id);
  // The second pass hands out ids in room order, then list order. With a start of 100000 and
  // instance ids 0, 100005 and 0, the zeros become 100006 and 100007, and 100007 is returned.
  for (Slot<RoomRecord>& room : rooms)
    if (room)
      for (Record& item : room->second.*list)
        if (item.id == 0) item.id = ++highest;
  return highest;
}

}  // namespace

void WriteRoomRecord(CStream& stream, const RoomRecord& record) { SaveRecord(stream, record); }

void WriteRoomSection(CStream& stream, const GameProject& project) {
  WriteSlotList(stream, project.rooms, WriteRoomRecord);
  stream.WriteInteger(project.lastInstanceId);
  stream.WriteInteger(project.lastTileId);
}

void ReadRooms(ObjectReader& project, GameProject& game) {
  project.ReadSlots("rooms", game.rooms, ReadRoom);
  // Starting from the current last ids keeps generated ids above 100000 for instances and above
  // 10000000 for tiles.
  game.lastInstanceId = NumberIds(game.rooms, &RoomRecord::instances, game.lastInstanceId);
  game.lastTileId = NumberIds(game.rooms, &RoomRecord::tiles, game.lastTileId);
  // Read after numbering, so an explicit value replaces the computed last id but does not change
  // ids already handed out.
  project.Read("lastInstanceId", game.lastInstanceId);
  project.Read("lastTileId", game.lastTileId);
}

}  // namespace gamepack
