// The drawing functions of game code: the drawing state, shapes, primitive lists, and sprites and
// backgrounds drawn as textured quads.
#pragma once

// Registers draw_set_color ... draw_background_tiled_ext; called once at program start.
void RegisterDrawFunctions();
