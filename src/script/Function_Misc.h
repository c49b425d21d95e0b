// Miscellaneous built-in functions of game code: the debug message output, code run from text (execute_string,
// execute_file), the clipboard, the process priority and the window handle; with them the external and the
// variable function families.
#pragma once

#include <string_view>

// Registers the family; called once at program start.
void RegisterMiscFunctions();

// Writes `text` to standard output as one line (carriage returns, alone or before a line feed, become line
// feeds), flushed at once, and hands it to the script host for the debugger.
void ShowDebugMessage(std::string_view text);
