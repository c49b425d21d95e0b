// CInstance: one live copy of an object in the current room, and the container of the current room's
// instances with the per-object tables that object selection walks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/Code_Main.h"
#include "script/Variable_Class.h"
#include "base/Support_Check.h"

constexpr int kAlarmCount = 12;
// The bounds of an instance that has no collision sprite; far outside any room, so it meets nothing.
constexpr int32_t kNoBoundingBox = -100000;

// Some fields always agree with others: direction and speed with hspeed and vspeed, and the bounding box
// and use_precise with the collision sprite, the position, the scales and the angle. Code that changes one
// of them goes through the setters below, which keep the others in step; a setter given the value already
// held does nothing. The remaining fields are plain state, read and written directly.
class CInstance : public CVariableOwner {
 public:
  // A new instance of the object at (x, y): it takes the object's sprite, mask, depth and flags (all 0 and
  // false when the object does not exist), and its bounding box.
  CInstance(int32_t id, int32_t objectIndex, double x = 0, double y = 0);
  CInstance(const CInstance&) = delete;

  // Copies the complete state of `source`, its id, object, bounding box and flags included (nothing is
  // recomputed); the local variables are copied by value into this instance's own list.
  void CopyFrom(const CInstance& source);
  // A new instance with the same id, object and position that then takes over the complete state.
  std::unique_ptr<CInstance> Clone() const;

  // Stores the object index and, when the object exists, takes its sprite, mask, depth, solid, visible and
  // persistent, then recomputes the bounding box.
  void SetObject(int32_t objectIndex);
  // Stores the sprite; an image index beyond the sprite's images starts again at 0. Recomputes the box.
  void SetSprite(int32_t index);
  void SetMask(int32_t index);
  void SetPosition(double newX, double newY);
  void SetImageXscale(double scale);
  void SetImageYscale(double scale);
  void SetImageAngle(double angle);
  // The direction is brought into [0, 360).
  void SetDirection(double newDirection);
  void SetSpeed(double newSpeed);
  void SetHspeed(double newHspeed);
  void SetVspeed(double newVspeed);
  // Both components at once: the same as SetHspeed then SetVspeed, with direction and speed worked out once.
  void SetSpeedComponents(double newHspeed, double newVspeed);
  // Adds a motion of `addSpeed` in `addDirection` to the current one.
  void MotionAdd(double addSpeed, double addDirection);
  // Friction, then gravity: the part of a step's motion that belongs to the instance alone.
  void ApplyFrictionGravity();
  // The bounding box and use_precise from the collision sprite (the mask when 0 or more, else the sprite),
  // the position, the scales and the angle; all bounds kNoBoundingBox without a collision sprite.
  void ComputeBoundingBox();
  // Advances image_index by image_speed; true when it passed the last image and wrapped, which is when the
  // instance receives the animation end event.
  bool AdvanceAnimation();

  // The number of images of sprite_index, 0 when it names no sprite.
  int32_t ImageCount() const;
  // Alarm i; -1 for an index outside 0..11. Writing such an index is ignored.
  int32_t Alarm(int i) const { return i >= 0 && i < kAlarmCount ? alarm[i] : -1; }
  void SetAlarm(int i, int32_t value) {
    if (i >= 0 && i < kAlarmCount) alarm[i] = value;
  }

