// The run-time tile functions of game code: the fields of one tile by id, adding, finding and removing tiles,
// and the operations on every tile of one depth (a layer). They work on the tile list of the room being
// played; depth changes show in drawing order at the next room drawing, which sorts the tiles again.
#pragma once

// Registers tile_get_x ... tile_layer_depth; called once at program start.
void RegisterTileFunctions();
