#include "graphics/Graphics_Window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Display.h"
#include "base/Support_Color.h"
#include "platform/Platform.h"
#include "script/RValue.h"
#include "script/Variable_Main.h"
#include "base/Option_Main.h"
#include "base/Support_Reset.h"

namespace {

// The game's side of the window; the platform's window shows it. The player's least size is the window's
// own minimum client size, so no frame sizes are kept; and as the window's messages arrive only when they
// are pumped, none comes while the program is changing the window.
struct RWindowState {
  bool fullScreen = false, showBorder = true, showIcons = true, sizeable = true, stayOnTop = false;
  // The client rectangle on the screen the window returns to when it leaves full screen or its style changes.
  int32_t savedX = 100, savedY = 100, savedWidth = 640, savedHeight = 480;
  int32_t baseWidth = 640, baseHeight = 480;
  double scale = 1.0;  // > 0 fixed factor, < 0 as large as fits keeping the aspect, 0 fill
  int32_t color = 0xFFFFFF;
};

RWindowState& WindowState() {
  static CRunnerState<RWindowState> state;
  return *state;
}

struct RViewTable {
  std::array<RViewEntry, kViewEntryCount> entries;
};

RViewTable& Views() {
  static CRunnerState<RViewTable> table;
  return *table;
}

// A scale beyond this makes no window the screen can show; it keeps the arithmetic finite.
constexpr double kMaxScale = 1000.0;

int32_t ClampedRound(double value, int32_t low, int32_t high) {
  return static_cast<int32_t>(std::clamp<int64_t>(RoundToInt64(value), low, high));
}

// A base side at the current positive scale, as a client side.
int32_t ScaledSide(int32_t base) { return ClampedRound(base * WindowState().scale, 1, kMaxClientSide); }

// The smallest client size the window may have: the scaled region when the scale is positive.
RClientSize MinimumClientSize() {
  const RWindowState& w = WindowState();
  if (!(w.scale > 0)) return {1, 1};
  return {ScaledSide(w.baseWidth), ScaledSide(w.baseHeight)};
}

// Puts the platform's window in the state's style: full screen covers the screen; otherwise the frame
// follows the flags and the client area lands on the saved rectangle. The player's minimum size is lifted
// while the program sets the bounds, which may be below the old minimum, and then set for the new region.
void ApplyWindowStyle() {
  const RWindowState& w = WindowState();
  GameWindow& window = Platform().Window();
  window.SetMinimumClientSize(1, 1);
  window.SetStayOnTop(w.stayOnTop);
  if (w.fullScreen) {
    window.SetFullScreen(true);
  } else {
    window.SetFullScreen(false);
    window.SetBordered(w.showBorder);
    window.SetResizable(w.showBorder && w.sizeable);
    window.SetCaptionButtons(w.showIcons);
    window.SetClientOrigin(w.savedX, w.savedY);
    window.SetClientSize(w.savedWidth, w.savedHeight);
  }
  const RClientSize minimum = MinimumClientSize();
  window.SetMinimumClientSize(minimum.width, minimum.height);
}

// A flag change: save, set, apply.
void SetFlag(bool RWindowState::*flag, bool value) {
  SaveWindowGeometry();
  WindowState().*flag = value;
  ApplyWindowStyle();
}

// The minimum size rule on the saved client size.
void KeepMinimumSize() {
  RWindowState& w = WindowState();
  const RClientSize minimum = MinimumClientSize();
  w.savedWidth = std::max(w.savedWidth, minimum.width);
  w.savedHeight = std::max(w.savedHeight, minimum.height);
}

void StorePosition(int32_t x, int32_t y) {
  WindowState().savedX = ClampWindowCoordinate(x);
  WindowState().savedY = ClampWindowCoordinate(y);
}

// A client size, kept to the minimum size rule.
void StoreSize(int32_t width, int32_t height) {
  WindowState().savedWidth = ClampClientSide(width);
  WindowState().savedHeight = ClampClientSide(height);
  KeepMinimumSize();
}

// After the base size or the scale changed: with a positive scale the client becomes the scaled size
// (adapt) or grows to it; the player's minimum follows in any case.
void AdaptToRegion(bool adaptWindow) {
  SaveWindowGeometry();
  RWindowState& w = WindowState();
  if (w.scale > 0 && adaptWindow) {
    w.savedWidth = ScaledSide(w.baseWidth);
    w.savedHeight = ScaledSide(w.baseHeight);
  }
  KeepMinimumSize();
  ApplyWindowStyle();
}

// The factor the region is shown at in a client area of `client` (positive scale: the scale itself).
double EffectiveScale(const RClientSize& client) {
  const RWindowState& w = WindowState();
  if (w.scale > 0) return w.scale;
  return std::min(double(client.height) / w.baseHeight, double(client.width) / w.baseWidth);
}

bool ValidIndex(int32_t index) { return index >= 0 && index < kViewEntryCount; }

constexpr double kDegreesToRadians = std::numbers::pi / 180.0;

RPoint Rounded(double x, double y) { return {double(RoundToInt64(x)), double(RoundToInt64(y))}; }

// (x, y) in a rectangle of size (fromW, fromH) at (fromX, fromY), taken to one of size (toW, toH) at (toX, toY)
// and turned by `angle` degrees about the target's centre: the view mapping in either direction.
RPoint MapThrough(double x, double y, double fromX, double fromY, double fromW, double fromH, double toX, double toY,
                  double toW, double toH, double angle) {
  const double rx = (x - fromX) * toW / fromW;
  const double ry = (y - fromY) * toH / fromH;
  if (std::fabs(angle) < 0.01) return Rounded(rx + toX, ry + toY);
  const double c = std::cos(angle * kDegreesToRadians);
  const double s = std::sin(angle * kDegreesToRadians);
  const double dx = rx - toW / 2;
  const double dy = ry - toH / 2;
  return Rounded(c * dx + s * dy + toW / 2 + toX, toH / 2 + toY - s * dx + c * dy);
}

bool ViewContains(const RViewEntry& e, const RPoint& p) {
  return p.x >= e.viewX && p.x < e.viewX + e.viewWidth && p.y >= e.viewY && p.y < e.viewY + e.viewHeight;
}

// ---- Start-up: the display mode the settings ask for ----

constexpr int32_t kDepthCodes[] = {0, 16, 32};
struct RResolution {
  int32_t width, height;
};
constexpr RResolution kResolutionCodes[] = {{0, 0},     {320, 240},   {640, 480},  {800, 600},
                                             {1024, 768}, {1280, 1024}, {1600, 1200}};
constexpr int32_t kFrequencyCodes[] = {0, 60, 70, 85, 100, 120};

// A code of the settings as the value it stands for; 0 (keep) for codes outside the table.
template <class T, size_t N>
T FromCode(const T (&table)[N], int32_t code) {
  return code >= 0 && code < int32_t(N) ? table[code] : table[0];
}

RDisplayRequest RequestedMode(const RGameSettings& s) {
  if (!s.SetResolution) return {};
  const RResolution size = FromCode(kResolutionCodes, s.Resolution);
  return {size.width, size.height, FromCode(kDepthCodes, s.ColorDepth), FromCode(kFrequencyCodes, s.Frequency)};
}

constexpr char kDepthQuestion[] =
    "This application requires 16-bit or 32-bit color mode. Should I switch to a valid color mode?";

}  // namespace

