// Following a path: the start of a path for an instance and the per-step advance along it.
#pragma once

#include <cstdint>

class CInstance;
class CRoomInstances;

// What an instance does when it reaches an end of its path.
enum class PathEnd : int32_t { Stop = 0, Restart = 1, Continue = 2, Reverse = 3 };

struct RPathStart {
  int32_t path = -1;
  double speed = 0;       // pixels per step along the path; negative runs from the end backwards
  int32_t endAction = 0;  // a PathEnd; other values stop
  bool relative = false;  // follow the path's shape from where the instance stands
  double orientation = 0;
  double scale = 1;
};

// The instance starts following the path: a negative path index only stores it; a path that does not exist,
// has length 0, or a negative scale leaves path_index -1. An absolute start puts the instance on the path.
void PathStart(CInstance& instance, const RPathStart& start);

// Moves the instance along its path by one step's advance, facing the way it goes with its own speed 0.
// True when an end of the path was reached (the end action is carried out here). Nothing happens unless the
// instance follows an existing path of a length above 0 and the advance is a finite number.
bool PathUpdate(CInstance& instance);

// The motion of a step, for every instance of the active list in order, destroyed ones included: friction and
// gravity, the path update with the end of path event at once when an end was reached, then the move by the
// instance's speed.
void RunMotion(CRoomInstances& instances);
