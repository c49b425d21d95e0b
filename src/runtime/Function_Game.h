// The built-in functions of the keyboard, the mouse and the joysticks.
#pragma once

// Registers the family's functions; called once at program start.
void RegisterGameInputFunctions();
