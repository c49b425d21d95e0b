// The built-in functions that move the current instance: following paths, setting its motion, jumping to
// random or snapped places, wrapping round the room, moving to contact or outside of others, bouncing, and the
// distances to a point or an object; with them the motion planners (Motion_Potential) and the grid planner
// (Motion_Grid).
#pragma once

// Registers the functions of paths, motion and motion planning; called once at program start.
void RegisterMotionFunctions();
