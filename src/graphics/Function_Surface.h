// The surface functions of game code: making, freeing and measuring surfaces, the drawing target, copying
// between surfaces, reading pixels and saving. (Drawing surfaces is with the other images' forms, in
// Function_Draw.)
#pragma once

// Registers surface_create ... surface_copy_part; called once at program start.
void RegisterSurfaceFunctions();
