// CRoom: a place of play with its size, speed, caption, eight background layers, eight views, the instances
// placed in it, its tiles and its creation code, as the game data describes it. Play never changes it: a room
// is played in a live room (runtime/Room_Live.h) made from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CStream;
class CSync;

constexpr int32_t kRoomVersion = 541;
// A room has exactly this many background layers and this many views.
constexpr int32_t kRoomLayerCount = 8;
constexpr int32_t kRoomViewCount = 8;
constexpr int32_t kWhite = 0xFFFFFF;

// One background layer.
struct CBack {
  bool visible = false;
  bool foreground = false;
  int32_t backgroundIndex = -1;
  double x = 0, y = 0;
  bool tileHorizontally = true, tileVertically = true;
  double hspeed = 0, vspeed = 0;
  double xscale = 1, yscale = 1;
  int32_t blend = kWhite;
  double alpha = 1;
};

// One view: the area of the room it shows and the area of the window it is shown in.
struct CView {
  bool visible = false;
  int32_t viewX = 0, viewY = 0, viewWidth = 640, viewHeight = 480;
  int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
  double angle = 0;
  int32_t hborder = 32, vborder = 32;
  int32_t hspeed = -1, vspeed = -1;  // the most the view moves per step; -1 no limit
  int32_t followedObject = -1;
};

// A tile: a rectangle of a background drawn at a position and depth.
struct RTile {
  double x = 0, y = 0;
  int32_t backgroundIndex = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  double depth = 0;
  int32_t id = 0;
  double xscale = 1, yscale = 1;
  int32_t blend = kWhite;
  double alpha = 1;
  bool visible = true;
};

// The room record as the game data stores it, field by field in stream order, with its layers, views, placed
// instances and tiles.
struct RRoomLayerRecord {
  bool visible = false;
  bool foreground = false;
  int32_t background = -1;
  int32_t x = 0, y = 0;
  bool tileHorizontally = true, tileVertically = true;
  int32_t hspeed = 0, vspeed = 0;
  bool stretch = false;  // scaled to cover the room
};

struct RRoomViewRecord {
  bool visible = false;
  int32_t viewX = 0, viewY = 0, viewWidth = 640, viewHeight = 480;
  int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
  int32_t hborder = 32, vborder = 32;
  int32_t hspeed = -1, vspeed = -1;
  int32_t follow = -1;
};

struct RRoomInstanceRecord {
  int32_t x = 0, y = 0;
  int32_t object = 0;
  int32_t id = 0;
  std::string code;
};

struct RRoomTileRecord {
  int32_t x = 0, y = 0;
  int32_t background = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t depth = 0;
  int32_t id = 0;
};

struct RRoomRecord {
  int32_t version = kRoomVersion;
  std::string caption;
  int32_t width = 640, height = 480;
  int32_t speed = 30;
  bool persistent = false;
  int32_t backgroundColor = 0xC0C0C0;
  bool showBackgroundColor = true;
  std::string code;
  std::vector<RRoomLayerRecord> layers = std::vector<RRoomLayerRecord>(kRoomLayerCount);
  bool viewsEnabled = false;
  std::vector<RRoomViewRecord> views = std::vector<RRoomViewRecord>(kRoomViewCount);
  std::vector<RRoomInstanceRecord> instances;
  std::vector<RRoomTileRecord> tiles;
  // Written instead of the number of instances or tiles when set, so that tests can write damaged records.
  std::optional<int32_t> instanceCount, tileCount;
};
void Sync(CSync& s, RRoomLayerRecord& layer);
void Sync(CSync& s, RRoomViewRecord& view);
void Sync(CSync& s, RRoomInstanceRecord& instance);
void Sync(CSync& s, RRoomTileRecord& tile);
void Sync(CSync& s, RRoomRecord& record);

// What the room resource and the live room both hold: the room's settings, layers, views, tiles and creation
// code. The live room starts with the resource's and play changes them there.
struct RRoomSettings {
  std::string caption;
  int32_t speed = 30;
  int32_t width = 640, height = 480;
  bool persistent = false;
  int32_t backgroundColor = 0xC0C0C0;
  bool showBackgroundColor = true;
  std::array<CBack, kRoomLayerCount> backgrounds;
  bool viewsEnabled = false;
  std::array<CView, kRoomViewCount> views;
  // Kept as text; compiled when the room starts.
  std::string creationCode;
  std::vector<RTile> tiles;
  int32_t lastTilePosition = -1;
};

class CRoom : public RRoomSettings {
 public:
  // Reads the room record, clearing the room first. False for another version, more than eight layers or
  // views, or counts the data cannot hold.
  bool ReadRoom(CStream& stream);
  // Back to the defaults; forgets the placed instances and the tiles.
  void Clear();

  // The instances placed in the room, in list order, with their ids and creation codes; the live room makes
  // them from their objects.
  std::vector<RRoomInstanceRecord> placed;
};
