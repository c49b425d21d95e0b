// The resource functions of game code: asking about, making and changing sprites, backgrounds, paths,
// scripts, time lines, objects and rooms while the game runs, one unit per resource kind (fonts and sounds
// have theirs with their own functions).
#pragma once

// Registers every family below; called once at program start.
void RegisterResourceFunctions();
void RegisterSpriteFunctions();
void RegisterBackgroundFunctions();
void RegisterPathFunctions();
void RegisterObjectFunctions();
void RegisterScriptFunctions();
void RegisterRoomFunctions();
