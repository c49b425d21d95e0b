// The built-in functions that find, count and (de)activate the instances of the running room.
#pragma once

// Registers the family's functions; called once at program start.
void RegisterInteractionFunctions();