// ---- View transform table ----

void SetViewEntry(int32_t index, const RViewEntry& entry) {
  if (ValidIndex(index)) Views().entries[index] = entry;
}

void ClearViewEntry(int32_t index) {
  if (ValidIndex(index)) Views().entries[index] = {};
}

void ClearViewEntries() { Views().entries = {}; }

const RViewEntry& ViewEntry(int32_t index) {
  static const RViewEntry none;
  return ValidIndex(index) ? Views().entries[index] : none;
}

// ---- Flags ----

void SetWindowFullScreen(bool fullScreen) { SetFlag(&RWindowState::fullScreen, fullScreen); }
bool WindowFullScreen() { return WindowState().fullScreen; }
void ToggleFullScreen() { SetWindowFullScreen(!WindowFullScreen()); }
void SetWindowShowBorder(bool show) { SetFlag(&RWindowState::showBorder, show); }
bool WindowShowBorder() { return WindowState().showBorder; }
void SetWindowShowIcons(bool show) { SetFlag(&RWindowState::showIcons, show); }
bool WindowShowIcons() { return WindowState().showIcons; }
void SetWindowSizeable(bool sizeable) { SetFlag(&RWindowState::sizeable, sizeable); }
bool WindowSizeable() { return WindowState().sizeable; }
void SetWindowStayOnTop(bool onTop) { SetFlag(&RWindowState::stayOnTop, onTop); }
bool WindowStayOnTop() { return WindowState().stayOnTop; }