  int32_t id;
  int32_t object_index;
  int32_t sprite_index = 0;
  double image_index = 0;
  double image_speed = 1;
  double image_xscale = 1;
  double image_yscale = 1;
  double image_angle = 0;
  double image_alpha = 1;
  int32_t image_blend = 0xFFFFFF;
  int32_t mask_index = 0;
  // Larger is further back.
  double depth = 0;
  bool use_precise = false;
  double x = 0, y = 0;
  double xstart = 0, ystart = 0;
  double xprevious = 0, yprevious = 0;
  // Kept in [0, 360).
  double direction = 0;
  double speed = 0;
  double friction = 0;
  double gravity_direction = 270;
  double gravity = 0;
  double hspeed = 0, vspeed = 0;
  int32_t bbox_left = kNoBoundingBox, bbox_top = kNoBoundingBox;
  int32_t bbox_right = kNoBoundingBox, bbox_bottom = kNoBoundingBox;
  bool visible = false;
  bool solid = false;
  bool persistent = false;
  // -1 is off.
  int32_t alarm[kAlarmCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // Set when the instance is destroyed; it stays in the lists, skipped by everything, until the next
  // removal point.
  bool destroyed = false;
  // A request for, or the record of, deactivation; the container acts on it in ApplyActivation.
  bool deactivated = false;
  int32_t path_index = -1;
  double path_position = 0;
  double path_positionprevious = 0;
  double path_speed = 0;
  double path_scale = 1;
  double path_orientation = 0;
  int32_t path_endaction = 0;
  double path_xstart = 0, path_ystart = 0;
  int32_t timeline_index = -1;
  double timeline_position = 0;
  double timeline_speed = 1;
  // The creation code text of an instance placed in a room.
  std::string creation_code;

 private:
  CInstance& operator=(const CInstance&) = default;
  // hspeed and vspeed from direction and speed.
  void SyncComponents();
  // direction and speed from hspeed and vspeed.
  void SyncPolar();
};

// The instance an owner is: in a game, game code runs only for instances (the script host makes even the
// temporary ones instances), so the owners built-in functions and variables receive are instances.
inline CInstance* AsInstance(CVariableOwner* owner) { return static_cast<CInstance*>(owner); }

// Counts every recomputation of an instance's bounding box and every refill of the object tables, so that what
// is worked out from boxes and tables (the collision pass's index) can tell that it is out of date.
uint64_t GeometryGeneration();

// The parent of an object, or a negative value when it has none or does not exist. Object selection follows
// these links to build the family of an object (the object and its descendants).
using ParentLookup = int32_t (*)(int32_t objectIndex);
// Without a lookup of its own (nullptr), the parents of the game's objects are followed.
void SetParentLookup(ParentLookup lookup);
// Whether `objectIndex` is `ancestor` or descends from it; a parent chain that loops ends at the first
// object met twice.
bool IsObjectOrDescendant(int32_t objectIndex, int32_t ancestor);

class CRoomInstances {
 public:
  // Appends a new instance with the next instance id to the active list and to the tables.
  CInstance& AddInstance(int32_t objectIndex, double x = 0, double y = 0);
  // Appends an instance made elsewhere (one placed in a room, with its own id) to the active list and to the
  // tables.
  CInstance& AdoptInstance(std::unique_ptr<CInstance> instance);
  // Appends a new instance (the id counter advances) that then takes over the id and complete state of
  // `source`. Ids of listed instances change only this way, which keeps the lookup by id exact.
  CInstance& AddCopy(const CInstance& source);
  // AddCopy of an instance that changes into another object: the copy is listed under `objectIndex`, takes
  // over the id and state of `source`, then the object's sprite, mask, depth and flags (SetObject).
  CInstance& AddChanged(const CInstance& source, int32_t objectIndex);
  // Appends an instance made elsewhere to the deactivated list (a room restored from a saved game).
  void AdoptDeactivated(std::unique_ptr<CInstance> instance);
  // Frees every active instance marked destroyed, keeping the order of the others.
  void RemoveDestroyed();
  // Moves instances between the lists as their deactivated flags ask: first the deactivated ones with a
  // clear flag to the end of the active list, then the active ones with the flag set to the end of the
  // deactivated list, both in list order; then rebuilds the tables.
  void ApplyActivation();
  // Orders the active list by non-increasing depth, equal depths keeping their order. The tables keep their
  // order until the next rebuild.
  void SortByDepth();
  // Empties both tables and the id lookup and refills them from the active list.
  void RebuildTables();
  // Frees every active instance.
  void Clear();

