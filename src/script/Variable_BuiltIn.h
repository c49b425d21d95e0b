// The getters and setters of the built-in variables, and their registration in the built-in table.
#pragma once

// Registers the built-in variable rows: argument (indices 0 to 15, any other index means 0) and argument0 to
// argument15, the slots of the script argument array.
void RegisterBuiltinVariables();
