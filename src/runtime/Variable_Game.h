// The built-in variables of the game as a whole: transitions, score, lives and health with their caption,
// the cursor, the frame rate, secure mode, and the keyboard and mouse state.
#pragma once

// Defines the game's rows of the built-in variable table; called once at program start.
void RegisterGameVariables();
