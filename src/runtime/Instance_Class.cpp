#include "runtime/Instance_Class.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "resources/Object_Main.h"
#include "resources/Sprite_Main.h"
#include "script/RValue.h"

namespace {

// Without a lookup of its own, object selection follows the parents of the game's objects.
int32_t GameObjectParent(int32_t object) { return ObjectParent(object); }

ParentLookup& ParentOf() {
  static ParentLookup lookup = GameObjectParent;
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

void SetParentLookup(ParentLookup lookup) { ParentOf() = lookup != nullptr ? lookup : GameObjectParent; }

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
  return AdoptInstance(std::make_unique<CInstance>(lastInstanceId, objectIndex));
}

CInstance& CRoomInstances::AdoptInstance(std::unique_ptr<CInstance> instance) {
  active_.push_back(std::move(instance));
  CInstance* added = active_.back().get();
  AddToTables(added);
  return *added;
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

// ---- CInstance ----

CInstance::CInstance(int32_t id, int32_t objectIndex, double x, double y) : id(id), object_index(objectIndex) {
  SetObject(objectIndex);
  this->x = xstart = xprevious = x;
  this->y = ystart = yprevious = y;
  ComputeBoundingBox();
}

void CInstance::SetObject(int32_t objectIndex) {
  object_index = objectIndex;
  const CObject* object = GetObject(objectIndex);
  if (object == nullptr) return;
  SetSprite(object->spriteIndex);
  mask_index = object->maskIndex;
  depth = object->depth;
  solid = object->solid;
  visible = object->visible;
  persistent = object->persistent;
  ComputeBoundingBox();
}

void CInstance::SetSprite(int32_t index) {
  sprite_index = index;
  const CSprite* sprite = GetSprite(index);
  const int32_t images = sprite != nullptr ? sprite->ImageCount() : 0;
  if (std::floor(image_index) >= images) image_index = 0;
  ComputeBoundingBox();
}

void CInstance::SetMask(int32_t index) {
  mask_index = index;
  ComputeBoundingBox();
}

void CInstance::ComputeBoundingBox() {
  const CSprite* sprite = GetSprite(mask_index >= 0 ? mask_index : sprite_index);
  if (sprite == nullptr) {
    bbox_left = bbox_top = bbox_right = bbox_bottom = kNoBoundingBox;
    use_precise = false;
    return;
  }
  const RRect& box = sprite->BoundingBox();
  const double ox = sprite->XOrigin(), oy = sprite->YOrigin();
  if (image_angle == 0) {
    bbox_left = RoundToInt32((box.left - ox) * image_xscale + x);
    bbox_right = RoundToInt32((box.right - ox + 1) * image_xscale + x - 1);
    if (bbox_right < bbox_left) std::swap(bbox_left, bbox_right);
    bbox_top = RoundToInt32((box.top - oy) * image_yscale + y);
    bbox_bottom = RoundToInt32((box.bottom - oy + 1) * image_yscale + y - 1);
    if (bbox_bottom < bbox_top) std::swap(bbox_top, bbox_bottom);
  } else {
    const double radians = image_angle * std::numbers::pi / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    const double x1 = (std::min(box.left, box.right) - ox) * image_xscale;
    const double x2 = (std::max(box.left, box.right) - ox + 1) * image_xscale - 1;
    const double y1 = (std::min(box.top, box.bottom) - oy) * image_yscale;
    const double y2 = (std::max(box.top, box.bottom) - oy + 1) * image_yscale - 1;
    bbox_left = RoundToInt32(x + std::min(c * x1, c * x2) + std::min(s * y1, s * y2));
    bbox_right = RoundToInt32(x + std::max(c * x1, c * x2) + std::max(s * y1, s * y2));
    bbox_top = RoundToInt32(y + std::min(c * y1, c * y2) - std::max(s * x1, s * x2));
    bbox_bottom = RoundToInt32(y + std::max(c * y1, c * y2) - std::min(s * x1, s * x2));
  }
  use_precise = sprite->Precise();
}
