// Room records: size, speed, colours, creation code, the eight background layers and views, the placed
// instances and the tiles; the rooms section ends with the last instance and tile ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GamePack_Slots.h"
#include "startup/Support_Stream.h"

namespace gamepack {

class ObjectReader;
struct GameProject;

struct LayerRecord {
  bool visible = false;
  bool foreground = false;
  int32_t background = -1;
  int32_t x = 0, y = 0;
  bool tileHorizontally = true, tileVertically = true;
  int32_t hspeed = 0, vspeed = 0;
  bool stretch = false;
};

struct ViewRecord {
  bool visible = false;
  int32_t viewX = 0, viewY = 0, viewWidth = 640, viewHeight = 480;
  int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
  int32_t hborder = 32, vborder = 32;
  int32_t hspeed = -1, vspeed = -1;
  int32_t follow = -1;
};

struct InstanceRecord {
  int32_t x = 0, y = 0;
  int32_t object = 0;
  int32_t id = 0;
  std::string code;
};

struct TileRecord {
  int32_t x = 0, y = 0;
  int32_t background = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t depth = 0;
  int32_t id = 0;
};

struct RoomRecord {
  int32_t version = 541;
  std::string caption;
  int32_t width = 640, height = 480;
  int32_t speed = 30;
  bool persistent = false;
  int32_t backgroundColor = 0xC0C0C0;
  bool showBackgroundColor = true;
  std::string code;
  std::vector<LayerRecord> layers = std::vector<LayerRecord>(8);
  bool viewsEnabled = false;
  std::vector<ViewRecord> views = std::vector<ViewRecord>(8);
  std::vector<InstanceRecord> instances;
  std::vector<TileRecord> tiles;
  // Written instead of the number of instances or tiles when set.
  std::optional<int32_t> instanceCount, tileCount;
};

void WriteRoomRecord(CStream& stream, const RoomRecord& record);
// The rooms section body: the list of slots, then the last instance id and the last tile id.
void WriteRoomSection(CStream& stream, const GameProject& project);
// The project's "rooms" list, and "lastInstanceId" and "lastTileId". Instances and tiles without an "id" get
// the next one after the highest id so far; the last ids default to the highest ids used.
void ReadRooms(ObjectReader& project, GameProject& game);

}  // namespace gamepack
