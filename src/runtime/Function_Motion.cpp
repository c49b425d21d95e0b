#include "runtime/Function_Motion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/Support_Number.h"
#include "runtime/Room_Live.h"
#include "resources/Sprite_Main.h"
#include "runtime/Function_Interaction.h"
#include "runtime/Instance_Class.h"
#include "runtime/Motion_Grid.h"
#include "runtime/Motion_Path.h"
#include "runtime/Motion_Potential.h"
#include "runtime/Run_Main.h"
#include "script/Code_Function.h"
#include "script/Code_Main.h"
#include "script/Support_Random.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
// What the distance functions give when there is nothing to measure to, and the most they give.
constexpr double kFarAway = 1000000;
// The most single-pixel moves of the contact and outside functions when no maximum is given.
constexpr int64_t kDefaultMoves = 1000;
// Tries of move_random before it gives up.
constexpr int kRandomTries = 100;

// The place test of a family of motion functions: free of solid instances, or empty of every instance.
enum class Test { Free, Empty };

bool Passes(CInstance& self, Test test, double x, double y) {
  return PlaceFreeAt(self, x, y, test == Test::Free);
}

// ---- Paths --------------------------------------------------------------------------------------------------

// Arguments path, speed, endaction, absolute.
void PathStartFunction(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  if (self == nullptr) return;
  PathStart(*self, {.path = Int32Argument(args[0]),
                    .speed = RealArgument(args[1]),
                    .endAction = Int32Argument(args[2]),
                    .relative = !ValueIsTrue(args[3])});
}

void PathEndFunction(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue*) {
  CInstance* self = AsInstance(selfOwner);
  if (self != nullptr) self->path_index = -1;
}

// ---- Setting the motion -------------------------------------------------------------------------------------

// Arguments dir, speed.
void MotionSet(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  if (self == nullptr) return;
  self->SetDirection(RealArgument(args[0]));
  self->SetSpeed(RealArgument(args[1]));
}

// Arguments dir, speed.
void MotionAddFunction(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  if (self != nullptr) self->MotionAdd(RealArgument(args[1]), RealArgument(args[0]));
}

// Arguments x, y, speed: the direction points at (x, y).
void MoveTowardsPoint(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  if (self == nullptr) return;
  self->SetHspeed(RealArgument(args[0]) - self->x);
  self->SetVspeed(RealArgument(args[1]) - self->y);
  self->SetSpeed(RealArgument(args[2]));
}

// ---- Random, snapped and wrapped places ---------------------------------------------------------------------

// The range of positions along one axis that keeps the instance's box inside 0 .. size: [min, max).
struct RRange {
  int64_t min, max;
};

RRange PlacesAlong(double position, int32_t boxLow, int32_t boxHigh, int32_t size, bool hasBox) {
  if (!hasBox) return {0, size};
  return {RoundToInt64(position - boxLow), RoundToInt64(position + size - boxHigh)};
}

// A random place in the range, down to a multiple of the snap when that rounds to more than 0.
int64_t RandomPlace(const RRange& range, double snap) {
  const uint64_t width = static_cast<uint64_t>(range.max - range.min);
  int64_t place = range.min + RandomBelow(static_cast<uint32_t>(std::min<uint64_t>(width, UINT32_MAX)));
  const int64_t step = RoundToInt64(snap);
  if (step > 0) place = step * static_cast<int64_t>(std::floor(static_cast<double>(place) / step));
  return place;
}

// Arguments hsnap, vsnap: up to 100 random places, the first free one taken. An instance wider or taller than
// the room has no place to go and draws nothing.
void MoveRandom(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  const CLiveRoom* room = CurrentRoom();
  if (self == nullptr || room == nullptr) return;
  const bool hasBox = SpriteExists(self->sprite_index) || SpriteExists(self->mask_index);
  const RRange across = PlacesAlong(self->x, self->bbox_left, self->bbox_right, room->width, hasBox);
  const RRange down = PlacesAlong(self->y, self->bbox_top, self->bbox_bottom, room->height, hasBox);
  if (across.max <= across.min || down.max <= down.min) return;
  for (int i = 0; i < kRandomTries; ++i) {
    const double nx = static_cast<double>(RandomPlace(across, RealArgument(args[0])));
    const double ny = static_cast<double>(RandomPlace(down, RealArgument(args[1])));
    if (Passes(*self, Test::Free, nx, ny)) {
      self->SetPosition(nx, ny);
      return;
    }
  }
}

// The nearest multiple of the snap.
double Snapped(double value, double snap) { return snap * std::nearbyint(value / snap); }

// Arguments hsnap, vsnap; a snap of 0 or less leaves its coordinate free.
void PlaceSnapped(CVariableOwner* selfOwner, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  result = 0.0;
  if (self == nullptr) return;
  const auto onGrid = [](double value, double snap) {
    return !(snap > 0) || std::fabs(value - Snapped(value, snap)) < 0.001;
  };
  result = onGrid(self->x, RealArgument(args[0])) && onGrid(self->y, RealArgument(args[1])) ? 1.0 : 0.0;
}

