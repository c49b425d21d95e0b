// Room drawing: views that follow instances, the view table the mouse functions read, the drawing region
// sized for the room, the order in which layers, tiles and instances are drawn (draw events run there), and
// the window caption.
#pragma once

#include <string>

class CRoom;

// Draws the current room into the back buffer: views updated, the instance and tile lists sorted by depth in
// place, then the whole room or each visible view through its camera and port; finally the window caption.
void DrawRoom();
// Layers that join the depth merge of instances and tiles, before those of their depth: the particle systems
// that draw themselves. `highest` gives the highest depth (-1e9 when none), `below` the highest strictly
// below a depth, `draw` draws everything at a depth. Installed once at program start.
struct RDepthLayers {
  double (*highest)() = nullptr;
  double (*below)(double depth) = nullptr;
  void (*draw)(double depth) = nullptr;
};
void SetDepthLayers(const RDepthLayers& layers);
// Moves the visible views that follow an instance and fills view entries 0 to 7 of the view table.
void UpdateViews(CRoom& room);
// Sizes the drawing region (and the used area of the back buffer) for the room: the bounding box of the
// visible view ports, or the room. Called at room start.
void SetRegionForRoom(const CRoom& room);
// The room caption with the score, lives and health parts the game asked for.
std::string WindowCaption(const CRoom& room);
