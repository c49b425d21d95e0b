#include "runtime/Instance_Class.h"

#include <algorithm>

namespace {

int32_t NoParent(int32_t) { return -1; }

ParentLookup& ParentOf() {
  static ParentLookup lookup = NoParent;
  return lookup;
}

CRoomInstances*& Current() {
  static CRoomInstances* current = nullptr;
  return current;
}

const std::vector<CInstance*>& TableEntry(const std::vector<std::vector<CInstance*>>& table, int32_t index) {
  static const std::vector<CInstance*> none;
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return none;
  return table[index];
}

void AppendTo(std::vector<std::vector<CInstance*>>& table, int32_t index, CInstance* instance) {
  if (table.size() <= static_cast<size_t>(index)) table.resize(index + 1);
  table[index].push_back(instance);
}

}  // namespace

void SetParentLookup(ParentLookup lookup) { ParentOf() = lookup != nullptr ? lookup : NoParent; }

CRoomInstances* CurrentInstances() { return Current(); }
void SetCurrentInstances(CRoomInstances* instances) { Current() = instances; }

void CRoomInstances::AddToTables(CInstance* instance) {
  int32_t object = instance->object_index;
  if (object < 0 || object >= kInstanceIdBase) return;
  AppendTo(exact_, object, instance);
  // A parent chain that loops back stops at the first object met twice.
  std::vector<int32_t> visited;
  for (int32_t o = object; o >= 0 && o < kInstanceIdBase; o = ParentOf()(o)) {
    if (std::find(visited.begin(), visited.end(), o) != visited.end()) break;
    visited.push_back(o);
    AppendTo(family_, o, instance);
  }
}

CInstance& CRoomInstances::AddInstance(int32_t objectIndex) {
  ++lastInstanceId;
  active_.push_back(std::make_unique<CInstance>(lastInstanceId, objectIndex));
  CInstance* instance = active_.back().get();
  AddToTables(instance);
  return *instance;
}

void CRoomInstances::RebuildTables() {
  exact_.clear();
  family_.clear();
  for (const auto& instance : active_) AddToTables(instance.get());
}

void CRoomInstances::RemoveDestroyed() {
  auto kept = std::remove_if(active_.begin(), active_.end(), [](const auto& i) { return i->destroyed; });
  if (kept == active_.end()) return;
  active_.erase(kept, active_.end());
  RebuildTables();
}

void CRoomInstances::Clear() {
  active_.clear();
  RebuildTables();
}

CInstance* CRoomInstances::FirstLive() const {
  for (const auto& instance : active_)
    if (!instance->destroyed) return instance.get();
  return nullptr;
}

const std::vector<CInstance*>& CRoomInstances::Family(int32_t objectIndex) const {
  return TableEntry(family_, objectIndex);
}

const std::vector<CInstance*>& CRoomInstances::Exact(int32_t objectIndex) const {
  return TableEntry(exact_, objectIndex);
}

CInstance* CRoomInstances::FirstOfFamily(int32_t objectIndex) const {
  for (CInstance* instance : Family(objectIndex))
    if (!instance->destroyed) return instance;
  return nullptr;
}

CInstance* CRoomInstances::FindById(int32_t id) {
  int count = Count();
  for (int position : recent_)
    if (position >= 0 && position < count && active_[position]->id == id) return active_[position].get();
  for (int position = count - 1; position >= 0; --position) {
    if (active_[position]->id == id) {
      recent_[1] = recent_[0];
      recent_[0] = position;
      return active_[position].get();
    }
  }
  return nullptr;
}
