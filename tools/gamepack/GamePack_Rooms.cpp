#include "GamePack_Rooms.h"

#include <algorithm>

#include "GamePack_Json.h"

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
  std::vector<Item> given;
  r.ReadList(key, given, readItem);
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
  for (const Slot<RoomRecord>& room : rooms)
    if (room)
      for (const Record& item : room->second.*list) highest = std::max(highest, item.id);
  for (Slot<RoomRecord>& room : rooms)
    if (room)
      for (Record& item : room->second.*list)
        if (item.id == 0) item.id = ++highest;
  return highest;
}

}  // namespace

void WriteRoomRecord(CStream& stream, const RoomRecord& record) {
  stream.WriteInteger(record.version);
  stream.WriteString(record.caption);
  stream.WriteInteger(record.width);
  stream.WriteInteger(record.height);
  stream.WriteInteger(record.speed);
  stream.WriteBoolean(record.persistent);
  stream.WriteInteger(record.backgroundColor);
  stream.WriteBoolean(record.showBackgroundColor);
  stream.WriteString(record.code);
  stream.WriteInteger(static_cast<int32_t>(record.layers.size()));
  for (const LayerRecord& l : record.layers) {
    stream.WriteBoolean(l.visible);
    stream.WriteBoolean(l.foreground);
    for (int32_t v : {l.background, l.x, l.y}) stream.WriteInteger(v);
    stream.WriteBoolean(l.tileHorizontally);
    stream.WriteBoolean(l.tileVertically);
    stream.WriteInteger(l.hspeed);
    stream.WriteInteger(l.vspeed);
    stream.WriteBoolean(l.stretch);
  }
  stream.WriteBoolean(record.viewsEnabled);
  stream.WriteInteger(static_cast<int32_t>(record.views.size()));
  for (const ViewRecord& v : record.views) {
    stream.WriteBoolean(v.visible);
    for (int32_t field : {v.viewX, v.viewY, v.viewWidth, v.viewHeight, v.portX, v.portY, v.portWidth, v.portHeight,
                          v.hborder, v.vborder, v.hspeed, v.vspeed, v.follow})
      stream.WriteInteger(field);
  }
  stream.WriteInteger(record.instanceCount.value_or(static_cast<int32_t>(record.instances.size())));
  for (const InstanceRecord& i : record.instances) {
    for (int32_t v : {i.x, i.y, i.object, i.id}) stream.WriteInteger(v);
    stream.WriteString(i.code);
  }
  stream.WriteInteger(record.tileCount.value_or(static_cast<int32_t>(record.tiles.size())));
  for (const TileRecord& t : record.tiles)
    for (int32_t v : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}) stream.WriteInteger(v);
}

void WriteRoomSection(CStream& stream, const GameProject& project) {
  WriteSlotList(stream, project.rooms, WriteRoomRecord);
  stream.WriteInteger(project.lastInstanceId);
  stream.WriteInteger(project.lastTileId);
}

void ReadRooms(ObjectReader& project, GameProject& game) {
  project.ReadSlots("rooms", game.rooms, ReadRoom);
  game.lastInstanceId = NumberIds(game.rooms, &RoomRecord::instances, game.lastInstanceId);
  game.lastTileId = NumberIds(game.rooms, &RoomRecord::tiles, game.lastTileId);
  project.Read("lastInstanceId", game.lastInstanceId);
  project.Read("lastTileId", game.lastTileId);
}

}  // namespace gamepack
