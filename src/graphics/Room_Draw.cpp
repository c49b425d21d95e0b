#include "graphics/Room_Draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Graphics_Window.h"
#include "platform/Platform.h"
#include "resources/Background_Main.h"
#include "resources/Room_Class.h"
#include "resources/Sprite_Main.h"
#include "base/Support_Number.h"
#include "base/Support_Reset.h"

namespace {

constexpr int32_t kMinimumRegion = 8;

// Depths the 3D mode gives the fixed layers; in 2D mode every depth is 0.
constexpr double kBackgroundDepth = 12000;
constexpr double kDeepestDrawnDepth = 11000;
constexpr double kForegroundDepth = -12000;
constexpr double kCursorDepth = -13000;

void SetLayerDepth(double depth) { SetCurrentDepth(RenderFlags().mode3D ? depth : 0); }
void SetItemDepth(double depth) { SetLayerDepth(std::min(depth, kDeepestDrawnDepth)); }

CRoomDrawSource* source = nullptr;

// One axis of view following: the new view start for the followed position, border, view size, current
// start, room size and the most the view may move (negative: no limit).
int32_t FollowAxis(int32_t position, int32_t border, int32_t size, int32_t start, int32_t roomSize, int32_t speed) {
  int32_t next = start;
  if (2 * border < size) {
    if (position - border < start) next = position - border;
    else if (position + border > start + size) next = position + border - size;
  } else {
    next = position - size / 2;
  }
  if (next < 0) next = 0;
  if (next + size > roomSize) next = roomSize - size;
  if (speed >= 0 && std::abs(next - start) > speed) next = next > start ? start + speed : start - speed;
  return next;
}

RViewEntry EntryOf(const CView& view) {
  return {true, double(view.viewX), double(view.viewY), double(view.viewWidth), double(view.viewHeight),
          double(view.portX), double(view.portY), double(view.portWidth), double(view.portHeight), view.angle};
}

// Background or foreground layers, each tiled over the drawing rectangle on the axes it tiles.
void DrawLayers(const RRoomSettings& room, bool foreground, const RDrawRegion& region) {
  for (const CBack& layer : room.backgrounds) {
    if (!layer.visible || layer.foreground != foreground) continue;
    const CBackground* background = GetBackground(layer.backgroundIndex);
    if (background == nullptr) continue;
    DrawTextureTiled(background->Texture(), layer.x, layer.y, 0, 0, layer.xscale, layer.yscale,
                     layer.tileHorizontally, layer.tileVertically, region, layer.blend, layer.alpha);
  }
}

bool TileReaches(const RTile& tile, const RDrawRegion& region) {
  return region.left + region.width >= tile.x && region.top + region.height >= tile.y &&
         region.left <= tile.x + tile.width * tile.xscale && region.top <= tile.y + tile.height * tile.yscale;
}

void DrawTile(const RTile& tile, const RDrawRegion& region) {
  SetItemDepth(tile.depth);
  if (!TileReaches(tile, region)) return;
  const CBackground* background = GetBackground(tile.backgroundIndex);
  if (background == nullptr) return;
  DrawTexturePart(background->Texture(), tile.left, tile.top, tile.width, tile.height, tile.x, tile.y, tile.xscale,
                  tile.yscale, 0, tile.blend, tile.alpha);
}

// The draw event when the object has one (inherited ones included), else the sprite: the plain form when
// nothing transforms it, the transformed form otherwise.
void DrawInstance(const RDrawnInstance& instance, int position) {
  SetItemDepth(instance.depth);
  if (source->PerformDrawEvent(position)) return;
  const CSprite* sprite = GetSprite(instance.sprite);
  if (sprite == nullptr) return;
  const int32_t texture = sprite->TextureOf(RoundToInt32(std::floor(instance.imageIndex)));
  if (instance.xscale == 1 && instance.yscale == 1 && instance.angle == 0 && instance.blend == kWhite &&
      instance.alpha == 1) {
    DrawTexturePlain(texture, instance.x - sprite->XOrigin(), instance.y - sprite->YOrigin());
  } else {
    DrawTextureTransformed(texture, instance.x, instance.y, sprite->XOrigin(), sprite->YOrigin(), instance.xscale,
                           instance.yscale, instance.angle, instance.blend, instance.alpha);
  }
}

RDepthLayers& DepthLayers() {
  static RDepthLayers layers;
  return layers;
}

constexpr double kNoLayerDepth = -1e9;

// Instances, tiles and the layers of the depth merge (particle systems that draw themselves) from the highest
// depth to the lowest. At equal depth the layers come first, then the instance, then the tile. The instance
// and tile lists are sorted already; the layers give their depths one after the other.
void DrawByDepth(RRoomSettings& room, const RDrawRegion& region) {
  const std::vector<RTile>& tiles = room.tiles;
  const RDepthLayers& layers = DepthLayers();
  int i = 0;
  size_t t = 0;
  double p = layers.highest != nullptr ? layers.highest() : kNoLayerDepth;
  // Only a draw event can add instances: the count is asked again after each.
  int count = source->InstanceCount();
  while (i < count || t < tiles.size() || p > kNoLayerDepth / 10) {
    const bool instanceLeft = i < count;
    const RDrawnInstance instance = instanceLeft ? source->Instance(i) : RDrawnInstance{};
    if (instanceLeft && !instance.drawn) {
      ++i;
      continue;
    }
    if (t < tiles.size() && !tiles[t].visible) {
      ++t;
      continue;
    }
    if (p > kNoLayerDepth / 10 && (!instanceLeft || p >= instance.depth) &&
        (t >= tiles.size() || p >= tiles[t].depth)) {
      SetItemDepth(p);
      layers.draw(p);
      p = layers.below(p);
    } else if (!instanceLeft || (t < tiles.size() && tiles[t].depth > instance.depth)) {
      DrawTile(tiles[t++], region);
    } else {
      DrawInstance(instance, i);
      ++i;
      count = source->InstanceCount();
    }
  }
}

void DrawCursorSprite() {
  const CSprite* sprite = GetSprite(RoomDrawing().cursorSprite);
  if (sprite == nullptr) return;
  SetLayerDepth(kCursorDepth);
  const RPoint mouse = MouseRoomPosition();
  DrawTextureTransformed(sprite->TextureOf(source->CursorFrame()), mouse.x, mouse.y, sprite->XOrigin(),
                         sprite->YOrigin(), 1, 1, 0, kWhite, 1);
}

// One pass over the room for the drawing rectangle, with the current camera and viewport.
void DrawRegion(RRoomSettings& room, const RDrawRegion& region) {
  if (RenderFlags().mode3D) Platform().Device().Clear(kClearZBuffer, 0, 1.0f);
  if (room.showBackgroundColor) ClearTarget(room.backgroundColor, 1);
  SetLayerDepth(kBackgroundDepth);
  DrawLayers(room, false, region);
  DrawByDepth(room, region);
  SetLayerDepth(kForegroundDepth);
  DrawLayers(room, true, region);
  DrawCursorSprite();
}

// The room rectangle a view draws: its own, or widened by half the other side when it is turned, so that
// the corners of the port are covered. Widened in doubles: a view may lie anywhere 32 bits reach.
RDrawRegion ViewRegion(const CView& view) {
  if (std::abs(view.angle) < 0.01) return {double(view.viewX), double(view.viewY), double(view.viewWidth),
                                           double(view.viewHeight)};
  const int32_t dx = view.viewHeight / 2, dy = view.viewWidth / 2;
  return {double(view.viewX) - dx, double(view.viewY) - dy, double(view.viewWidth) + 2.0 * dx,
          double(view.viewHeight) + 2.0 * dy};
}

void DrawViews(RRoomSettings& room) {
  ClearTarget(WindowColor(), 1);
  for (int32_t v = 0; v < kRoomViewCount; ++v) {
    const CView& view = room.views[v];
    if (!view.visible) continue;
    RoomDrawing().viewCurrent = v;
    SetViewport(view.portX, view.portY, view.portWidth, view.portHeight);
    SetViewAndProjection(view.viewX, view.viewY, view.viewWidth, view.viewHeight, view.angle);
    DrawRegion(room, ViewRegion(view));
  }
  SetViewport(0, 0, RegionWidth(), RegionHeight());
  SetViewAndProjection(0, 0, RegionWidth(), RegionHeight(), 0);
}

void DrawWholeRoom(RRoomSettings& room) {
  RoomDrawing().viewCurrent = 0;
  SetViewport(0, 0, room.width, room.height);
  SetViewAndProjection(0, 0, room.width, room.height, 0);
  DrawRegion(room, {0, 0, double(room.width), double(room.height)});
}

// Stable insertion sort by depth, highest first; nothing moves when the tiles are in order already.
void SortTilesByDepth(std::vector<RTile>& tiles) {
  for (size_t i = 1; i < tiles.size(); ++i) {
    if (tiles[i - 1].depth >= tiles[i].depth) continue;
    RTile tile = std::move(tiles[i]);
    size_t j = i;
    for (; j > 0 && tiles[j - 1].depth < tile.depth; --j) tiles[j] = std::move(tiles[j - 1]);
    tiles[j] = std::move(tile);
  }
}

}  // namespace

