// The last compilation phase: local variables, simple variables and the folding of constant operations.
#pragma once

#include "script/Code_Main.h"

// Clears the pending-error mark and walks the tree children first, left to right: names declared with var
// become local for every later use, variables with a constant owner and no index become simple variables, and
// operators on constants are applied at once. False when an error was recorded.
bool CheckTree(const CCode& code, RToken& root);
