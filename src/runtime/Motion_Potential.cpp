/*
 * Moves an instance towards a goal one step at a time, either straight or with the potential-field
 * stepper, and plans whole paths by running the same steppers on the instance and recording each
 * place it reaches. Every stepper takes a PlaceTest deciding whether a place is open; the script
 * functions build it from a checkall flag or from an object selector. The planners move the real
 * instance while planning and rely on CSavedPlace to put its place and direction back on every
 * return. The stepper's turning follows one shared settings record that mp_potential_settings
 * replaces.
 */
#include "runtime/Motion_Potential.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "resources/Path_Main.h"
#include "runtime/Function_Interaction.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "base/Support_Reset.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
// Planned ways longer than this many steps are refused rather than built point by point.
constexpr double kMaxPlannedSteps = 1000000;

// Degrees counterclockwise from east with y growing downwards, hence the negated dy: from (0, 0)
// to (0, -10) gives atan2(10, 0), 90 degrees, straight up.
double DirectionTo(double fromX, double fromY, double toX, double toY) {
  return std::atan2(-(toY - fromY), toX - fromX) / kDegrees;
}

// The angle between two directions, in [0, 180].
double AngleBetween(double a, double b) {
  // Works beyond one turn: 350 and -10 differ by 360, which fmod makes 0; 10 and 350 give 340,
  // folded to 20.
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

// Faces the place and moves there.
void StepTo(CInstance& instance, double x, double y) {
  instance.SetDirection(DirectionTo(instance.x, instance.y, x, y));
  instance.SetPosition(x, y);
}

bool AtGoal(const CInstance& instance, double goalX, double goalY) {
  // Exact equality holds after a reaching step, since the steppers move onto the goal coordinates
  // themselves.
  return instance.x == goalX && instance.y == goalY;
}

// The place `distance` away in direction `dir`.
bool PassesToward(CInstance& instance, double dir, double distance, const PlaceTest& test) {
  // The minus on y matches DirectionTo, where 90 degrees points up.
  return test(instance, instance.x + distance * std::cos(dir * kDegrees),
              instance.y - distance * std::sin(dir * kDegrees));
}

// The instance's place and direction, put back when the planning ends.
class CSavedPlace {
 public:
  explicit CSavedPlace(CInstance& instance)
      : instance_(instance), x_(instance.x), y_(instance.y), direction_(instance.direction) {}
  // Runs on every return of a planner, the early false ones included, so the instance ends where
  // it stood.
  ~CSavedPlace() {
    instance_.SetPosition(x_, y_);
    instance_.SetDirection(direction_);
  }
  // A copy would restore the place a second time when destroyed.
  CSavedPlace(const CSavedPlace&) = delete;
  CSavedPlace& operator=(const CSavedPlace&) = delete;

 private:
  CInstance& instance_;
  double x_, y_, direction_;
};

// The path starts afresh as an open straight polyline.
void StartPlannedPath(CPath& path) {
  path.ClearPoints();
  path.SetKind(CPath::kStraight);
  path.SetClosed(false);
}

// PathUpdate divides a point's speed by the scale times 100, so at scale 1 a planned path is
// followed at the instance's own path speed.
constexpr double kPlannedSpeed = 100;

}  // namespace

// One record for all instances, read by PotentialStep and PotentialPath.
RPotentialSettings& PotentialSettings() {
  static CRunnerState<RPotentialSettings> settings;
  return *settings;
}

bool LinearStep(CInstance& instance, double goalX, double goalY, double stepSize, const PlaceTest& test) {
  if (AtGoal(instance, goalX, goalY)) return true;
  const double dx = goalX - instance.x, dy = goalY - instance.y;
  const double distance = std::sqrt(dx * dx + dy * dy);
  // Example: from (0, 0) to (30, 40) with step 10 the distance is 50, so reaches is false and the
  // target is (6, 8).
  const bool reaches = !(distance > stepSize);
  const double tx = reaches ? goalX : instance.x + dx / distance * stepSize;
  const double ty = reaches ? goalY : instance.y + dy / distance * stepSize;
  // A failed test leaves the instance in place; the result still reports reaches.
  if (test(instance, tx, ty)) StepTo(instance, tx, ty);
  return reaches;
}

