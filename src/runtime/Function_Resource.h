// The resource functions of game code: asking about, making and changing sprites, backgrounds, paths,
// scripts, time lines, objects and rooms while the game runs, one unit per resource kind (fonts and sounds
// have theirs with their own functions).
#pragma once

#include <optional>

#include "base/Graphics_Bitmap32.h"

struct RValue;

// Registers every family below; called once at program start.
void RegisterResourceFunctions();
void RegisterSpriteFunctions();
void RegisterBackgroundFunctions();
void RegisterPathFunctions();
void RegisterObjectFunctions();
void RegisterScriptFunctions();
void RegisterRoomFunctions();

// The pictures the *_from_screen and *_from_surface functions take, their arguments from `first` on: the
// screen area (x, y, w, h) as the back buffer holds it, nothing off the screen; the area (x, y, w, h) of
// surface `id`, nothing for a missing surface or area.
std::optional<CBitmap32> ScreenArea(const RValue* args, int first);
std::optional<CBitmap32> SurfaceArea(const RValue* args, int first);
