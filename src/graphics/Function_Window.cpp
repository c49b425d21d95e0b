/*
 * Exposes the display and window operations to game code. Each kWindowFunctions entry pairs a
 * script function name with a handler and its argument count, and RegisterWindowFunctions passes
 * the whole table on in one call. Most handlers are thin adapters: templates wrap plain getters
 * and setters, read arguments through Int, ValueIsTrue or RealArgument, and return numbers as
 * reals. The mouse functions chain coordinate spaces, from window pixels to region points
 * (WindowToRegion, RegionToWindow) and from region points to room points through a view entry. The
 * state they touch lives in the platform window, the game settings and the room drawing.
 */
#include "graphics/Function_Window.h"

#include <algorithm>
#include <cstdint>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Window.h"
#include "platform/Platform.h"
#include "graphics/Room_Draw.h"
#include "script/Code_Function.h"
#include "base/Option_Main.h"

namespace {

// An argument rounded to the nearest integer and kept within 32 bits, so that absurd values end at the
// window's own bounds instead of wrapping.
int32_t Int(const RValue& v) {
  // The clamp works in 64 bits, so a value such as 5,000,000,000 becomes 2,147,483,647 instead of
  // being cut down by a narrowing cast.
  return static_cast<int32_t>(std::clamp<int64_t>(IntegerArgument(v), INT32_MIN, INT32_MAX));
}

// Wraps a no-argument integer getter in the handler signature; the integer goes back to game code
// as a real.
template <int32_t (*Get)()>
void GetInteger(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(Get());
}

// Booleans go back to game code as 1 or 0.
template <bool (*Get)()>
void GetFlag(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(Get() ? 1 : 0);
}

// Only args[0] is read, and its truth follows ValueIsTrue's rules.
template <void (*Set)(bool)>
void SetFlag(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  Set(ValueIsTrue(args[0]));
}

// ---- Display ----

// (width, height, frequency, colour depth)
void DisplayTestAll(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // The request takes colour depth third and frequency fourth, which is the reverse of the
  // script's order, so args[3] comes before args[2].
  const RDisplayRequest request{Int(args[0]), Int(args[1]), Int(args[3]), Int(args[2])};
  result.SetReal(TestDisplayMode(request) ? 1 : 0);
}

// The mouse on the screen or in the client area, one axis of it, and placing it.
template <RPixelPoint (GameWindow::*Position)() const, int RPixelPoint::*Axis>
void MouseGet(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  // Position picks the screen or client reading per table entry, and Axis picks one field of it;
  // for example MouseGet<&GameWindow::ScreenMousePosition, &RPixelPoint::y> returns the screen y.
  result.SetReal((Platform().Window().*Position)().*Axis);
}

// Both coordinates pass through Int, so out-of-range values are clamped before they reach the
// window.
template <void (GameWindow::*SetPosition)(int, int)>
void MouseSet(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  (Platform().Window().*SetPosition)(Int(args[0]), Int(args[1]));
}

// ---- Window flags, caption, cursor, colour ----

void WindowSetVisible(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  Platform().Window().Show(ValueIsTrue(args[0]));
  SaveWindowGeometry();
}

bool WindowVisible() { return Platform().Window().Visible(); }

void WindowSetCaption(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  Platform().Window().SetCaption(StringArgument(args[0]));
}

void WindowGetCaption(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  // Replaces the whole result with a string value, not a real.
  result = RValue(Platform().Window().Caption());
}

// Any shape shows the cursor from now on, the empty one (cr_none) hides it: the show-cursor setting follows.
void WindowSetCursor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const int32_t shape = Int(args[0]);
  Platform().Window().SetCursor(shape);
  // Any shape other than kCursorNone, including a number that names no shape, sets ShowCursor to
  // true.
  GameSettings().ShowCursor = shape != kCursorNone;
}

int32_t WindowCursor() { return Platform().Window().Cursor(); }

void WindowSetColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetWindowColor(Int(args[0]));
}

