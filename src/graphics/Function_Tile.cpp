/*
 * Implements the tile_ functions on the tiles of the room that RoomDrawSource provides.
 * Single-tile functions find their tile by id through TileArgument, which reports kNoTile when
 * there is no room or no such tile. Layer functions act on every tile whose depth equals the
 * argument exactly. Finding stores the hit's position in lastTilePosition for the next lookup by
 * id, and each removal resets it to -1 because positions in the tiles vector shift. Absence is
 * handled per function: getters leave the result unwritten, tile_add returns -1 and tile_exists
 * returns 0.
 */
#include "graphics/Function_Tile.h"

#include <algorithm>

#include "graphics/Room_Draw.h"
#include "resources/Background_Main.h"
#include "resources/Room_Class.h"
#include "resources/Room_Tiles.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"

namespace {

constexpr char kNoTile[] = "Tile does not exist.";
constexpr char kNoBackground[] = "Background does not exist.";

RRoomSettings* CurrentTiles() {
  // Without a draw source there is no room, and every function here then does nothing or reports
  // absence.
  CRoomDrawSource* source = RoomDrawSource();
  return source != nullptr ? source->Room() : nullptr;
}

// The tile with the id of the first argument; else the error and nullptr.
RTile* TileArgument(const RValue* args) {
  RRoomSettings* room = CurrentTiles();
  // A missing room counts as not found, so it gives the same kNoTile error as an unknown id.
  const int32_t position = room != nullptr ? FindTileById(*room, Int32Argument(args[0])) : -1;
  // The pointer is into room->tiles, so it is used at once, before the vector can change.
  if (position >= 0) return &room->tiles[position];
  ShowRuntimeError(kNoTile);
  return nullptr;
}

bool Truth(const RValue& v) { return ValueIsTrue(v); }

// ---- One tile's fields ----

template <class Field, Field RTile::*Member>
void TileGet(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Field lets one template read both double and int32 members; each becomes a real.
  if (const RTile* tile = TileArgument(args)) result.SetReal(static_cast<double>(tile->*Member));
}

void TileGetVisible(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  if (const RTile* tile = TileArgument(args)) result.SetReal(tile->visible ? 1 : 0);
}

// A real field set from the second argument.
template <double RTile::*Member>
void TileSetReal(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Used for depth and alpha; the value is stored as given.
  if (RTile* tile = TileArgument(args)) tile->*Member = RealArgument(args[1]);
}

void TileSetPosition(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (RTile* tile = TileArgument(args)) {
    tile->x = RealArgument(args[1]);
    tile->y = RealArgument(args[2]);
  }
}

void TileSetVisible(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (RTile* tile = TileArgument(args)) tile->visible = Truth(args[1]);
}

void TileSetBackground(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  RTile* tile = TileArgument(args);
  if (tile == nullptr) return;
  const int32_t background = Int32Argument(args[1]);
  // The tile is looked up first, so a missing tile reports only kNoTile; a missing background
  // leaves the tile unchanged.
  if (!BackgroundExists(background)) {
    ShowRuntimeError(kNoBackground);
    return;
  }
  tile->backgroundIndex = background;
}

void TileSetRegion(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (RTile* tile = TileArgument(args)) {
    tile->left = Int32Argument(args[1]);
    tile->top = Int32Argument(args[2]);
    tile->width = Int32Argument(args[3]);
    tile->height = Int32Argument(args[4]);
  }
}

void TileSetScale(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (RTile* tile = TileArgument(args)) {
    tile->xscale = RealArgument(args[1]);
    tile->yscale = RealArgument(args[2]);
  }
}

void TileSetBlend(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The blend colour is rounded to an integer.
  if (RTile* tile = TileArgument(args)) tile->blend = RoundToInt32(RealArgument(args[1]));
}

// ---- Adding, finding and removing ----

void TileAddFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Set first so every early return yields -1.
  result.SetReal(-1);
  const int32_t background = Int32Argument(args[0]);
  if (!BackgroundExists(background)) {
    ShowRuntimeError(kNoBackground);
    return;
  }
  RRoomSettings* room = CurrentTiles();
  // No room yields -1 without an error message, unlike a missing background.
  if (room == nullptr) return;
  // Fields not set below keep their default RTile values; AddTile's return value becomes the
  // result.
  RTile tile;
  tile.backgroundIndex = background;
  tile.left = Int32Argument(args[1]);
  tile.top = Int32Argument(args[2]);
  tile.width = Int32Argument(args[3]);
  tile.height = Int32Argument(args[4]);
  tile.x = RealArgument(args[5]);
  tile.y = RealArgument(args[6]);
  tile.depth = RealArgument(args[7]);
  result.SetReal(AddTile(*room, tile));
}

void TileDeleteFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (const RTile* tile = TileArgument(args)) {
    // CurrentTiles cannot be null here, since TileArgument found the tile through it; the position
    // is the pointer's offset from data().
    RRoomSettings& room = *CurrentTiles();
    DeleteTile(room, static_cast<int32_t>(tile - room.tiles.data()));
  }
}

void TileExistsFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  RRoomSettings* room = CurrentTiles();
  // Unlike TileArgument, a missing room or tile gives 0 without an error.
  result.SetReal(room != nullptr && FindTileById(*room, Int32Argument(args[0])) >= 0 ? 1 : 0);
}

// Whether the point lies on the tile's unscaled rectangle; with `inclusive` the right and bottom edges count.
bool Contains(const RTile& tile, double x, double y, bool inclusive) {
  // Width and height are used without xscale or yscale: a tile at x 10 with width 16 spans 10 up
  // to 26, and 26 itself counts only when inclusive.
  const double right = tile.x + tile.width, bottom = tile.y + tile.height;
  if (x < tile.x || y < tile.y) return false;
  return inclusive ? x <= right && y <= bottom : x < right && y < bottom;
}

// The id of the first tile in list order that passes `select`, or -1; a hit is remembered for the next
// lookup by id.
template <class Select>
double FirstTile(RRoomSettings* room, Select select) {
  if (room == nullptr) return -1;
  // The first match in the tiles vector's order wins.
  const auto hit = std::find_if(room->tiles.begin(), room->tiles.end(), select);
  if (hit == room->tiles.end()) return -1;
  room->lastTilePosition = static_cast<int32_t>(hit - room->tiles.begin());
  return hit->id;
}

template <class Select>
void RemoveTiles(RRoomSettings* room, Select select) {
  if (room == nullptr) return;
  // std::erase_if removes every match and keeps the order of the rest.
  std::erase_if(room->tiles, select);
  // Reset even when nothing matched.
  room->lastTilePosition = -1;
}

// Foreground tiles have negative depths; a tile at depth 0 is found only as a background tile.
void TileFindFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const double x = RealArgument(args[0]), y = RealArgument(args[1]);
  const bool foreground = Truth(args[2]);
  result.SetReal(FirstTile(CurrentTiles(), [&](const RTile& t) {
    // A depth-0 tile with foreground false gives (0 < 0) == false, which is true, so it is found
    // only as a background tile.
    return Contains(t, x, y, false) && (t.depth < 0) == foreground;
  }));
}

// Removing takes a tile at depth 0 as both foreground and background.
void TileDeleteAtFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const double x = RealArgument(args[0]), y = RealArgument(args[1]);
  const bool foreground = Truth(args[2]);
  RemoveTiles(CurrentTiles(), [&](const RTile& t) {
    // Edges count here, unlike in tile_find, so a point on a tile's right or bottom edge removes
    // it.
    return Contains(t, x, y, true) && (foreground ? t.depth <= 0 : t.depth >= 0);
  });
}

// ---- Layers: every tile of exactly one depth ----

template <class Change>
void ForLayer(double depth, Change change) {
  // Depths are compared exactly as reals, so a tile at 1000.5 is not in layer 1000.
  if (RRoomSettings* room = CurrentTiles())
    for (RTile& tile : room->tiles)
      if (tile.depth == depth) change(tile);
}

template <bool Visible>
void TileLayerVisible(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Visible is fixed per table entry: tile_layer_hide uses false, tile_layer_show uses true.
  ForLayer(RealArgument(args[0]), [](RTile& t) { t.visible = Visible; });
}

void TileLayerDeleteFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const double depth = RealArgument(args[0]);
  // Removes every tile at the depth and resets lastTilePosition.
  RemoveTiles(CurrentTiles(), [&](const RTile& t) { return t.depth == depth; });
}

void TileLayerShiftFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const double dx = RealArgument(args[1]), dy = RealArgument(args[2]);
  ForLayer(RealArgument(args[0]), [&](RTile& t) {
    t.x += dx;
    t.y += dy;
  });
}

void TileLayerFindFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const double depth = RealArgument(args[0]), x = RealArgument(args[1]), y = RealArgument(args[2]);
  // Unlike tile_find, there is no foreground split; only the depth and the exclusive rectangle
  // decide.
  result.SetReal(
      FirstTile(CurrentTiles(), [&](const RTile& t) { return t.depth == depth && Contains(t, x, y, false); }));
}

void TileLayerDeleteAtFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const double depth = RealArgument(args[0]), x = RealArgument(args[1]), y = RealArgument(args[2]);
  // The edges are exclusive here, whereas tile_delete_at counts them.
  RemoveTiles(CurrentTiles(), [&](const RTile& t) { return t.depth == depth && Contains(t, x, y, false); });
}

void TileLayerDepthFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const double depth = RealArgument(args[1]);
  // Every tile at depth argument 0 moves to depth argument 1, so the layers merge when argument 1
  // is already in use.
  ForLayer(RealArgument(args[0]), [&](RTile& t) { t.depth = depth; });
}

// The getters pair each member pointer with its type, double or int32_t, for TileGet.
constexpr FunctionDefinition kTileFunctions[] = {
    {"tile_get_x", TileGet<double, &RTile::x>, 1},
    {"tile_get_y", TileGet<double, &RTile::y>, 1},
    {"tile_get_left", TileGet<int32_t, &RTile::left>, 1},
    {"tile_get_top", TileGet<int32_t, &RTile::top>, 1},
    {"tile_get_width", TileGet<int32_t, &RTile::width>, 1},
    {"tile_get_height", TileGet<int32_t, &RTile::height>, 1},
    {"tile_get_depth", TileGet<double, &RTile::depth>, 1},
    {"tile_get_visible", TileGetVisible, 1},
    {"tile_get_xscale", TileGet<double, &RTile::xscale>, 1},
    {"tile_get_yscale", TileGet<double, &RTile::yscale>, 1},
    {"tile_get_blend", TileGet<int32_t, &RTile::blend>, 1},
    {"tile_get_alpha", TileGet<double, &RTile::alpha>, 1},
    {"tile_get_background", TileGet<int32_t, &RTile::backgroundIndex>, 1},
    {"tile_set_position", TileSetPosition, 3},
    {"tile_set_visible", TileSetVisible, 2},
    {"tile_set_background", TileSetBackground, 2},
    {"tile_set_region", TileSetRegion, 5},
    {"tile_set_depth", TileSetReal<&RTile::depth>, 2},
    {"tile_set_scale", TileSetScale, 3},
    {"tile_set_blend", TileSetBlend, 2},
    {"tile_set_alpha", TileSetReal<&RTile::alpha>, 2},
    {"tile_add", TileAddFunction, 8},
    {"tile_delete", TileDeleteFunction, 1},
    {"tile_exists", TileExistsFunction, 1},
    {"tile_find", TileFindFunction, 3},
    {"tile_delete_at", TileDeleteAtFunction, 3},
    {"tile_layer_hide", TileLayerVisible<false>, 1},
    {"tile_layer_show", TileLayerVisible<true>, 1},
    {"tile_layer_delete", TileLayerDeleteFunction, 1},
    {"tile_layer_shift", TileLayerShiftFunction, 3},
    {"tile_layer_find", TileLayerFindFunction, 3},
    {"tile_layer_delete_at", TileLayerDeleteAtFunction, 3},
    {"tile_layer_depth", TileLayerDepthFunction, 2},
};

}  // namespace

void RegisterTileFunctions() { RegisterFunctions(kTileFunctions); }
