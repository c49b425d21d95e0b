// The tile list of a room as play changes it: adding tiles with new game-wide ids, finding a tile by id (the
// last position found is tried first, since code tends to ask about the same tile again and again) and
// removing one.
#pragma once

#include <cstdint>

#include "resources/Room_Class.h"

// Appends the tile with the next id of the game-wide counter (RoomIds().lastTileId); returns that id.
int32_t AddTile(RRoomSettings& room, RTile tile);
// The position of the tile with that id, or -1; a hit is remembered for the next lookup.
int32_t FindTileById(RRoomSettings& room, int32_t id);
// Removes the tile at `position`, the later ones moving up; nothing for a position outside the list.
void DeleteTile(RRoomSettings& room, int32_t position);
