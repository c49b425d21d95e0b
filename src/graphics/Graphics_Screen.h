// The screen functions that work on the device's frames: redrawing and presenting again, saving the back
// buffer, reading one of its pixels, the vertical-blank choice and the display mode changes (which reset
// the device).
#pragma once

void RegisterScreenFunctions();
