// Room drawing: views that follow instances, the view table the mouse functions read, the drawing region
// sized for the room, the order in which layers, tiles and instances are drawn (draw events run there), and
// the window caption.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "graphics/Graphics_Window.h"

struct RRoomSettings;

// What room drawing keeps between frames and the game sets.
struct RRoomDrawing {
  bool automaticDraw = true;  // the main loop draws the room every step
  int32_t viewCurrent = 0;    // the view being drawn; 0 outside drawing
  int32_t cursorSprite = -1;  // drawn at the mouse over everything; -1 none
};
RRoomDrawing& RoomDrawing();

// An instance as drawing reads it: the sprite drawn when its object has no draw event, and where and how.
struct RDrawnInstance {
  bool drawn = false;  // neither destroyed nor invisible
  double depth = 0;
  int32_t sprite = -1;
  double imageIndex = 0;
  double x = 0, y = 0;
  double xscale = 1, yscale = 1, angle = 0;
  int32_t blend = 0xFFFFFF;
  double alpha = 1;
};

// The room being played as drawing sees it. The runtime implements it over its live room and installs it at
// start; without one there is no room to draw.
class CRoomDrawSource {
 public:
  virtual ~CRoomDrawSource() = default;
  // The settings, layers, views and tiles of the room being played; nullptr before the first room starts.
  virtual RRoomSettings* Room() = 0;
  // The position of the instance a view follows: at or above 100000 the live instance with that id, else the
  // first live instance of that object itself; none when there is no such instance.
  virtual std::optional<RPoint> Followed(int32_t target) = 0;
  // Orders the instances by non-increasing depth, equal depths keeping their order.
  virtual void SortByDepth() = 0;
  // The instances in that order. Draw events run while the room is drawn and may add to them, so the count
  // is asked again as drawing goes.
  virtual int InstanceCount() = 0;
  virtual RDrawnInstance Instance(int position) = 0;
  // Performs the draw event of the instance at `position`; false when its object has none.
  virtual bool PerformDrawEvent(int position) = 0;
  // The window caption: the room's with the parts the game shows after it.
  virtual std::string Caption() = 0;
  // The frame of the cursor sprite drawn now.
  virtual int32_t CursorFrame() = 0;
};
void SetRoomDrawSource(CRoomDrawSource* source);
CRoomDrawSource* RoomDrawSource();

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
// Sizes the drawing region (and the used area of the back buffer) for the room: the bounding box of the
// visible view ports, or the room. Called at room start.
void SetRegionForRoom(const RRoomSettings& room);
