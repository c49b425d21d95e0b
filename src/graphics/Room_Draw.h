// Room drawing: views that follow instances, the view table the mouse functions read, the drawing region
// sized for the room, the order in which layers, tiles and instances are drawn (draw events run there), and
// the window caption.
#pragma once

#include <cstdint>
#include <string>

class CRoom;

// What room drawing keeps between frames and the game sets.
struct RRoomDrawing {
  bool automaticDraw = true;  // the main loop draws the room every step
  int32_t viewCurrent = 0;    // the view being drawn; 0 outside drawing
  int32_t cursorSprite = -1;  // drawn at the mouse over everything; -1 none
};
RRoomDrawing& RoomDrawing();

// Draws the current room into the back buffer: views updated, the instance and tile lists sorted by depth in
// place, then the whole room or each visible view through its camera and port; finally the window caption.
void DrawRoom();
// Moves the visible views that follow an instance and fills view entries 0 to 7 of the view table.
void UpdateViews(CRoom& room);
// Sizes the drawing region (and the used area of the back buffer) for the room: the bounding box of the
// visible view ports, or the room. Called at room start.
void SetRegionForRoom(const CRoom& room);
