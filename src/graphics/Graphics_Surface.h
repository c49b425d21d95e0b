// Surfaces: off-screen images game code draws into and then draws, copies, reads or saves. A surface is a
// render-target texture of the texture table; making one the drawing target sends all drawing there, with
// the viewport and camera addressing its pixels from its top-left corner, until the target is reset.
// Surfaces do not outlive the device: every reset, creation or release of it frees them all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CBitmap32;

struct RSurface {
  int32_t texture = -1;           // its slot in the texture table
  int32_t width = 0, height = 0;  // the size asked for; the texture may be larger
  bool exists = false;
};

// A new surface in the lowest free slot, or -1 when its texture cannot be made (a side below 1, beyond the
// device's largest texture, or no device).
int32_t CreateSurface(int32_t width, int32_t height);
// Frees the surface, resetting the drawing target first when it is the target.
void FreeSurface(int32_t id);
bool SurfaceExists(int32_t id);
// The surface's record when it exists, else nullptr.
const RSurface* SurfaceAt(int32_t id);
// Frees every surface (the device was reset, made or released).
void ClearSurfaces();

// Makes the surface the drawing target: true on success, also when it is the target already.
bool SetSurfaceTarget(int32_t id);
// Drawing goes to the back buffer again, with the viewport and camera it had when it was left (the view
// being drawn, when a draw event set the target); false when no surface was the target.
bool ResetSurfaceTarget();
// The surface drawing goes to; -1 for the back buffer.
int32_t SurfaceTarget();

// The part (x, y, width, height) of the surface, clamped to it; nothing when the clamped part is empty or
// cannot be read.
std::optional<CBitmap32> ReadSurface(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
// The colour of one pixel as a game colour (red in the low byte); 0 when it cannot be read.
int32_t SurfacePixel(int32_t id, int32_t x, int32_t y);
// Writes the part as a 32-bit bitmap file; false when there is nothing to write or the file cannot be written.
bool SaveSurface(int32_t id, const std::string& path, int32_t x, int32_t y, int32_t width, int32_t height);
// Copies the part (xs, ys, ws, hs) of `source` to (x, y) of `destination`, both clipped to their surfaces;
// false when either does not exist or nothing is left to copy.
bool CopySurfacePart(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t xs, int32_t ys, int32_t ws,
                     int32_t hs);
