// The colour and texture functions of game code: making and taking apart colours, the textures of sprites and
// backgrounds, and the texture table's sizes, preloading and priorities.
#pragma once

// Registers make_color_rgb ... texture_set_priority; called once at program start.
void RegisterTextureFunctions();