bool PotentialStep(CInstance& instance, double goalX, double goalY, double stepSize, const PlaceTest& test) {
  if (AtGoal(instance, goalX, goalY)) return true;
  const double dx = goalX - instance.x, dy = goalY - instance.y;
  // Within one step the goal is tried directly, and true is returned even when that place is
  // blocked.
  if (std::sqrt(dx * dx + dy * dy) <= stepSize) {
    if (test(instance, goalX, goalY)) StepTo(instance, goalX, goalY);
    return true;
  }
  const RPotentialSettings& settings = PotentialSettings();
  const double toGoal = DirectionTo(instance.x, instance.y, goalX, goalY);
  // Directions nearest the goal come first, alternating sides: with rotationStep 10, offsets 0, 0,
  // -10, +10, -20, +20 up to 170. mp_potential_settings holds rotationStep at 1 or more, so the
  // loop ends.
  for (double k = 0; k < 180; k += settings.rotationStep) {
    for (const double dir : {toGoal - k, toGoal + k}) {
      // With the default maxRotation of 30 and a heading straight at the goal, only offsets up to
      // 30 pass.
      if (AngleBetween(dir, instance.direction) > settings.maxRotation) continue;
      // The far place is tested before the near one, so the stepper turns before it reaches an
      // obstacle; only these two points are tested, not the ground between.
      if (!PassesToward(instance, dir, settings.ahead * stepSize, test)) continue;
      if (!PassesToward(instance, dir, stepSize, test)) continue;
      instance.SetDirection(dir);
      instance.SetPosition(instance.x + stepSize * std::cos(dir * kDegrees),
                           instance.y - stepSize * std::sin(dir * kDegrees));
      return false;
    }
  }
  // Boxed in, the instance only turns and stays put, which PotentialPath counts as a still step.
  if (settings.rotateOnSpot) instance.SetDirection(instance.direction + settings.maxRotation);
  return false;
}

bool LinearPath(CInstance& instance, CPath& path, double goalX, double goalY, double stepSize,
                const PlaceTest& test) {
  // Negated so that a step size that is not a number is refused along with 0 and below.
  if (!(stepSize > 0)) return false;
  // A ratio that is not a number is refused too; a distance of 500 with step 0.0001 is 5 million
  // steps and is refused.
  if (!(std::hypot(goalX - instance.x, goalY - instance.y) / stepSize <= kMaxPlannedSteps)) return false;
  const CSavedPlace saved(instance);
  StartPlannedPath(path);
  for (;;) {
    // The place before each step is recorded; the goal point after the loop stands for the last.
    path.AddPoint(instance.x, instance.y, kPlannedSpeed);
    const double x = instance.x, y = instance.y;
    if (LinearStep(instance, goalX, goalY, stepSize, test)) break;
    // No movement means the step was blocked and a straight stepper would retry the same place
    // forever; the path keeps the points so far.
    if (instance.x == x && instance.y == y) return false;
  }
  path.AddPoint(goalX, goalY, kPlannedSpeed);
  return true;
}

bool PotentialPath(CInstance& instance, CPath& path, double goalX, double goalY, double stepSize, double factor,
                   const PlaceTest& test) {
  if (!(factor >= 1) || !(stepSize > 0)) return false;
  // Example: a goal 100 away with factor 2 allows 200 pixels of travel; with step 5 that is 40
  // steps, within the cap.
  const double limit = factor * std::hypot(goalX - instance.x, goalY - instance.y);
  if (!(limit / stepSize <= kMaxPlannedSteps)) return false;
  // Standing still, the stepper turns by the largest turn each step; after a full circle it has tried
  // every way out.
  const RPotentialSettings& settings = PotentialSettings();
  // maxRotation is at least 1 after mp_potential_settings, so this is at most 360: 30 degrees
  // gives 12. Without rotating on the spot, the first still step already fails.
  const int stillSteps = settings.rotateOnSpot ? static_cast<int>(std::ceil(360 / settings.maxRotation)) : 0;
  const CSavedPlace saved(instance);
  StartPlannedPath(path);
  path.AddPoint(instance.x, instance.y, kPlannedSpeed);
  double length = 0;
  int still = 0;
  for (;;) {
    const double x = instance.x, y = instance.y;
    const bool reached = PotentialStep(instance, goalX, goalY, stepSize, test);
    // Added even when unchanged, so a turn on the spot repeats the previous point.
    path.AddPoint(instance.x, instance.y, kPlannedSpeed);
    if (reached) break;
    // Only distance actually moved counts towards the limit.
    length += std::hypot(instance.x - x, instance.y - y);
    still = instance.x == x && instance.y == y ? still + 1 : 0;
    if (length > limit || still > stillSteps) return false;
  }
  // After a reaching step the instance may already stand on the goal, so the last two points can
  // coincide.
  path.AddPoint(goalX, goalY, kPlannedSpeed);
  return true;
}

