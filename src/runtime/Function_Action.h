// The built-in functions behind the actions of objects and time lines (the action_ names): motion, instances,
// rooms and the game, tests, score, lives and health, messages, sound, drawing and the action particle
// system. The action list runner calls them once per target instance with the relative option in
// argument_relative, which they read at every call.
#pragma once

// Registers the family's functions; called once at program start.
void RegisterActionFunctions();
