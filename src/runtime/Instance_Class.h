// CInstance: one live copy of an object in the current room, and the container of the current room's
// instances with the per-object tables that object selection walks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/Variable_Class.h"

constexpr int kInstanceIdBase = 100000;

class CInstance {
 public:
  CInstance(int32_t id, int32_t objectIndex) : id(id), object_index(objectIndex) {}

  int32_t id;
  int32_t object_index;
  // The instance's own variables.
  CVariableList locals;
  // Set when the instance is destroyed; it stays in the lists, skipped by everything, until the next
  // removal point.
  bool destroyed = false;
};

// The parent of an object, or a negative value when it has none or does not exist. Object selection follows
// these links to build the family of an object (the object and its descendants).
using ParentLookup = int32_t (*)(int32_t objectIndex);
void SetParentLookup(ParentLookup lookup);

class CRoomInstances {
 public:
  // Appends a new instance with the next instance id to the active list and to the tables.
  CInstance& AddInstance(int32_t objectIndex);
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
