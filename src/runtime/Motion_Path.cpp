#include "runtime/Motion_Path.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "resources/Event_Numbers.h"
#include "resources/Path_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Class.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// The offset of the path's point at `fraction` from its first point, turned by the instance's orientation and
// multiplied by its scale: where that point lies relative to the attachment point.
std::pair<double, double> Offset(const CInstance& instance, const CPath& path, double fraction) {
  const RPathPoint p = path.PositionAt(fraction);
  const RPathPoint origin = path.PositionAt(0);
  const double px = p.x - origin.x, py = p.y - origin.y;
  // Most paths are followed unturned; cos and sin of 0 are exactly 1 and 0.
  const bool turned = instance.path_orientation != 0;
  const double c = turned ? std::cos(instance.path_orientation * kDegrees) : 1;
  const double s = turned ? std::sin(instance.path_orientation * kDegrees) : 0;
  return {(c * px + s * py) * instance.path_scale, (c * py - s * px) * instance.path_scale};
}

// The followed path, when it can be followed: it exists and has a length.
const CPath* FollowedPath(const CInstance& instance) {
  const CPath* path = GetPath(instance.path_index);
  return path != nullptr && path->Length() > 0 ? path : nullptr;
}

// Carries out the end action for a position past an end (at or above 1, or at or below 0).
void ReachEnd(CInstance& instance, const CPath& path) {
  double& position = instance.path_position;
  // Which end was reached decides; a backward run that lands exactly on 0 has reached the start end.
  const bool atFarEnd = position >= 1;
  switch (static_cast<PathEnd>(instance.path_endaction)) {
    case PathEnd::Restart:
      position += atFarEnd ? -1 : 1;
      break;
    case PathEnd::Continue: {
      // The path is attached again where it ended, so the shape repeats from there.
      const auto [dx, dy] = Offset(instance, path, 1);
      instance.path_xstart += atFarEnd ? dx : -dx;
      instance.path_ystart += atFarEnd ? dy : -dy;
      position += atFarEnd ? -1 : 1;
      break;
    }
    case PathEnd::Reverse:
      position = atFarEnd ? 2 - position : -position;
      instance.path_speed = atFarEnd ? -std::fabs(instance.path_speed) : std::fabs(instance.path_speed);
      break;
    default:
      // Stopping leaves the instance at the end it reached, the start end included.
      position = atFarEnd ? 1 : 0;
      instance.path_index = -1;
      break;
  }
}

}  // namespace

void PathStart(CInstance& instance, const RPathStart& start) {
  instance.path_index = start.path;
  if (start.path < 0) return;
  const CPath* path = GetPath(start.path);
  if (path == nullptr || !(path->Length() > 0) || start.scale < 0) {
    instance.path_index = -1;
    return;
  }
  const double t0 = start.speed < 0 ? 1 : 0;
  instance.path_speed = start.speed;
  instance.path_position = instance.path_positionprevious = t0;
  instance.path_scale = start.scale;
  instance.path_orientation = start.orientation;
  instance.path_endaction = start.endAction;
  if (!start.relative) {
    const RPathPoint p = path->PositionAt(t0);
    instance.SetPosition(p.x, p.y);
  }
  // The attachment point is where the path's first point lies. Started from the end, the instance stands on
  // the last point, so the first lies the path's extent away; taking the instance's place for it would make
  // the first step jump by that extent.
  const auto [dx, dy] = Offset(instance, *path, t0);
  instance.path_xstart = instance.x - dx;
  instance.path_ystart = instance.y - dy;
}

bool PathUpdate(CInstance& instance) {
  const CPath* path = FollowedPath(instance);
  if (path == nullptr || instance.path_speed == 0) return false;
  const double factor = path->PositionAt(instance.path_position).speed;
  const double advance = instance.path_speed * (factor / (instance.path_scale * 100)) / path->Length();
  // A scale of 0 or a speed that is not a number gives no position to move to: the instance stays.
  if (!std::isfinite(advance)) return false;
  instance.path_position += advance;
  const bool ended = instance.path_position >= 1 || instance.path_position <= 0;
  if (ended) ReachEnd(instance, *path);
  const auto [px, py] = Offset(instance, *path, instance.path_position);
  const double nx = px + instance.path_xstart, ny = py + instance.path_ystart;
  if (!std::isfinite(nx) || !std::isfinite(ny)) return ended;
  instance.SetSpeedComponents(nx - instance.x, ny - instance.y);
  instance.SetSpeed(0);
  instance.SetPosition(nx, ny);
  return ended;
}

void RunMotion(CRoomInstances& instances) {
  for (int i = 0; i < instances.Count(); ++i) {
    CInstance* instance = instances.At(i);
    instance->ApplyFrictionGravity();
    if (PathUpdate(*instance)) PerformEvent(instance, instance, kEventOther, kOtherEndOfPath);
    instance->SetPosition(instance->x + instance->hspeed, instance->y + instance->vspeed);
  }
}
