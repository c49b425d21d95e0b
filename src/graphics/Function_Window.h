// The game functions of the display and the game window: the display's mode and mouse, the window's flags,
// caption, cursor, colour and geometry, the drawing region and its scale, the mouse through the views,
// automatic drawing and the wait for the next frame of the display.
#pragma once

// Registers display_get_width ... screen_wait_vsync; called once at program start.
void RegisterWindowFunctions();