namespace {

// The blocker tests: a place free of solid instances or empty of all, and a place meeting no instance of an
// object (or id, or all).
PlaceTest PlaceTestOf(bool checkAll) {
  return [checkAll](CInstance& instance, double x, double y) { return PlaceFreeAt(instance, x, y, !checkAll); };
}

PlaceTest ObjectTest(int32_t selector) {
  return [selector](CInstance& instance, double x, double y) {
    // A place passes when InstancePlaceAt finds no instance there.
    return InstancePlaceAt(instance, x, y, selector) == nullptr;
  };
}

PlaceTest TestArgument(const RValue& arg, bool byObject) {
  // The function variant decides whether the last argument is a checkall flag or an object
  // selector.
  return byObject ? ObjectTest(Int32Argument(arg)) : PlaceTestOf(ValueIsTrue(arg));
}

// Arguments x, y, stepsize, then checkall or obj.
template <bool (*Step)(CInstance&, double, double, double, const PlaceTest&), bool byObject>
void StepFunction(CVariableOwner* selfOwner, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  // Without a self instance no step is taken and the result is 0.
  result = self != nullptr && Step(*self, RealArgument(args[0]), RealArgument(args[1]), RealArgument(args[2]),
                                   TestArgument(args[3], byObject))
               ? 1.0
               : 0.0;
}

// The path a planner writes into; the error is shown when there is none.
CPath* PlannedPath(const RValue& arg) {
  CPath* path = GetPath(Int32Argument(arg));
  if (path == nullptr) ShowRuntimeError("Trying to assign to a non-existing path.");
  return path;
}

// Arguments path, x, y, stepsize, then checkall or obj.
template <bool byObject>
void LinearPathFunction(CVariableOwner* selfOwner, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  result = 0.0;
  // The path is looked up first, so its error shows even when there is no self instance.
  CPath* path = PlannedPath(args[0]);
  if (path == nullptr || self == nullptr) return;
  result = LinearPath(*self, *path, RealArgument(args[1]), RealArgument(args[2]), RealArgument(args[3]),
                      TestArgument(args[4], byObject))
               ? 1.0
               : 0.0;
}

// Arguments path, x, y, stepsize, factor, then checkall or obj.
template <bool byObject>
void PotentialPathFunction(CVariableOwner* selfOwner, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  result = 0.0;
  CPath* path = PlannedPath(args[0]);
  if (path == nullptr || self == nullptr) return;
  result = PotentialPath(*self, *path, RealArgument(args[1]), RealArgument(args[2]), RealArgument(args[3]),
                         RealArgument(args[4]), TestArgument(args[5], byObject))
               ? 1.0
               : 0.0;
}

// Arguments maxrot, rotstep, ahead, onspot.
void PotentialSettingsFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // NaN is raised to 1 as well: a setting is a count of degrees or steps.
  const auto atLeastOne = [](double value) { return value >= 1 ? value : 1.0; };
  // All four settings are replaced together; onspot is read as a truth value.
  PotentialSettings() = {.maxRotation = atLeastOne(RealArgument(args[0])),
                         .rotationStep = atLeastOne(RealArgument(args[1])),
                         .ahead = atLeastOne(RealArgument(args[2])),
                         .rotateOnSpot = ValueIsTrue(args[3])};
}

// The _object entries use byObject true, reading their last argument as an object selector.
constexpr FunctionDefinition kFunctions[] = {
    {"mp_linear_step", StepFunction<LinearStep, false>, 4},
    {"mp_linear_step_object", StepFunction<LinearStep, true>, 4},
    {"mp_potential_step", StepFunction<PotentialStep, false>, 4},
    {"mp_potential_step_object", StepFunction<PotentialStep, true>, 4},
    {"mp_potential_settings", PotentialSettingsFunction, 4},
    {"mp_linear_path", LinearPathFunction<false>, 5},
    {"mp_linear_path_object", LinearPathFunction<true>, 5},
    {"mp_potential_path", PotentialPathFunction<false>, 6},
    {"mp_potential_path_object", PotentialPathFunction<true>, 6},
};

}  // namespace

void RegisterPlanningFunctions() { RegisterFunctions(kFunctions); }
