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
// Defines the built-in variables mouse_x and mouse_y, the mouse as MouseRoomPosition gives it; called once at
// program start.
void RegisterMouseVariables();

// ---- The window's flags and geometry ----
// Every flag setter saves the geometry, sets its flag and applies the window style: full screen is a
// borderless window covering the screen; otherwise the frame follows the flags and the client area lands on
// the saved client rectangle.
void SetWindowFullScreen(bool fullScreen);
bool WindowFullScreen();
void ToggleFullScreen();  // the runner's full-screen key
void SetWindowShowBorder(bool show);
bool WindowShowBorder();
void SetWindowShowIcons(bool show);
bool WindowShowIcons();
void SetWindowSizeable(bool sizeable);
bool WindowSizeable();
void SetWindowStayOnTop(bool onTop);
bool WindowStayOnTop();

// The client origin on the screen and the client size the window returns to. With a positive scale the
// client size is at least the scaled region.
void SetWindowPosition(int32_t x, int32_t y);
void SetWindowSize(int32_t width, int32_t height);
void SetWindowRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
// Centres the client area on the screen.
void WindowCenter();
// Keeps the window's client rectangle as the one to return to (unless full screen): before every change of
// the program's, and after the player moved or resized the window.
void SaveWindowGeometry();

struct RGameSettings;
// The display and window part of the game's start: the display mode the settings ask for (and the colour
// depth question when the display has neither 16 nor 32 bits), the game window with a region of 8 by 8,
// the scale, and the sizeable, stay-on-top, colour, border, icons and full-screen settings in that order.
// False when start-up must end (the player refused the colour depth question).
bool ApplyWindowSettings(const RGameSettings& settings);