void MoveSnap(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  if (self == nullptr) return;
  const double hsnap = RealArgument(args[0]), vsnap = RealArgument(args[1]);
  self->SetPosition(hsnap > 0 ? Snapped(self->x, hsnap) : self->x, vsnap > 0 ? Snapped(self->y, vsnap) : self->y);
}

// A coordinate beyond -margin comes in from the far side, and one beyond size + margin from the near side.
double Wrapped(double value, double size, double margin) {
  if (value < -margin) value += size + 2 * margin;
  if (value > size + margin) value -= size + 2 * margin;
  return value;
}

// Arguments hor, vert, margin.
void MoveWrap(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  const CLiveRoom* room = CurrentRoom();
  if (self == nullptr || room == nullptr) return;
  const double margin = RealArgument(args[2]);
  const double x = ValueIsTrue(args[0]) ? Wrapped(self->x, room->width, margin) : self->x;
  const double y = ValueIsTrue(args[1]) ? Wrapped(self->y, room->height, margin) : self->y;
  self->SetPosition(x, y);
}

// ---- Contact, outside and bounce ----------------------------------------------------------------------------

int64_t MoveCount(double maxdist) { return maxdist > 0 ? RoundToInt64(maxdist) : kDefaultMoves; }

// Whether every place further along (c, d) per step passes: self's box is outside the box around the
// instances the test counts, on a side it does not move back from. A box that stays where it is (self without
// a collision sprite) only has to be outside.
bool NothingAhead(const CInstance& self, const RInstanceBounds& others, double c, double d) {
  if (!others.any) return true;
  const bool still = self.bbox_left == kNoBoundingBox;
  return (self.bbox_left > others.right && (still || c >= 0)) || (self.bbox_right < others.left && (still || c <= 0)) ||
         (self.bbox_top > others.bottom && (still || d >= 0)) || (self.bbox_bottom < others.top && (still || d <= 0));
}

// Pixel by pixel in the direction while the next place passes, when the current one does. Once nothing is
// ahead the rest of the walk passes, and is added up in runs: a maximum of 10^9 ends at once. A step too small
// to change the position ends the walk where it is.
void MoveContact(CInstance& self, Test test, double dir, double maxdist) {
  if (!Passes(self, test, self.x, self.y)) return;
  const double c = std::cos(dir * kDegrees), s = std::sin(dir * kDegrees);
  const RInstanceBounds others = BoundsOfOthers(self, test == Test::Free);
  for (int64_t n = MoveCount(maxdist); n > 0; --n) {
    if (NothingAhead(self, others, c, -s)) {
      self.SetPosition(AddRepeatedly(self.x, c, n), AddRepeatedly(self.y, -s, n));
      return;
    }
    if ((self.x + c == self.x && self.y - s == self.y) || !Passes(self, test, self.x + c, self.y - s)) return;
    self.SetPosition(self.x + c, self.y - s);
  }
}

// Pixel by pixel in the direction until the place passes; whether it does in the end. A step too small to
// change the position ends the walk: every further test would be the same.
bool MoveOutside(CInstance& self, Test test, double dir, double maxdist) {
  const double c = std::cos(dir * kDegrees), s = std::sin(dir * kDegrees);
  bool ok = Passes(self, test, self.x, self.y);
  for (int64_t n = MoveCount(maxdist); !ok && n > 0; --n) {
    if (self.x + c == self.x && self.y - s == self.y) break;
    self.SetPosition(self.x + c, self.y - s);
    ok = Passes(self, test, self.x, self.y);
  }
  return ok;
}

// Arguments dir, maxdist.
template <Test test>
void MoveContactFunction(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  if (self != nullptr) MoveContact(*self, test, RealArgument(args[0]), RealArgument(args[1]));
}

// Argument dir: to contact when free here, else out of the solid instances.
void MoveContactSolidOrOutside(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  if (self == nullptr) return;
  const double dir = RealArgument(args[0]);
  if (Passes(*self, Test::Free, self->x, self->y)) {
    MoveContact(*self, Test::Free, dir, -1);
  } else {
    MoveOutside(*self, Test::Free, dir, -1);
  }
}

// Arguments dir, maxdist.
template <Test test>
void MoveOutsideFunction(CVariableOwner* selfOwner, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  result = self != nullptr && MoveOutside(*self, test, RealArgument(args[0]), RealArgument(args[1])) ? 1.0 : 0.0;
}

// Advanced bounce: the first free directions below and above the direction of motion (in steps of 10 degrees,
// at most 35 each way) give the new direction as a reflection between them.
constexpr int kBounceScanSteps = 35;

bool FreeToward(CInstance& self, Test test, double dir) {
  return Passes(self, test, self.x + self.speed * std::cos(dir * kDegrees),
                self.y - self.speed * std::sin(dir * kDegrees));
}

