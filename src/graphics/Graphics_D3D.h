// The game's rendering device: creating and resetting it, the used area of the back buffer, the render-state
// flags that are re-applied after every reset (the restore list), the current depth of 2D vertices, the 2D
// camera, the frame cycle and reading the back buffer. The device itself is the platform's
// (Platform().Device()); this unit keeps the game's side of it.
#pragma once

#include <cstdint>
#include <optional>

#include "base/Graphics_Bitmap32.h"
#include "platform/GameWindow.h"
#include "platform/GraphicsDevice.h"

// The flags the restore list re-applies, with their defaults.
struct RRenderFlags {
  bool interpolate = false;      // linear texture filtering (texture_set_interpolation)
  bool textureBlending = true;   // modulate texture and vertex colour (texture_set_blending)
  bool textureRepeat = false;    // wrap addressing (texture_set_repeat)
  bool vsync = false;            // wait for the vertical blank before presenting
  bool hiddenSurface = true;     // depth test in 3D mode
  bool perspective = true;       // perspective camera in 3D mode
  bool lighting = false;
  bool smoothShading = true;
  bool fog = false;
  uint32_t fogColor = 0;
  double fogStart = 0, fogEnd = 1;
  uint32_t srcBlend = 5, destBlend = 6;  // source alpha, inverse source alpha
  bool cull = false;
  bool mode3D = false;
};
RRenderFlags& RenderFlags();

// What the device's listeners hear: it was made (every texture of the one before is gone), reset (surfaces
// are gone, textures stay) or released.
enum class DeviceEvent { Created, Reset, Released };
using DeviceListener = void (*)(DeviceEvent event);
// Listens from now on, for the rest of the program (the texture table now, surfaces next).
void AddDeviceListener(DeviceListener listener);

// Makes the device for the game window: the used size is the requested size clamped to the screen, the
// back buffer as large as the screen; the listeners hear of it and the restore list is applied. Shows the
// device start-up messages and returns false when it fails.
bool CreateDevice(int32_t width, int32_t height, bool vsync);
// Makes the back buffer anew (after a display change or a failed presentation); surfaces are gone after it.
bool ResetDevice();
void ReleaseDevice();
bool DeviceExists();
// Applies every flag of RenderFlags() to the device, in the restore list's order.
void ApplyRestoreList();

// The part of the back buffer the game draws into, at most the screen size. Setting it also sets the
// viewport and the 2D camera to the whole used area.
void SetUsedSize(int32_t width, int32_t height);
int32_t UsedWidth();
int32_t UsedHeight();

// The 2D camera: the room rectangle (x, y, width, height) turned by `angle` degrees fills the viewport.
void SetViewAndProjection(double x, double y, double width, double height, double angle);
// The viewport in back-buffer pixels, depth range 0 to 1.
void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);

// The z coordinate every 2D vertex gets (0 in 2D mode).
double CurrentDepth();
void SetCurrentDepth(double depth);

// The frame cycle: a scene is open whenever game code draws. EndAndPresentFrame ends the scene and shows
// the used area in `destination` of the window's client area, resetting the device when presenting fails;
// PresentAgain shows it again without ending a scene (screen_refresh, window repaint).
void BeginFrame();
// Waits, with the window serviced, for the start of the display's next frame (screen_wait_vsync).
void WaitVerticalBlank();
void EndAndPresentFrame(const RDeviceRect& destination);
void PresentAgain(const RDeviceRect& destination);
// What drawing over the game window can cover of a client area of that size: at most the back buffer.
RClientSize CoveringSize(const RClientSize& client);
// Shows an image in `destination` of the client area in place of the game's frame (a display that covers the
// game window): the image, of the covering size, is drawn one to one at the back buffer's top left, past
// the game's drawing state, which stays as it was, and presented; the next scene is then open. The game's
// drawing is covered until it draws again.
void PresentCovering(const CBitmap32& image, const RDeviceRect& destination);

// A copy of (x, y, width, height) of the used area, clamped to it; nothing when the clamped rectangle is
// empty or there is no device with pixels.
std::optional<CBitmap32> GrabBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height);

// The screen size the back buffer is made for: the platform's display, 1024 x 768 where it does not tell.
void DeviceScreenSize(int32_t& width, int32_t& height);

// The device states behind single flags of RenderFlags(), applied at once by the functions that change the
// flags and in order by ApplyRestoreList.
void ApplyBlendFactors();
void ApplyTextureFilter();
void ApplyTextureBlending();
void ApplyTextureRepeat();
