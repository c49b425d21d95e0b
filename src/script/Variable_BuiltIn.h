// The built-in variable table's names and ids, and the variables of the language itself.
#pragma once

#include <span>

// The names of the 151 built-in variables in the order that gives them their ids: the 49 fields of the
// running instance first, then argument_relative, argument and argument0 to argument15, then the 84 global
// rows (the room, the game values, the input, the clock, the event being performed and the error state). The
// table holds them from its first use, before anything else is added to it.
std::span<const char* const> BuiltinVariableNames();
// Defines the language's own rows, once at program start: the arguments, the event, the errors, the folders
// and the clock. Every other row is defined by the unit that owns its state (DefineBuiltinVariables). Global
// rows ignore the owner they are given, so other.room_speed is room_speed.
void RegisterBuiltinVariables();
