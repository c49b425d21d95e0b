// The built-in variables of the running instance: its position, motion, sprite, image, alarms, path and time
// line, read and written through the instance's fields and setters.
#pragma once

// Defines the instance's rows of the built-in variable table; called once at program start.
void RegisterInstanceVariables();
