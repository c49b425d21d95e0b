// Miscellaneous built-in functions of game code: the debug message output, the event functions
// (event_inherited, event_perform, event_perform_object, event_user), code run from text (execute_string,
// execute_file), the clipboard, the process priority and the window handle; with them the external and the
// variable function families.
#pragma once

#include <string_view>

// Registers the family; called once at program start.
void RegisterMiscFunctions();

// Receives every debug message for the debugger's message list; nullptr (the default) when there is no
// debugger.
using DebugLineHook = void (*)(std::string_view text);
void SetDebugLineHook(DebugLineHook hook);

// Writes `text` to standard output as one line (carriage returns, alone or before a line feed, become line
// feeds), flushed at once, and hands it to the debugger's hook.
void ShowDebugMessage(std::string_view text);
