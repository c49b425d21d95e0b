#include "resources/Room_Class.h"

#include <memory>

#include "resources/Background_Main.h"
#include "resources/Resource_List.h"
#include "startup/Support_Stream.h"

namespace {

// The smallest placed instance: four Integers and an empty String; a tile: nine Integers.
constexpr size_t kInstanceBytes = 5 * 4;
constexpr size_t kTileBytes = 9 * 4;

bool LayerCountFits(int32_t count, int32_t limit) { return count >= 0 && count <= limit; }

// A stretched layer covers the room: its scales make the background as large as the room. A background
// without pixels keeps the scale of 1.
void Stretch(CBack& layer, int32_t roomWidth, int32_t roomHeight) {
  const CBackground* background = GetBackground(layer.backgroundIndex);
  if (background == nullptr) return;
  if (background->Width() > 0) layer.xscale = static_cast<double>(roomWidth) / background->Width();
  if (background->Height() > 0) layer.yscale = static_cast<double>(roomHeight) / background->Height();
}

}  // namespace

void CRoom::Clear() { *this = CRoom(); }

void CRoom::CopyFrom(const CRoom& source) {
  if (&source == this) return;
  Clear();
  caption = source.caption;
  speed = source.speed;
  width = source.width;
  height = source.height;
  persistent = source.persistent;
  backgroundColor = source.backgroundColor;
  showBackgroundColor = source.showBackgroundColor;
  backgrounds = source.backgrounds;
  viewsEnabled = source.viewsEnabled;
  views = source.views;
  creationCode = source.creationCode;
  tiles = source.tiles;
  lastTilePosition = source.lastTilePosition;
  instances.lastInstanceId = source.instances.lastInstanceId;
  for (int i = 0; i < source.instances.Count(); ++i) instances.AdoptInstance(source.instances.At(i)->Clone());
  for (int i = 0; i < source.instances.DeactivatedCount(); ++i)
    instances.AdoptDeactivated(source.instances.DeactivatedAt(i)->Clone());
}

bool CRoom::ReadRoom(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != kRoomVersion) return false;
  caption = stream.ReadString();
  width = stream.ReadInteger();
  height = stream.ReadInteger();
  speed = stream.ReadInteger();
  persistent = stream.ReadBoolean();
  backgroundColor = stream.ReadInteger();
  showBackgroundColor = stream.ReadBoolean();
  creationCode = stream.ReadString();
  return ReadLayers(stream) && ReadViews(stream) && ReadInstances(stream) && ReadTiles(stream);
}

bool CRoom::ReadLayers(CStream& stream) {
  const int32_t count = stream.ReadInteger();
  if (!LayerCountFits(count, kRoomLayerCount)) return false;
  for (int32_t i = 0; i < count; ++i) {
    CBack& layer = backgrounds[i];
    layer.visible = stream.ReadBoolean();
    layer.foreground = stream.ReadBoolean();
    layer.backgroundIndex = stream.ReadInteger();
    layer.x = stream.ReadInteger();
    layer.y = stream.ReadInteger();
    layer.tileHorizontally = stream.ReadBoolean();
    layer.tileVertically = stream.ReadBoolean();
    layer.hspeed = stream.ReadInteger();
    layer.vspeed = stream.ReadInteger();
    if (stream.ReadBoolean()) Stretch(layer, width, height);
  }
  return true;
}

bool CRoom::ReadViews(CStream& stream) {
  viewsEnabled = stream.ReadBoolean();
  const int32_t count = stream.ReadInteger();
  if (!LayerCountFits(count, kRoomViewCount)) return false;
  for (int32_t i = 0; i < count; ++i) {
    CView& view = views[i];
    view.visible = stream.ReadBoolean();
    for (int32_t* field : {&view.viewX, &view.viewY, &view.viewWidth, &view.viewHeight, &view.portX, &view.portY,
                           &view.portWidth, &view.portHeight, &view.hborder, &view.vborder, &view.hspeed,
                           &view.vspeed, &view.followedObject})
      *field = stream.ReadInteger();
  }
  return true;
}

bool CRoom::ReadInstances(CStream& stream) {
  const int32_t count = stream.ReadInteger();
  if (!CountFits(stream, count, kInstanceBytes)) return false;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = stream.ReadInteger();
    const int32_t y = stream.ReadInteger();
    const int32_t object = stream.ReadInteger();
    const int32_t id = stream.ReadInteger();
    auto instance = std::make_unique<CInstance>(id, object, x, y);
    instance->creation_code = stream.ReadString();
    instances.AdoptInstance(std::move(instance));
  }
  return true;
}

bool CRoom::ReadTiles(CStream& stream) {
  const int32_t count = stream.ReadInteger();
  if (!CountFits(stream, count, kTileBytes)) return false;
  tiles.resize(static_cast<size_t>(count));
  for (RTile& tile : tiles) {
    tile.x = stream.ReadInteger();
    tile.y = stream.ReadInteger();
    tile.backgroundIndex = stream.ReadInteger();
    tile.left = stream.ReadInteger();
    tile.top = stream.ReadInteger();
    tile.width = stream.ReadInteger();
    tile.height = stream.ReadInteger();
    tile.depth = stream.ReadInteger();
    tile.id = stream.ReadInteger();
  }
  return true;
}