// ---- Window geometry ----

void WindowSetPosition(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetWindowPosition(Int(args[0]), Int(args[1]));
}

void WindowSetSize(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetWindowSize(Int(args[0]), Int(args[1]));
}

void WindowSetRectangle(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetWindowRectangle(Int(args[0]), Int(args[1]), Int(args[2]), Int(args[3]));
}

void WindowCenterFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) { WindowCenter(); }

void WindowDefaultFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) { WindowDefault(); }

// These report the client area's origin and size, not the outer window.
int32_t WindowX() { return Platform().Window().ClientOrigin().x; }
int32_t WindowY() { return Platform().Window().ClientOrigin().y; }
int32_t WindowWidth() { return Platform().Window().ClientSize().width; }
int32_t WindowHeight() { return Platform().Window().ClientSize().height; }

void WindowSetRegionSize(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The third argument is a flag read through ValueIsTrue.
  SetRegionSize(Int(args[0]), Int(args[1]), ValueIsTrue(args[2]));
}

void WindowSetRegionScale(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The scale passes as a real without going through Int, so fractional scales such as 1.5 are
  // kept.
  SetRegionScale(RealArgument(args[0]), ValueIsTrue(args[1]));
}

void WindowGetRegionScale(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(RegionScale());
}

// ---- The mouse in the window, the region and the room ----

// The mouse as a region point.
RPoint MouseRegionPosition() {
  const RPixelPoint mouse = Platform().Window().MousePosition();
  // The mouse is read in client pixels and converted into region coordinates.
  return WindowToRegion(mouse.x, mouse.y);
}

// Places the mouse on region point `p`.
void SetMouseRegionPosition(const RPoint& p) {
  const RPoint client = RegionToWindow(p.x, p.y);
  // RegionToWindow gives doubles, and Int rounds and clamps them to pixels for the window.
  Platform().Window().SetMousePosition(Int(client.x), Int(client.y));
}

// Negative ids and ids at or past kViewEntryCount are rejected.
bool ValidViewId(int32_t id) { return id >= 0 && id < kViewEntryCount; }

// The mouse through view entry `id`; ids outside the table give 0.
template <double RPoint::*Axis>
void WindowViewMouseGet(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int32_t id = Int(args[0]);
  if (!ValidViewId(id)) {
    result.SetReal(0);
    return;
  }
  const RPoint region = MouseRegionPosition();
  // The region point is mapped into room coordinates through view entry id.
  result.SetReal(RegionToRoom(id, region.x, region.y).*Axis);
}

void WindowViewMouseSet(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const int32_t id = Int(args[0]);
  // An invalid id leaves the mouse where it is and reports nothing.
  if (ValidViewId(id)) SetMouseRegionPosition(RoomToRegion(id, RealArgument(args[1]), RealArgument(args[2])));
}

template <double RPoint::*Axis>
void WindowViewsMouseGet(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(MouseRoomPosition().*Axis);
}

// Through the lowest active entry; with none the room point is the region point.
void WindowViewsMouseSet(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const double x = RealArgument(args[0]), y = RealArgument(args[1]);
  int32_t id = 0;
  while (id < kViewEntryCount && !ViewEntry(id).active) ++id;
  SetMouseRegionPosition(id < kViewEntryCount ? RoomToRegion(id, x, y) : RPoint{x, y});
}

// ---- Frames ----

void SetAutomaticDraw(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // This only stores the flag; the room drawing reads it.
  RoomDrawing().automaticDraw = ValueIsTrue(args[0]);
}

void ScreenWaitVsync(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) { WaitVerticalBlank(); }