int32_t WindowColor() { return WindowState().color; }
// The device fills the client area around the destination rectangle with it whenever it presents.
void SetWindowColor(int32_t color) {
  WindowState().color = color;
  Platform().Device().SetOutsideColor(DeviceColor(color, 1));
}

// ---- Geometry ----

namespace {

// The player moved or resized the window: the new geometry is kept and the last frame shown again in the new
// destination rectangle, with the window colour around it.
void RepaintAfterResize() {
  SaveWindowGeometry();
  PresentAgain(DestinationRectangle());
}

}  // namespace

void SaveWindowGeometry() {
  RWindowState& w = WindowState();
  if (w.fullScreen) return;
  const GameWindow& window = Platform().Window();
  const RPixelPoint origin = window.ClientOrigin();
  const RClientSize size = window.ClientSize();
  w.savedX = origin.x;
  w.savedY = origin.y;
  w.savedWidth = size.width;
  w.savedHeight = size.height;
}

void SetWindowPosition(int32_t x, int32_t y) {
  SaveWindowGeometry();
  StorePosition(x, y);
  ApplyWindowStyle();
}

void SetWindowSize(int32_t width, int32_t height) {
  SaveWindowGeometry();
  StoreSize(width, height);
  ApplyWindowStyle();
}

void SetWindowRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
  SaveWindowGeometry();
  StorePosition(x, y);
  StoreSize(width, height);
  ApplyWindowStyle();
}

void WindowCenter() {
  SaveWindowGeometry();
  const RWindowState& w = WindowState();
  SetWindowPosition((ScreenWidth() - w.savedWidth) / 2, (ScreenHeight() - w.savedHeight) / 2);
}

void WindowDefault() {
  const RWindowState& w = WindowState();
  const int32_t width = w.scale > 0 ? ScaledSide(w.baseWidth) : ClampClientSide(w.baseWidth);
  const int32_t height = w.scale > 0 ? ScaledSide(w.baseHeight) : ClampClientSide(w.baseHeight);
  SetWindowRectangle((ScreenWidth() - width) / 2, (ScreenHeight() - height) / 2, width, height);
}

// ---- The drawing region ----

void SetRegionSize(int32_t width, int32_t height, bool adaptWindow) {
  RWindowState& w = WindowState();
  if (width > 0) w.baseWidth = width;
  if (height > 0) w.baseHeight = height;
  AdaptToRegion(adaptWindow);
}

// A scale that is not a number fills the window; its size is bounded so that the scaled region stays a size.
void SetRegionScale(double scale, bool adaptWindow) {
  WindowState().scale = std::isnan(scale) ? 0.0 : std::clamp(scale, -kMaxScale, kMaxScale);
  AdaptToRegion(adaptWindow);
}

int32_t RegionWidth() { return WindowState().baseWidth; }
int32_t RegionHeight() { return WindowState().baseHeight; }
double RegionScale() { return WindowState().scale; }

RDeviceRect DestinationRectangle() {
  const RWindowState& w = WindowState();
  const RClientSize client = Platform().Window().ClientSize();
  if (w.scale == 0) return {0, 0, client.width, client.height};
  const double s = EffectiveScale(client);
  const int64_t width = ClampedRound(w.baseWidth * s, 0, INT32_MAX);
  const int64_t height = ClampedRound(w.baseHeight * s, 0, INT32_MAX);
  const auto left = static_cast<int32_t>((client.width - width) / 2);
  const auto top = static_cast<int32_t>((client.height - height) / 2);
  return {left, top, static_cast<int32_t>(left + width), static_cast<int32_t>(top + height)};
}

// ---- Mappings ----

