/*
 * Adds, finds and removes the tiles of a room. AddTile and a successful FindTileById both set
 * lastTilePosition, so a lookup soon after either skips the scan.
 */
#include "resources/Room_Tiles.h"

#include "resources/Room_Main.h"

int32_t AddTile(RRoomSettings& room, RTile tile) {
  // The counter wraps as a 32-bit value would rather than overflowing.
  int32_t& last = RoomIds().lastTileId;
  // Adding in unsigned arithmetic wraps the counter: 2147483647 becomes -2147483648.
  last = static_cast<int32_t>(static_cast<uint32_t>(last) + 1u);
  tile.id = last;
  room.tiles.push_back(tile);
  room.lastTilePosition = static_cast<int32_t>(room.tiles.size() - 1);
  return tile.id;
}

int32_t FindTileById(RRoomSettings& room, int32_t id) {
  const auto count = static_cast<int32_t>(room.tiles.size());
  const int32_t last = room.lastTilePosition;
  // The remembered position is checked against the bounds and the id, so one made stale by
  // DeleteTile falls through to the scan.
  if (last >= 0 && last < count && room.tiles[last].id == id) return last;
  for (int32_t i = 0; i < count; ++i) {
    if (room.tiles[i].id != id) continue;
    room.lastTilePosition = i;
    return i;
  }
  return -1;
}

void DeleteTile(RRoomSettings& room, int32_t position) {
  if (position < 0 || position >= static_cast<int32_t>(room.tiles.size())) return;
  room.tiles.erase(room.tiles.begin() + position);
}
