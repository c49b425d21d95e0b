#include "runtime/Function_Interaction.h"

#include <algorithm>
#include <limits>
#include <string>

#include "resources/Object_Main.h"
#include "resources/Sprite_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Run_Handle_Collision.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Main.h"
#include "script/Code_Function.h"
#include "script/Code_Error.h"
#include "script/Code_Main.h"

namespace {

// An object selector argument: -1 self, -2 other, -3 all, 100000 and up an instance id, anything else an
// object index (its family).
int32_t Selector(const RValue& v) { return Int32Argument(v); }

bool IsLive(const CInstance* instance) { return instance != nullptr && !instance->destroyed; }

RValue Id(const CInstance* instance) { return instance != nullptr ? instance->id : Owner::Noone; }

// Calls `visit` for every active instance of `all` or of an object's family, the destroyed ones skipped,
// until it returns false. The list is indexed afresh at every step, since a visit may change it.
template <typename Visit>
void ForEachLive(CRoomInstances& room, int32_t selector, Visit visit) {
  if (selector == Owner::All) {
    for (int i = 0; i < room.Count(); ++i)
      if (IsLive(room.At(i)) && !visit(room.At(i))) return;
    return;
  }
  const auto& family = room.Family(selector);
  for (size_t i = 0; i < family.size(); ++i)
    if (IsLive(family[i]) && !visit(family[i])) return;
}

void InstanceFind(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result = Owner::Noone;
  CRoomInstances* room = CurrentInstances();
  const int32_t selector = Selector(args[0]);
  int64_t n = IntegerArgument(args[1]);
  if (room == nullptr || n < 0) return;
  if (selector >= kInstanceIdBase) {
    if (n == 0) result = Id(room->FindLiveById(selector));
    return;
  }
  ForEachLive(*room, selector, [&](CInstance* instance) {
    if (n-- > 0) return true;
    result = instance->id;
    return false;
  });
}

// The number of live instances the selector names: for self and other 1 or 0, as for an id.
int CountSelected(CInstance* self, CInstance* other, int32_t selector) {
  if (selector == Owner::Self) return IsLive(self) ? 1 : 0;
  if (selector == Owner::Other) return IsLive(other) ? 1 : 0;
  CRoomInstances* room = CurrentInstances();
  if (room == nullptr) return 0;
  if (selector >= kInstanceIdBase) return room->FindLiveById(selector) != nullptr ? 1 : 0;
  int count = 0;
  ForEachLive(*room, selector, [&](CInstance*) {
    ++count;
    return true;
  });
  return count;
}

void InstanceExists(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  const int32_t selector = Selector(args[0]);
  bool found = false;
  if (selector == Owner::All || (selector >= 0 && selector < kInstanceIdBase)) {
    // Stops at the first live instance instead of counting them all.
    if (CRoomInstances* room = CurrentInstances()) ForEachLive(*room, selector, [&](CInstance*) {
        found = true;
        return false;
      });
  } else {
    found = CountSelected(self, other, selector) > 0;
  }
  result = found ? 1.0 : 0.0;
}

void InstanceNumber(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  result = CountSelected(self, other, Selector(args[0]));
}

// The instance of `all` or an object's family whose position is nearest to (or, with `furthest`, furthest
// from) the point by squared distance; the first of equals wins. Nothing is found 100000 pixels or more away.
template <bool furthest>
void InstanceByDistance(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const double px = RealArgument(args[0]);
  const double py = RealArgument(args[1]);
  const int32_t selector = Selector(args[2]);
  CRoomInstances* room = CurrentInstances();
  CInstance* best = nullptr;
  if (room != nullptr && selector < kInstanceIdBase) {
    double bestDistance = furthest ? -1.0 : 1e10;
    ForEachLive(*room, selector, [&](CInstance* instance) {
      const double dx = instance->x - px;
      const double dy = instance->y - py;
      const double d = dx * dx + dy * dy;
      if (furthest ? d > bestDistance : d < bestDistance) {
        bestDistance = d;
        best = instance;
      }
      return true;
    });
  }
  result = Id(best);
}

// ---- Activation ----------------------------------------------------------------------------------------

void SetFlag(CInstance* instance, bool deactivated) {
  if (instance != nullptr) instance->deactivated = deactivated;
}

template <typename Visit>
void ForEachActive(CRoomInstances& room, Visit visit) {
  for (int i = 0; i < room.Count(); ++i) visit(room.At(i));
}

template <typename Visit>
void ForEachDeactivated(CRoomInstances& room, Visit visit) {
  for (int i = 0; i < room.DeactivatedCount(); ++i) visit(room.DeactivatedAt(i));
}

// Whether the instance lies in the closed region: its bounding box meets the region when it has a sprite or
// a mask, else its position is inside.
bool InRegion(const CInstance& instance, double left, double top, double width, double height) {
  const double right = left + width;
  const double bottom = top + height;
  if (SpriteExists(instance.sprite_index) || SpriteExists(instance.mask_index))
    return instance.bbox_right >= left && instance.bbox_left <= right && instance.bbox_bottom >= top &&
           instance.bbox_top <= bottom;
  return instance.x >= left && instance.x <= right && instance.y >= top && instance.y <= bottom;
}

// Sets the flag of what a selector names among the active instances (deactivate) or clears it among the
// deactivated ones: self, other, every instance (`all`), those with an id, or those of an object's family
// (for the deactivated ones, whose object is the object or descends from it).
void FlagSelected(CRoomInstances& room, CInstance* self, CInstance* other, int32_t selector, bool deactivate) {
  if (selector == Owner::Self) return SetFlag(self, deactivate);
  if (selector == Owner::Other) return SetFlag(other, deactivate);
  if (deactivate && selector >= 0 && selector < kInstanceIdBase) {
    for (CInstance* instance : room.Family(selector)) instance->deactivated = true;
    return;
  }
  const auto flag = [&](CInstance* instance) {
    const bool selected = selector == Owner::All || (selector >= kInstanceIdBase ? instance->id == selector
                                                      : IsObjectOrDescendant(instance->object_index, selector));
    if (selected) instance->deactivated = deactivate;
  };
  if (deactivate) {
    ForEachActive(room, flag);
  } else {
    ForEachDeactivated(room, flag);
  }
}

void InstanceDeactivateAll(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CRoomInstances* room = CurrentInstances();
  if (room == nullptr) return;
  ForEachActive(*room, [](CInstance* instance) { instance->deactivated = true; });
  if (ValueIsTrue(args[0])) SetFlag(self, false);
  room->ApplyActivation();
}

void InstanceActivateAll(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  CRoomInstances* room = CurrentInstances();
  if (room == nullptr) return;
  ForEachDeactivated(*room, [](CInstance* instance) { instance->deactivated = false; });
  room->ApplyActivation();
}

template <bool deactivate>
void InstanceActivationObject(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int, RValue&,
                              RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  CRoomInstances* room = CurrentInstances();
  if (room == nullptr) return;
  FlagSelected(*room, self, other, Selector(args[0]), deactivate);
  room->ApplyActivation();
}

// Arguments left, top, width, height, inside and, when deactivating, notme.
template <bool deactivate>
void InstanceActivationRegion(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CRoomInstances* room = CurrentInstances();
  if (room == nullptr) return;
  const bool inside = ValueIsTrue(args[4]);
  const auto flag = [&](CInstance* instance) {
    if (InRegion(*instance, RealArgument(args[0]), RealArgument(args[1]), RealArgument(args[2]),
                 RealArgument(args[3])) == inside)
      instance->deactivated = deactivate;
  };
  if (deactivate) {
    ForEachActive(*room, flag);
    if (ValueIsTrue(args[5])) SetFlag(self, false);
  } else {
    ForEachDeactivated(*room, flag);
  }
  room->ApplyActivation();
}

// ---- Collisions ---------------------------------------------------------------------------------------------

// The first candidate of the selector that passes `test`: all -> the active list, an id -> the live instance
// with it, anything else -> the object's family (so self and other find nothing). Destroyed ones are skipped.
template <typename Test>
CInstance* FirstSelected(int32_t selector, Test test) {
  CRoomInstances* room = CurrentInstances();
  if (room == nullptr) return nullptr;
  if (selector >= kInstanceIdBase) {
    CInstance* instance = room->FindLiveById(selector);
    return instance != nullptr && test(instance) ? instance : nullptr;
  }
  CInstance* found = nullptr;
  ForEachLive(*room, selector, [&](CInstance* instance) {
    if (!test(instance)) return true;
    found = instance;
    return false;
  });
  return found;
}

// The first instance that collides (precisely) with self moved to (x, y), self put back afterwards; no event
// happens. Nothing without a self.
template <typename Accept>
CInstance* FirstMeetingAt(CInstance* self, double x, double y, int32_t selector, Accept accept) {
  if (self == nullptr) return nullptr;
  const double oldX = self->x, oldY = self->y;
  self->SetPosition(x, y);
  CInstance* found = FirstSelected(selector, [&](CInstance* instance) {
    return accept(*instance) && InstancesCollide(*self, *instance, true);
  });
  self->SetPosition(oldX, oldY);
  return found;
}

bool Anything(const CInstance&) { return true; }
bool Solid(const CInstance& instance) { return instance.solid; }

// The meeting functions take self and other as the ids of those instances.
int32_t MeetingSelector(CInstance* self, CInstance* other, const RValue& v) {
  const int32_t selector = Selector(v);
  CInstance* named = selector == Owner::Self ? self : selector == Owner::Other ? other : nullptr;
  if (named != nullptr) return named->id;
  return selector;
}

CInstance* AtPosition(double x, double y, int32_t selector) {
  return FirstSelected(selector, [&](CInstance* instance) { return PointInInstance(*instance, true, x, y); });
}

// Arguments x, y.
template <bool (*Accept)(const CInstance&)>
void PlaceFree(CVariableOwner* selfOwner, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  const double x = RealArgument(args[0]), y = RealArgument(args[1]);
  result = FirstMeetingAt(self, x, y, Owner::All, Accept) == nullptr ? 1.0 : 0.0;
}

// Arguments x, y, obj.
void PlaceMeeting(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  const double x = RealArgument(args[0]), y = RealArgument(args[1]);
  const int32_t selector = MeetingSelector(self, other, args[2]);
  result = FirstMeetingAt(self, x, y, selector, Anything) != nullptr ? 1.0 : 0.0;
}

void InstancePlace(CVariableOwner* selfOwner, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  result = Id(FirstMeetingAt(self, RealArgument(args[0]), RealArgument(args[1]), Selector(args[2]), Anything));
}

void InstancePosition(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result = Id(AtPosition(RealArgument(args[0]), RealArgument(args[1]), Selector(args[2])));
}

void PositionEmpty(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result = AtPosition(RealArgument(args[0]), RealArgument(args[1]), Owner::All) == nullptr ? 1.0 : 0.0;
}

void PositionMeeting(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  const int32_t selector = MeetingSelector(self, other, args[2]);
  result = AtPosition(RealArgument(args[0]), RealArgument(args[1]), selector) != nullptr ? 1.0 : 0.0;
}

using ShapeTest = bool (*)(const CInstance&, bool, double, double, double, double);

// The first instance of obj that the shape meets: arguments x1, y1, x2, y2 of the shape, then obj, prec, notme.
template <ShapeTest Shape>
void CollisionShape(CVariableOwner* selfOwner, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  const double x1 = RealArgument(args[0]), y1 = RealArgument(args[1]);
  const double x2 = RealArgument(args[2]), y2 = RealArgument(args[3]);
  const bool precise = ValueIsTrue(args[5]), notMe = ValueIsTrue(args[6]);
  result = Id(FirstSelected(Selector(args[4]), [&](CInstance* instance) {
    return !(notMe && instance == self) && Shape(*instance, precise, x1, y1, x2, y2);
  }));
}

// Arguments x, y, obj, prec, notme.
void CollisionPoint(CVariableOwner* selfOwner, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  const double x = RealArgument(args[0]), y = RealArgument(args[1]);
  const bool precise = ValueIsTrue(args[3]), notMe = ValueIsTrue(args[4]);
  result = Id(FirstSelected(Selector(args[2]), [&](CInstance* instance) {
    return !(notMe && instance == self) && PointInInstance(*instance, precise, x, y);
  }));
}

// Arguments xc, yc, radius, obj, prec, notme: the ellipse in the square around the circle.
void CollisionCircle(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int argc, RValue& result,
                     RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  const double xc = RealArgument(args[0]), yc = RealArgument(args[1]), r = RealArgument(args[2]);
  RValue square[7] = {xc - r, yc - r, xc + r, yc + r, args[3], args[4], args[5]};
  CollisionShape<EllipseInInstance>(self, other, argc, result, square);
}

// Arguments x, y: every active instance containing the point (precisely), in list order, those added meanwhile
// left out.
template <typename Act>
void ForEachAtPosition(double x, double y, Act act) {
  ForEachCountedInstance(CRoomInstances::Table::Active, 0, [&](CInstance* instance) {
    if (PointInInstance(*instance, true, x, y)) act(instance);
    return true;
  });
}

void PositionDestroy(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  ForEachAtPosition(RealArgument(args[0]), RealArgument(args[1]), DestroyInstance);
}

// Arguments x, y, obj, perf.
void PositionChange(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const int32_t object = Int32Argument(args[2]);
  if (!ObjectExists(object)) {
    ShowRuntimeError("Asking to change into non-existing object: " + std::to_string(object));
    return;
  }
  const bool performEvents = ValueIsTrue(args[3]);
  ForEachAtPosition(RealArgument(args[0]), RealArgument(args[1]),
                    [&](CInstance* instance) { ChangeInstance(instance, object, performEvents); });
}

// ---- Creating, changing and destroying instances; room changes -----------------------------------------

// Arguments x, y, obj; the new id, or noone when nothing was created.
void InstanceCreate(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result = Id(CreateInstance(Int32Argument(args[2]), RealArgument(args[0]), RealArgument(args[1])));
}

void InstanceCopy(CVariableOwner* selfOwner, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  result = Id(self != nullptr ? CopyInstance(*self, ValueIsTrue(args[0])) : nullptr);
}

void InstanceDestroy(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue*) {
  CInstance* self = AsInstance(selfOwner);
  if (self != nullptr) DestroyInstance(self);
}

void InstanceChange(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  if (self != nullptr) ChangeInstance(self, Int32Argument(args[0]), ValueIsTrue(args[1]));
}

void InstanceSprite(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  const int32_t sprite = Int32Argument(args[0]);
  if (!SpriteExists(sprite)) {
    ShowRuntimeError("Setting instance to non-existing sprite: " + std::to_string(sprite));
    return;
  }
  if (self != nullptr) self->SetSprite(sprite);
}

void RoomGoto(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  RequestRoom(Int32Argument(args[0]));
}

template <int step>
void RoomGotoNeighbour(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  RequestNeighbourRoom(step);
}

template <int step>
void RoomNeighbour(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result = NeighbourRoom(Int32Argument(args[0]), step);
}

void RoomRestart(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  RequestRoom(GameFlow().currentRoomIndex);
}

template <int request>
void GameRequest(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {
  RequestChange(request);
}

// The game is loaded between steps, from the file named here.
void GameLoad(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  GameFlow().loadFileName = StringArgument(args[0]);
  RequestChange(kRequestLoadGame);
}

void GameSave(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SaveGame(StringArgument(args[0]));
}

// Waits the milliseconds with the window's messages handled, as the main loop's pacing waits.
void Sleep(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  WaitMicroseconds(RoundToInt64(RealArgument(args[0]) * 1000.0));
}

constexpr FunctionDefinition kFunctions[] = {
    {"instance_find", InstanceFind, 2},
    {"instance_exists", InstanceExists, 1},
    {"instance_number", InstanceNumber, 1},
    {"instance_nearest", InstanceByDistance<false>, 3},
    {"instance_furthest", InstanceByDistance<true>, 3},
    {"instance_deactivate_all", InstanceDeactivateAll, 1},
    {"instance_deactivate_object", InstanceActivationObject<true>, 1},
    {"instance_deactivate_region", InstanceActivationRegion<true>, 6},
    {"instance_activate_all", InstanceActivateAll, 0},
    {"instance_activate_object", InstanceActivationObject<false>, 1},
    {"instance_activate_region", InstanceActivationRegion<false>, 5},
    {"instance_create", InstanceCreate, 3},
    {"instance_copy", InstanceCopy, 1},
    {"instance_destroy", InstanceDestroy, 0},
    {"instance_change", InstanceChange, 2},
    {"instance_sprite", InstanceSprite, 1},
    {"place_free", PlaceFree<Solid>, 2},
    {"place_empty", PlaceFree<Anything>, 2},
    {"place_meeting", PlaceMeeting, 3},
    {"position_empty", PositionEmpty, 2},
    {"position_meeting", PositionMeeting, 3},
    {"instance_place", InstancePlace, 3},
    {"instance_position", InstancePosition, 3},
    {"collision_point", CollisionPoint, 5},
    {"collision_rectangle", CollisionShape<RectInInstance>, 7},
    {"collision_circle", CollisionCircle, 6},
    {"collision_ellipse", CollisionShape<EllipseInInstance>, 7},
    {"collision_line", CollisionShape<LineInInstance>, 7},
    {"position_destroy", PositionDestroy, 2},
    {"position_change", PositionChange, 4},
    {"room_goto", RoomGoto, 1},
    {"room_goto_previous", RoomGotoNeighbour<-1>, 0},
    {"room_goto_next", RoomGotoNeighbour<1>, 0},
    {"room_previous", RoomNeighbour<-1>, 1},
    {"room_next", RoomNeighbour<1>, 1},
    {"room_restart", RoomRestart, 0},
    {"game_end", GameRequest<kRequestEndGame>, 0},
    {"game_restart", GameRequest<kRequestRestart>, 0},
    {"game_load", GameLoad, 1},
    {"game_save", GameSave, 1},
    {"sleep", Sleep, 1},
};

}  // namespace

bool PlaceFreeAt(CInstance& self, double x, double y, bool solidOnly) {
  return FirstMeetingAt(&self, x, y, Owner::All, solidOnly ? Solid : Anything) == nullptr;
}

RInstanceBounds BoundsOfOthers(const CInstance& self, bool solidOnly) {
  RInstanceBounds bounds;
  CRoomInstances* room = CurrentInstances();
  if (room == nullptr) return bounds;
  ForEachLive(*room, Owner::All, [&](CInstance* instance) {
    if (instance == &self || (solidOnly && !instance->solid)) return true;
    if (!bounds.any) bounds = {true, instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom};
    bounds.left = std::min(bounds.left, instance->bbox_left);
    bounds.top = std::min(bounds.top, instance->bbox_top);
    bounds.right = std::max(bounds.right, instance->bbox_right);
    bounds.bottom = std::max(bounds.bottom, instance->bbox_bottom);
    return true;
  });
  return bounds;
}

CInstance* InstancePlaceAt(CInstance& self, double x, double y, int32_t selector) {
  return FirstMeetingAt(&self, x, y, selector, Anything);
}

void RegisterInteractionFunctions() { RegisterFunctions(kFunctions); }