void SetDepthLayers(const RDepthLayers& layers) { DepthLayers() = layers; }

namespace {

// Moves the visible views that follow an instance and fills view entries 0 to 7 of the view table.
void UpdateViews(RRoomSettings& room) {
  if (!room.viewsEnabled) {
    for (int32_t v = 0; v < kRoomViewCount; ++v) ClearViewEntry(v);
    return;
  }
  for (CView& view : room.views) {
    if (!view.visible || view.followedObject < 0) continue;
    const std::optional<RPoint> followed = source->Followed(view.followedObject);
    if (!followed) continue;
    const int32_t x = RoundToInt32(followed->x);
    const int32_t y = RoundToInt32(followed->y);
    view.viewX = FollowAxis(x, view.hborder, view.viewWidth, view.viewX, room.width, view.hspeed);
    view.viewY = FollowAxis(y, view.vborder, view.viewHeight, view.viewY, room.height, view.vspeed);
  }
  for (int32_t v = 0; v < kRoomViewCount; ++v) {
    ClearViewEntry(v);
    if (room.views[v].visible) SetViewEntry(v, EntryOf(room.views[v]));
  }
}

}  // namespace

RRoomDrawing& RoomDrawing() {
  static CRunnerState<RRoomDrawing> drawing;
  return *drawing;
}

