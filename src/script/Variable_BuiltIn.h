// The getters and setters of the built-in variables, and their registration in the built-in table.
#pragma once

// Registers the 151 built-in variables, once at program start: the 49 rows of the running instance's fields
// first, then the 102 global rows (argument_relative, the script arguments, the room, the game values, the
// input, the clock, the event being performed and the error state). Global rows ignore the instance they
// are given, so other.room_speed is room_speed.
void RegisterBuiltinVariables();
