// CInstance: one live copy of an object in the current room, and the container of the current room's
// instances with the per-object tables that object selection walks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/Variable_Class.h"

constexpr int kInstanceIdBase = 100000;

constexpr int kAlarmCount = 12;
// The bounds of an instance that has no collision sprite.
constexpr int32_t kNoBoundingBox = -100000;

class CInstance {
 public:
  // A new instance of the object at (x, y): it takes the object's sprite, mask, depth and flags (all 0 and
  // false when the object does not exist), and its bounding box.
  CInstance(int32_t id, int32_t objectIndex, double x = 0, double y = 0);

  // Stores the object index and, when the object exists, takes its sprite, mask, depth, solid, visible and
  // persistent, then recomputes the bounding box.
  void SetObject(int32_t objectIndex);
  // Stores the sprite; an image index beyond the sprite's images starts again at 0. Recomputes the box.
  void SetSprite(int32_t index);
  void SetMask(int32_t index);
  // The bounding box and use_precise from the collision sprite (the mask when 0 or more, else the sprite),
  // the position, the scales and the angle; all bounds kNoBoundingBox without a collision sprite.
  void ComputeBoundingBox();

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
  double depth = 0;
  bool use_precise = false;
  double x = 0, y = 0;
  double xstart = 0, ystart = 0;
  double xprevious = 0, yprevious = 0;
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
  int32_t alarm[kAlarmCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // The instance's own variables.
  CVariableList locals;
  // Set when the instance is destroyed; it stays in the lists, skipped by everything, until the next
  // removal point.
  bool destroyed = false;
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
};

// The parent of an object, or a negative value when it has none or does not exist. Object selection follows
// these links to build the family of an object (the object and its descendants).
using ParentLookup = int32_t (*)(int32_t objectIndex);
// Without a lookup of its own (nullptr), the parents of the game's objects are followed.
void SetParentLookup(ParentLookup lookup);

class CRoomInstances {
 public:
  // Appends a new instance with the next instance id to the active list and to the tables.
  CInstance& AddInstance(int32_t objectIndex);
  // Appends an instance made elsewhere (one placed in a room, with its own id) to the active list and to the
  // tables.
  CInstance& AdoptInstance(std::unique_ptr<CInstance> instance);
  // Frees every instance marked destroyed, keeping the order of the others.
  void RemoveDestroyed();
  // Empties both tables and refills them from the active list.
  void RebuildTables();
  // Frees every instance.
  void Clear();

  int Count() const { return static_cast<int>(active_.size()); }
  CInstance* At(int position) const { return active_[position].get(); }
  // The first instance in the active list not marked destroyed, or nullptr.
  CInstance* FirstLive() const;

  // The instances whose object is `objectIndex` or has it as an ancestor, in active-list order (destroyed
  // ones included); empty for an index no instance uses.
  const std::vector<CInstance*>& Family(int32_t objectIndex) const;
  // The instances whose object is exactly `objectIndex`.
  const std::vector<CInstance*>& Exact(int32_t objectIndex) const;
  // The first instance of the family not marked destroyed, or nullptr.
  CInstance* FirstOfFamily(int32_t objectIndex) const;

  // The instance with that id (destroyed or not), searched from the last position to the first. The last
  // two positions found are tried first, which serves code addressing the same instances repeatedly.
  CInstance* FindById(int32_t id);

  // The game-wide counter of instance ids; a new instance gets the counter + 1.
  int32_t lastInstanceId = kInstanceIdBase;

 private:
  void AddToTables(CInstance* instance);

  std::vector<std::unique_ptr<CInstance>> active_;
  std::vector<std::vector<CInstance*>> exact_;
  std::vector<std::vector<CInstance*>> family_;
  int recent_[2] = {-1, -1};
};

// The container of the running room, which code reaches through owner codes and `with`; nullptr when no
// room runs (then every selection is empty).
CRoomInstances* CurrentInstances();
void SetCurrentInstances(CRoomInstances* instances);
