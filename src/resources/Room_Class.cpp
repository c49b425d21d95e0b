/*
 * Reads room records from the game data into CRoom. The Sync functions give the field order of the
 * record and of its layer, view, instance and tile parts. ReadRoom loads the whole record, then
 * copies it into the room through MakeLayer, MakeView and MakeTile, which widen the stored
 * integers and leave blend, alpha and scales at their defaults. Stretched layers look up their
 * background while the room is read, so they get scaled only when that background is already
 * loaded.
 */
#include "resources/Room_Class.h"

#include "resources/Background_Main.h"
#include "base/Support_Sync.h"

namespace {

// A stretched layer covers the room: its scales make the background as large as the room. A background
// without pixels keeps the scale of 1.
void Stretch(CBack& layer, int32_t roomWidth, int32_t roomHeight) {
  const CBackground* background = GetBackground(layer.backgroundIndex);
  if (background == nullptr) return;
  // A room 640 wide over a background 320 wide gives xscale 2; a zero size leaves that scale at 1.
  if (background->Width() > 0) layer.xscale = static_cast<double>(roomWidth) / background->Width();
  if (background->Height() > 0) layer.yscale = static_cast<double>(roomHeight) / background->Height();
}

}  // namespace

// Assigning a fresh room resets every setting, including lastTilePosition back to -1, and empties
// placed and tiles.
void CRoom::Clear() { *this = CRoom(); }

void Sync(CSync& s, RRoomLayerRecord& layer) {
  Sync(s, layer.visible);
  Sync(s, layer.foreground);
  // The pointer loop keeps stream order: background, then x, then y.
  for (int32_t* v : {&layer.background, &layer.x, &layer.y}) Sync(s, *v);
  Sync(s, layer.tileHorizontally);
  Sync(s, layer.tileVertically);
  Sync(s, layer.hspeed);
  Sync(s, layer.vspeed);
  Sync(s, layer.stretch);
}

void Sync(CSync& s, RRoomViewRecord& view) {
  Sync(s, view.visible);
  for (int32_t* v : {&view.viewX, &view.viewY, &view.viewWidth, &view.viewHeight, &view.portX, &view.portY,
                     &view.portWidth, &view.portHeight, &view.hborder, &view.vborder, &view.hspeed, &view.vspeed,
                     &view.follow})
    Sync(s, *v);
}

void Sync(CSync& s, RRoomInstanceRecord& instance) {
  for (int32_t* v : {&instance.x, &instance.y, &instance.object, &instance.id}) Sync(s, *v);
  Sync(s, instance.code);
}

void Sync(CSync& s, RRoomTileRecord& tile) {
  for (int32_t* v : {&tile.x, &tile.y, &tile.background, &tile.left, &tile.top, &tile.width, &tile.height,
                     &tile.depth, &tile.id})
    Sync(s, *v);
}

void Sync(CSync& s, RRoomRecord& record) {
  SyncVersion(s, record.version, kRoomVersion);
  Sync(s, record.caption);
  Sync(s, record.width);
  Sync(s, record.height);
  Sync(s, record.speed);
  Sync(s, record.persistent);
  Sync(s, record.backgroundColor);
  Sync(s, record.showBackgroundColor);
  Sync(s, record.code);
  // At most eight layers and views; what they hold is not checked against the bytes left.
  SyncList(s, record.layers, [](CSync& s, RRoomLayerRecord& l) { Sync(s, l); }, 0, kRoomLayerCount);
  Sync(s, record.viewsEnabled);
  SyncList(s, record.views, [](CSync& s, RRoomViewRecord& v) { Sync(s, v); }, 0, kRoomViewCount);
  SyncList(s, record.instances, INT32_MAX, record.instanceCount);
  SyncList(s, record.tiles, INT32_MAX, record.tileCount);
}

namespace {

CBack MakeLayer(const RRoomLayerRecord& record, int32_t roomWidth, int32_t roomHeight) {
  CBack layer;
  layer.visible = record.visible;
  layer.foreground = record.foreground;
  layer.backgroundIndex = record.background;
  layer.x = record.x;
  layer.y = record.y;
  layer.tileHorizontally = record.tileHorizontally;
  layer.tileVertically = record.tileVertically;
  layer.hspeed = record.hspeed;
  layer.vspeed = record.vspeed;
  // Stretch runs last because it reads the backgroundIndex set above.
  if (record.stretch) Stretch(layer, roomWidth, roomHeight);
  return layer;
}

// The view angle has no stored field and stays 0.
CView MakeView(const RRoomViewRecord& record) {
  CView view;
  view.visible = record.visible;
  view.viewX = record.viewX;
  view.viewY = record.viewY;
  view.viewWidth = record.viewWidth;
  view.viewHeight = record.viewHeight;
  view.portX = record.portX;
  view.portY = record.portY;
  view.portWidth = record.portWidth;
  view.portHeight = record.portHeight;
  view.hborder = record.hborder;
  view.vborder = record.vborder;
  view.hspeed = record.hspeed;
  view.vspeed = record.vspeed;
  view.followedObject = record.follow;
  return view;
}

RTile MakeTile(const RRoomTileRecord& record) {
  RTile tile;
  tile.x = record.x;
  tile.y = record.y;
  tile.backgroundIndex = record.background;
  tile.left = record.left;
  tile.top = record.top;
  tile.width = record.width;
  tile.height = record.height;
  tile.depth = record.depth;
  tile.id = record.id;
  return tile;
}

}  // namespace

bool CRoom::ReadRoom(CStream& stream) {
  // Clearing first means a failed read leaves a default room, not the old one.
  Clear();
  RRoomRecord record;
  if (!LoadRecord(stream, record)) return false;
  caption = std::move(record.caption);
  width = record.width;
  height = record.height;
  speed = record.speed;
  persistent = record.persistent;
  backgroundColor = record.backgroundColor;
  showBackgroundColor = record.showBackgroundColor;
  creationCode = std::move(record.code);
  // Width and height are set above this line, since stretched layers scale to them. The loop
  // indexes the eight-entry array by the loaded count, which the layer limit in the record's Sync
  // keeps to kRoomLayerCount; layers not read keep their CBack defaults.
  for (size_t k = 0; k < record.layers.size(); ++k) backgrounds[k] = MakeLayer(record.layers[k], width, height);
  viewsEnabled = record.viewsEnabled;
  for (size_t k = 0; k < record.views.size(); ++k) views[k] = MakeView(record.views[k]);
  placed = std::move(record.instances);
  tiles.reserve(record.tiles.size());
  for (const RRoomTileRecord& tile : record.tiles) tiles.push_back(MakeTile(tile));
  return true;
}
