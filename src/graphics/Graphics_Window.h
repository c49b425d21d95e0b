// The game window as the game sees it: its flags and geometry, the drawing region and its scale, the
// destination rectangle the used area is shown in, the mappings between window, region and room points, and
// the 32-entry view transform table the mouse functions read. The platform's GameWindow shows it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/GraphicsDevice.h"

// One entry of the view transform table: a room rectangle shown in a port of the region, turned by angle.
struct RViewEntry {
  bool active = false;
  double viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
  double portX = 0, portY = 0, portWidth = 0, portHeight = 0;
  double angle = 0;
};
inline constexpr int32_t kViewEntryCount = 32;

void SetViewEntry(int32_t index, const RViewEntry& entry);  // indices outside 0..31 are ignored
void ClearViewEntry(int32_t index);
void ClearViewEntries();
const RViewEntry& ViewEntry(int32_t index);  // index in 0..31

// The drawing region's base size and scale (> 0 fixed factor, < 0 keep aspect, 0 fill).
void SetRegionSize(int32_t width, int32_t height, bool adaptWindow);
void SetRegionScale(double scale, bool adaptWindow);
int32_t RegionWidth();
int32_t RegionHeight();
double RegionScale();
// Size the client area to the scaled base size and centre the window on the screen.
void WindowDefault();

// The window colour (a game colour): around the destination rectangle and outside the view ports.
int32_t WindowColor();
void SetWindowColor(int32_t color);

// Where the used area is shown inside the client area.
RDeviceRect DestinationRectangle();

// A point of the client area (relative to its origin) as a region point, and back (as a client point).
struct RPoint {
  double x = 0, y = 0;
};
RPoint WindowToRegion(double x, double y);
RPoint RegionToWindow(double x, double y);
// A region point as a room point through view entry `index` (the region point itself when the entry is
// inactive or has no port), and the reverse.
RPoint RegionToRoom(int32_t index, double x, double y);
RPoint RoomToRegion(int32_t index, double x, double y);
// A region point as a room point through whichever active entry shows it, the highest first.
RPoint RegionToRoomThroughViews(double x, double y);
// The mouse position in room coordinates through all views (the cursor sprite, the mouse variables).
RPoint MouseRoomPosition();
