// The built-in variables of the room that runs: which room it is, its size, caption, speed and colour, its
// background layers and views, and its instances.
#pragma once

// Defines the room's rows of the built-in variable table; called once at program start.
void RegisterRoomVariables();
