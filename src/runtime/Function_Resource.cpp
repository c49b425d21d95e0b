/*
 * Registers the game functions of every resource kind in one call. It also turns four or five
 * script arguments into a picture of the back buffer or of a surface, for the from-screen and
 * from-surface functions.
 */
#include "runtime/Function_Resource.h"

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Surface.h"
#include "resources/Function_Resource.h"

using namespace resource_args;

void RegisterResourceFunctions() {
  RegisterSpriteFunctions();
  RegisterBackgroundFunctions();
  RegisterPathFunctions();
  RegisterScriptFunctions();
  RegisterObjectFunctions();
  RegisterRoomFunctions();
}

std::optional<CBitmap32> ScreenArea(const RValue* args, int first) {
  // Four arguments in a row from first on, passed to GrabBackBuffer in the order they come.
  return GrabBackBuffer(Int(args, first), Int(args, first + 1), Int(args, first + 2), Int(args, first + 3));
}

std::optional<CBitmap32> SurfaceArea(const RValue* args, int first) {
  return ReadSurface(Int(args, first), Int(args, first + 1), Int(args, first + 2), Int(args, first + 3),
                     Int(args, first + 4));
}