  int Count() const { return static_cast<int>(active_.size()); }
  CInstance* At(int position) const {
    RUNNER_CHECK(position >= 0 && position < Count());
    return active_[position].get();
  }
  int DeactivatedCount() const { return static_cast<int>(deactivated_.size()); }
  CInstance* DeactivatedAt(int position) const {
    RUNNER_CHECK(position >= 0 && position < DeactivatedCount());
    return deactivated_[position].get();
  }
  // The first instance in the active list not marked destroyed, or nullptr.
  CInstance* FirstLive() const;

  // The instances whose object is `objectIndex` or has it as an ancestor, in active-list order (destroyed
  // ones included); empty for an index no instance uses.
  const std::vector<CInstance*>& Family(int32_t objectIndex) const;
  // The instances whose object is exactly `objectIndex`.
  const std::vector<CInstance*>& Exact(int32_t objectIndex) const;
  // The first instance of the family not marked destroyed, or nullptr.
  CInstance* FirstOfFamily(int32_t objectIndex) const;

  // The tables a walk can go over: the active list, or the family or exact table of an object.
  enum class Table { Active, Family, Exact };
  size_t TableSize(Table table, int32_t objectIndex) const;
  // The instance at `position` of the table, or nullptr past its end.
  CInstance* TableAt(Table table, int32_t objectIndex, size_t position) const;

  // Active instances by id, destroyed or not, in constant time. Two instances share an id for a moment
  // when one takes over the id of another that it replaces (the old one destroyed, earlier in the list);
  // then the order of the search decides. Variable access searches from the last position to the first:
  CInstance* FindById(int32_t id) const;
  // `with` takes the first position holding the id:
  CInstance* FindFirstById(int32_t id) const;
  // and the queries take any instance with the id that is not destroyed.
  CInstance* FindLiveById(int32_t id) const;

  // The game-wide counter of instance ids; a new instance gets the counter + 1.
  int32_t lastInstanceId = kInstanceIdBase;

 private:
  using List = std::vector<std::unique_ptr<CInstance>>;
  struct IdEntry {
    CInstance* instance;  // the only instance with the id when count is 1
    int count;
  };

  // A new instance listed under `objectIndex` that takes over the id and state of `source`.
  CInstance& AddTakingOver(const CInstance& source, int32_t objectIndex);
  void AddToTables(CInstance* instance);
  void AddToObjectTables(CInstance* instance);
  void AddToIds(CInstance* instance);
  // Takes one instance off the id's entry; true when one instance is left with the id.
  bool RemoveFromIds(int32_t id);
  // The exact and family tables made anew from the active list, the id lookup left as it is.
  void RefillObjectTables();
  // The single instance with the id, or nullptr with `shared` set when several have it.
  CInstance* SingleWithId(int32_t id, bool& shared) const;

  List active_;
  List deactivated_;
  std::vector<std::vector<CInstance*>> exact_;
  std::vector<std::vector<CInstance*>> family_;
  std::unordered_map<int32_t, IdEntry> ids_;
  // The object tables list their instances in the order of the active list (not so after a sort).
  bool tablesInListOrder_ = true;
};

// The container of the running room, which code reaches through owner codes and `with`; nullptr when no
// room runs (then every selection is empty).
CRoomInstances* CurrentInstances();
void SetCurrentInstances(CRoomInstances* instances);

// Visits the instances of a table of the current room that are not marked destroyed, at the positions the
// table had when the walk began: what a visit adds is not visited. Since a visit may change the table (create,
// destroy, deactivate or change instances), the table is read afresh at every position and the walk stops
// where it has become shorter, or when `visit` answers false.
template <class Visit>
void ForEachCountedInstance(CRoomInstances::Table table, int32_t objectIndex, Visit visit) {
  const CRoomInstances* room = CurrentInstances();
  const size_t count = room != nullptr ? room->TableSize(table, objectIndex) : 0;
  for (size_t position = 0; position < count; ++position) {
    room = CurrentInstances();
    CInstance* instance = room != nullptr ? room->TableAt(table, objectIndex, position) : nullptr;
    if (instance == nullptr) return;
    if (!instance->destroyed && !visit(instance)) return;
  }
}