RPoint WindowToRegion(double x, double y) {
  const RWindowState& w = WindowState();
  const RClientSize client = Platform().Window().ClientSize();
  if (w.scale == 0) return Rounded(x * w.baseWidth / client.width, y * w.baseHeight / client.height);
  const double s = EffectiveScale(client);
  const RDeviceRect destination = DestinationRectangle();
  return Rounded((x - destination.left) / s, (y - destination.top) / s);
}

RPoint RegionToWindow(double x, double y) {
  const RWindowState& w = WindowState();
  const RClientSize client = Platform().Window().ClientSize();
  if (w.scale == 0) return Rounded(x * client.width / w.baseWidth, y * client.height / w.baseHeight);
  const double s = EffectiveScale(client);
  // Sums of reals: a point far outside the region must not overflow an integer.
  const double left = double(client.width / 2 - RoundToInt64(w.baseWidth * s) / 2);
  const double top = double(client.height / 2 - RoundToInt64(w.baseHeight * s) / 2);
  return {left + double(RoundToInt64(x * s)), top + double(RoundToInt64(y * s))};
}

RPoint RegionToRoom(int32_t index, double x, double y) {
  const RViewEntry& e = ViewEntry(index);
  if (!e.active || e.portWidth == 0 || e.portHeight == 0) return {x, y};
  return MapThrough(x, y, e.portX, e.portY, e.portWidth, e.portHeight, e.viewX, e.viewY, e.viewWidth, e.viewHeight,
                    -e.angle);
}

RPoint RoomToRegion(int32_t index, double x, double y) {
  const RViewEntry& e = ViewEntry(index);
  if (!e.active || e.viewWidth == 0 || e.viewHeight == 0) return {x, y};
  return MapThrough(x, y, e.viewX, e.viewY, e.viewWidth, e.viewHeight, e.portX, e.portY, e.portWidth, e.portHeight,
                    e.angle);
}

// The highest-numbered active entry whose view holds the mapped point; when none does, the point through
// the lowest-numbered active one.
RPoint RegionToRoomThroughViews(double x, double y) {
  RPoint room{x, y};
  for (int32_t i = kViewEntryCount - 1; i >= 0; --i) {
    const RViewEntry& e = ViewEntry(i);
    if (!e.active) continue;
    room = RegionToRoom(i, x, y);
    if (ViewContains(e, room)) return room;
  }
  return room;
}

RPoint MouseRoomPosition() {
  const RPixelPoint mouse = Platform().Window().MousePosition();
  const RPoint region = WindowToRegion(mouse.x, mouse.y);
  return RegionToRoomThroughViews(region.x, region.y);
}

// ---- Start-up ----

bool ApplyWindowSettings(const RGameSettings& settings) {
  RDisplayRequest request = RequestedMode(settings);
  bool changeMode = settings.SetResolution;
  const int32_t depth = ScreenColorDepth();
  if (request.depth == 0 && depth != 16 && depth != 32) {
    if (!Platform().Dialogs().Confirm(kDepthQuestion)) return false;
    request.depth = 16;
    changeMode = true;
  }
  // A mode the display cannot take leaves it as it is; the game runs in that mode.
  if (changeMode) ChangeDisplayMode(request);
  Platform().Window().SetGeometryHandler(RepaintAfterResize);
  ApplyWindowStyle();
  SetRegionSize(8, 8, true);
  SetRegionScale(settings.Scaling / 100.0, true);
  SetWindowSizeable(settings.AllowResize);
  SetWindowStayOnTop(settings.StayOnTop);
  SetWindowColor(settings.OutsideColor);
  SetWindowShowBorder(!settings.NoBorder);
  SetWindowShowIcons(!settings.NoButtons);
  SetWindowFullScreen(settings.StartFullScreen);
  return true;
}

namespace {

// The mouse in room coordinates as it is now, through the window and the views.
template <double RPoint::*Axis>
bool GetMouse(CVariableOwner*, int, RValue& result) {
  result.SetReal(MouseRoomPosition().*Axis);
  return true;
}

constexpr RBuiltinVariableRow kMouseRows[] = {
    {"mouse_x", GetMouse<&RPoint::x>, nullptr},
    {"mouse_y", GetMouse<&RPoint::y>, nullptr},
};

}  // namespace

void RegisterMouseVariables() { DefineBuiltinVariables(kMouseRows); }