void BounceAdvanced(CInstance& self, Test test, bool bounce) {
  const double m = 10 * std::nearbyint(self.direction / 10);
  const auto firstFree = [&](double step) {
    double dir = m;
    for (int i = 0; i < kBounceScanSteps; ++i) {
      dir += step;
      if (FreeToward(self, test, dir)) break;
      bounce = true;
    }
    return dir;
  };
  const double below = firstFree(-10);
  const double above = firstFree(10);
  if (bounce) self.SetDirection(below + above + 180 - m);
}

void BounceSimple(CInstance& self, Test test) {
  const bool h = Passes(self, test, self.x + self.hspeed, self.y);
  const bool v = Passes(self, test, self.x, self.y + self.vspeed);
  const bool d = Passes(self, test, self.x + self.hspeed, self.y + self.vspeed);
  if ((!h && !v) || (h && v && !d)) {
    self.SetHspeed(-self.hspeed);
    self.SetVspeed(-self.vspeed);
  } else if (!h) {
    self.SetHspeed(-self.hspeed);
  } else if (!v) {
    self.SetVspeed(-self.vspeed);
  }
}

// Argument advanced. An instance inside something first goes back to its previous place.
template <Test test>
void MoveBounce(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  if (self == nullptr) return;
  const bool stuck = !Passes(*self, test, self->x, self->y);
  if (stuck) self->SetPosition(self->xprevious, self->yprevious);
  if (ValueIsTrue(args[0])) {
    BounceAdvanced(*self, test, stuck);
  } else {
    BounceSimple(*self, test);
  }
}

// ---- Distances ----------------------------------------------------------------------------------------------

// How far a value lies outside low .. high along one axis.
double Outside(double value, double low, double high) {
  if (value > high) return value - high;
  if (value < low) return value - low;
  return 0;
}

// Arguments x, y: from the point to the instance's bounding box.
void DistanceToPoint(CVariableOwner* selfOwner, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  if (self == nullptr) {
    result = kFarAway;
    return;
  }
  const double dx = Outside(RealArgument(args[0]), self->bbox_left, self->bbox_right);
  const double dy = Outside(RealArgument(args[1]), self->bbox_top, self->bbox_bottom);
  result = std::sqrt(dx * dx + dy * dy);
}

// The gap between two boxes along one axis.
double Gap(int32_t lowA, int32_t highA, int32_t lowB, int32_t highB) {
  if (highA < lowB) return lowB - highA;
  if (highB < lowA) return lowA - highB;
  return 0;
}

double BoxDistance(const CInstance& a, const CInstance& b) {
  const double dx = Gap(a.bbox_left, a.bbox_right, b.bbox_left, b.bbox_right);
  const double dy = Gap(a.bbox_top, a.bbox_bottom, b.bbox_top, b.bbox_bottom);
  return std::sqrt(dx * dx + dy * dy);
}

// Argument obj: other, all, an id or an object's family; self measures to nothing.
void DistanceToObject(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int, RValue& result,
                      RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  double nearest = kFarAway;
  const auto measure = [&](const CInstance* candidate) {
    if (self != nullptr && candidate != nullptr && candidate != self && !candidate->destroyed)
      nearest = std::min(nearest, BoxDistance(*self, *candidate));
  };
  const int32_t selector = Int32Argument(args[0]);
  const CRoomInstances* room = CurrentInstances();
  if (selector == Owner::Other) {
    measure(other);
  } else if (room != nullptr && selector >= kInstanceIdBase) {
    measure(room->FindLiveById(selector));
  } else if (room != nullptr && selector == Owner::All) {
    for (int i = 0; i < room->Count(); ++i) measure(room->At(i));
  } else if (room != nullptr && selector >= 0) {
    for (const CInstance* candidate : room->Family(selector)) measure(candidate);
  }
  result = nearest;
}

constexpr FunctionDefinition kFunctions[] = {
    {"path_start", PathStartFunction, 4},
    {"path_end", PathEndFunction, 0},
    {"motion_set", MotionSet, 2},
    {"motion_add", MotionAddFunction, 2},
    {"move_towards_point", MoveTowardsPoint, 3},
    {"move_random", MoveRandom, 2},
    {"place_snapped", PlaceSnapped, 2},
    {"move_snap", MoveSnap, 2},
    {"move_wrap", MoveWrap, 3},
    {"move_contact_solid", MoveContactFunction<Test::Free>, 2},
    {"move_contact_all", MoveContactFunction<Test::Empty>, 2},
    {"move_contact", MoveContactSolidOrOutside, 1},
    {"move_outside_solid", MoveOutsideFunction<Test::Free>, 2},
    {"move_outside_all", MoveOutsideFunction<Test::Empty>, 2},
    {"move_bounce_solid", MoveBounce<Test::Free>, 1},
    {"move_bounce", MoveBounce<Test::Free>, 1},
    {"move_bounce_all", MoveBounce<Test::Empty>, 1},
    {"distance_to_point", DistanceToPoint, 2},
    {"distance_to_object", DistanceToObject, 1},
};

}  // namespace

void RegisterMotionFunctions() {
  RegisterFunctions(kFunctions);
  RegisterPlanningFunctions();
  RegisterGridFunctions();
}