void SetRegionForRoom(const RRoomSettings& room) {
  // The ports' far edges are summed in 64 bits: a port may lie anywhere a 32-bit value reaches (a game sets
  // it, a saved game holds it), and such a region is limited to the screen like any other large one.
  int64_t farRight = room.width, farBottom = room.height;
  if (room.viewsEnabled) {
    farRight = farBottom = kMinimumRegion;
    for (const CView& view : room.views) {
      if (!view.visible) continue;
      farRight = std::max(farRight, int64_t{view.portX} + view.portWidth);
      farBottom = std::max(farBottom, int64_t{view.portY} + view.portHeight);
    }
  }
  const int32_t width = static_cast<int32_t>(std::min<int64_t>(farRight, ScreenWidth()));
  const int32_t height = static_cast<int32_t>(std::min<int64_t>(farBottom, ScreenHeight()));
  if (width == RegionWidth() && height == RegionHeight()) return;
  SetRegionSize(width, height, true);
  WindowDefault();
  SetUsedSize(width, height);
}

void SetRoomDrawSource(CRoomDrawSource* drawSource) { source = drawSource; }
CRoomDrawSource* RoomDrawSource() { return source; }

void DrawRoom() {
  RRoomSettings* room = source != nullptr ? source->Room() : nullptr;
  if (room == nullptr) return;
  UpdateViews(*room);
  source->SortByDepth();
  SortTilesByDepth(room->tiles);
  if (room->viewsEnabled) DrawViews(*room);
  else DrawWholeRoom(*room);
  Platform().Window().SetCaption(source->Caption());
  RoomDrawing().viewCurrent = 0;
}
