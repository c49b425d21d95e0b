/*
 * Script functions for the screen and display. Redrawing renders the room, presents the frame and
 * opens the next one, while refreshing presents the last frame again. Saving and pixel reads copy
 * from the back buffer. The display setters send a partial mode request through one helper that
 * always resets the device afterwards. Each handler is listed with its script name and argument
 * count in a table that RegisterScreenFunctions installs.
 */
#include "graphics/Graphics_Screen.h"

#include <optional>
#include <string>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Display.h"
#include "graphics/Graphics_Window.h"
#include "graphics/Room_Draw.h"
#include "base/Support_Color.h"
#include "platform/GamePath.h"
#include "platform/PictureFile.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"

namespace {

constexpr const char* kEmptyScreenFileName = "Trying to save screen to empty image file name.";

void SetSynchronizationFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  RenderFlags().vsync = ValueIsTrue(args[0]);
}

void ScreenRedrawFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  // Drawing must come before the present. The new frame is begun afterwards so that later drawing
  // in the same step has an open frame.
  DrawRoom();
  EndAndPresentFrame(DestinationRectangle());
  BeginFrame();
}

void ScreenRefreshFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  // Nothing is drawn here; the frame already in the back buffer is shown again.
  PresentAgain(DestinationRectangle());
}

// Saves part of the used area; a file that cannot be written saves nothing and says nothing.
void SaveScreen(const std::string& fileName, int32_t x, int32_t y, int32_t width, int32_t height) {
  // An empty name is reported as an error and nothing is grabbed.
  if (fileName.empty()) {
    ShowError(kEmptyScreenFileName, false);
    return;
  }
  SaveBackBuffer(NativePath(fileName), x, y, width, height);
}

void ScreenSaveFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The whole used area, starting at its top-left corner.
  SaveScreen(StringArgument(args[0]), 0, 0, UsedWidth(), UsedHeight());
}

void ScreenSavePartFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SaveScreen(StringArgument(args[0]), Int32Argument(args[1]), Int32Argument(args[2]), Int32Argument(args[3]),
             Int32Argument(args[4]));
}

// The colour of the back-buffer pixel that shows room position (x, y) in the view being drawn; 0 when
// there is none.
void DrawGetpixelFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // The room position is mapped into the current view's region and then rounded: for example, a
  // point landing at (10.6, 4.2) reads the pixel at (11, 4).
  const RPoint point = RoomToRegion(RoomDrawing().viewCurrent, RealArgument(args[0]), RealArgument(args[1]));
  const std::optional<CBitmap32> pixel = GrabBackBuffer(RoundToInt32(point.x), RoundToInt32(point.y), 1, 1);
  result.SetReal(pixel ? GameColor(pixel->Pixel(0, 0)) : 0);
}

// Changes the display mode to what is asked (values of 0 or less keep theirs), then resets the device
// whatever came of it: 1 when the display is in that mode.
void ChangeDisplay(RValue& result, const RDisplayRequest& request) {
  const bool changed = ChangeDisplayMode(request);
  // The reset also frees every surface through the device listener, so any surface ids held by
  // game code become invalid.
  ResetDevice();
  result.SetReal(changed ? 1 : 0);
}

void DisplaySetSizeFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  ChangeDisplay(result, {.width = Int32Argument(args[0]), .height = Int32Argument(args[1])});
}

void DisplaySetColordepthFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  ChangeDisplay(result, {.depth = Int32Argument(args[0])});
}

void DisplaySetFrequencyFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  ChangeDisplay(result, {.frequency = Int32Argument(args[0])});
}

void DisplaySetAllFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  ChangeDisplay(result, {Int32Argument(args[0]), Int32Argument(args[1]), Int32Argument(args[3]),
                         Int32Argument(args[2])});
}

void DisplayResetFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  // Restores the original mode, then resets the device just as a mode change does.
  RestoreDisplayMode();
  ResetDevice();
}

// Each entry gives the script name, its handler and how many arguments it takes.
constexpr FunctionDefinition kScreenFunctions[] = {
    {"display_set_size", DisplaySetSizeFunction, 2},
    {"display_set_colordepth", DisplaySetColordepthFunction, 1},
    {"display_set_frequency", DisplaySetFrequencyFunction, 1},
    {"display_set_all", DisplaySetAllFunction, 4},
    {"display_reset", DisplayResetFunction, 0},
    {"set_synchronization", SetSynchronizationFunction, 1},
    {"screen_redraw", ScreenRedrawFunction, 0},
    {"screen_refresh", ScreenRefreshFunction, 0},
    {"screen_save", ScreenSaveFunction, 1},
    {"screen_save_part", ScreenSavePartFunction, 5},
    {"draw_getpixel", DrawGetpixelFunction, 2},
};

}  // namespace

void SaveBackBuffer(const std::string& path, int32_t x, int32_t y, int32_t width, int32_t height) {
  // An empty clamped rectangle grabs nothing, so nothing is written; the result of the write is
  // not checked.
  if (std::optional<CBitmap32> screen = GrabBackBuffer(x, y, width, height)) WriteBitmapFile(path, *screen);
}

void RegisterScreenFunctions() { RegisterFunctions(kScreenFunctions); }