// Each entry gives a name, a handler and an argument count. The count matches the args indices the
// handler reads; for example display_test_all reads args[0] to args[3] and declares 4.
constexpr FunctionDefinition kWindowFunctions[] = {
    {"display_get_width", GetInteger<ScreenWidth>, 0},
    {"display_get_height", GetInteger<ScreenHeight>, 0},
    {"display_get_colordepth", GetInteger<ScreenColorDepth>, 0},
    {"display_get_frequency", GetInteger<ScreenFrequency>, 0},
    {"display_test_all", DisplayTestAll, 4},
    {"display_mouse_get_x", MouseGet<&GameWindow::ScreenMousePosition, &RPixelPoint::x>, 0},
    {"display_mouse_get_y", MouseGet<&GameWindow::ScreenMousePosition, &RPixelPoint::y>, 0},
    {"display_mouse_set", MouseSet<&GameWindow::SetScreenMousePosition>, 2},
    {"window_set_visible", WindowSetVisible, 1},
    {"window_get_visible", GetFlag<WindowVisible>, 0},
    {"window_set_fullscreen", SetFlag<SetWindowFullScreen>, 1},
    {"window_get_fullscreen", GetFlag<WindowFullScreen>, 0},
    {"window_set_showborder", SetFlag<SetWindowShowBorder>, 1},
    {"window_get_showborder", GetFlag<WindowShowBorder>, 0},
    {"window_set_showicons", SetFlag<SetWindowShowIcons>, 1},
    {"window_get_showicons", GetFlag<WindowShowIcons>, 0},
    {"window_set_stayontop", SetFlag<SetWindowStayOnTop>, 1},
    {"window_get_stayontop", GetFlag<WindowStayOnTop>, 0},
    {"window_set_sizeable", SetFlag<SetWindowSizeable>, 1},
    {"window_get_sizeable", GetFlag<WindowSizeable>, 0},
    {"window_set_caption", WindowSetCaption, 1},
    {"window_get_caption", WindowGetCaption, 0},
    {"window_set_cursor", WindowSetCursor, 1},
    {"window_get_cursor", GetInteger<WindowCursor>, 0},
    {"window_set_color", WindowSetColor, 1},
    {"window_get_color", GetInteger<WindowColor>, 0},
    {"window_set_position", WindowSetPosition, 2},
    {"window_set_size", WindowSetSize, 2},
    {"window_set_rectangle", WindowSetRectangle, 4},
    {"window_center", WindowCenterFunction, 0},
    {"window_default", WindowDefaultFunction, 0},
    {"window_get_x", GetInteger<WindowX>, 0},
    {"window_get_y", GetInteger<WindowY>, 0},
    {"window_get_width", GetInteger<WindowWidth>, 0},
    {"window_get_height", GetInteger<WindowHeight>, 0},
    {"window_set_region_size", WindowSetRegionSize, 3},
    {"window_get_region_width", GetInteger<RegionWidth>, 0},
    {"window_get_region_height", GetInteger<RegionHeight>, 0},
    {"window_set_region_scale", WindowSetRegionScale, 2},
    {"window_get_region_scale", WindowGetRegionScale, 0},
    {"window_mouse_get_x", MouseGet<&GameWindow::MousePosition, &RPixelPoint::x>, 0},
    {"window_mouse_get_y", MouseGet<&GameWindow::MousePosition, &RPixelPoint::y>, 0},
    {"window_mouse_set", MouseSet<&GameWindow::SetMousePosition>, 2},
    {"window_view_mouse_get_x", WindowViewMouseGet<&RPoint::x>, 1},
    {"window_view_mouse_get_y", WindowViewMouseGet<&RPoint::y>, 1},
    {"window_view_mouse_set", WindowViewMouseSet, 3},
    {"window_views_mouse_get_x", WindowViewsMouseGet<&RPoint::x>, 0},
    {"window_views_mouse_get_y", WindowViewsMouseGet<&RPoint::y>, 0},
    {"window_views_mouse_set", WindowViewsMouseSet, 2},
    {"set_automatic_draw", SetAutomaticDraw, 1},
    {"screen_wait_vsync", ScreenWaitVsync, 0},
};

}  // namespace

void RegisterWindowFunctions() { RegisterFunctions(kWindowFunctions); }
