// The built-in functions that find, count, (de)activate, create, copy, change and destroy the instances of the
// running room, that find which of them meet a place, a point or a shape, and those that ask for room changes,
// the end, a restart, a save or a load of the game.
#pragma once

// Registers the family's functions; called once at program start.
void RegisterInteractionFunctions();
