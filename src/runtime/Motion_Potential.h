// The motion planners that step an instance towards a goal: straight-line steps, and the potential-field
// stepper that turns away from obstacles; each also in a form that plans a whole path without moving the
// instance.
#pragma once

#include <cstdint>
#include <functional>

class CInstance;
class CPath;

// Whether the instance may stand at (x, y): the blocker test of a planner.
using PlaceTest = std::function<bool(CInstance& instance, double x, double y)>;

// How the potential-field stepper turns; each of the first three is at least 1.
struct RPotentialSettings {
  double maxRotation = 30;  // the most the direction turns in one step, in degrees
  double rotationStep = 10;  // the steps in which turns are tried, in degrees
  double ahead = 3;          // how many steps ahead a direction must be free
  bool rotateOnSpot = true;  // turn by maxRotation when no direction is free
};
RPotentialSettings& PotentialSettings();

// One step of at most `stepSize` straight towards the goal, taken when the place passes the test; true when
// the goal is reached by this step (or the instance stood on it), whether or not the step could be taken.
bool LinearStep(CInstance& instance, double goalX, double goalY, double stepSize, const PlaceTest& test);
// One step towards the goal, turning away from the direction to the goal as little as needed to find a way
// free for `ahead` steps, within the turn allowed per step; true when the goal was reached.
bool PotentialStep(CInstance& instance, double goalX, double goalY, double stepSize, const PlaceTest& test);

// The straight or potential-field way from the instance to the goal written into `path` (straight, open),
// with the instance's position, direction and bounding box the same afterwards; false when no way was found,
// the path then holding the part that was. Ways that would take more than a million steps are not tried.
bool LinearPath(CInstance& instance, CPath& path, double goalX, double goalY, double stepSize,
                const PlaceTest& test);
// Gives up when the way grows longer than `factor` times the straight distance, or when the instance is
// boxed in and has turned a full circle without moving.
bool PotentialPath(CInstance& instance, CPath& path, double goalX, double goalY, double stepSize, double factor,
                   const PlaceTest& test);

// Registers mp_linear_*, mp_potential_* and mp_potential_settings.
void RegisterPlanningFunctions();
