#include "runtime/Instance_Class.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "resources/Object_Main.h"
#include "resources/Sprite_Main.h"
#include "script/RValue.h"
#include "base/Support_Reset.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// Whole values come out whole: a value within 0.0001 of an integer becomes that integer, so that a speed of
// 4 in direction 90 gives a vspeed of exactly -4.
double Snap(double v) {
  const double whole = std::nearbyint(v);
  return std::fabs(v - whole) < 0.0001 ? whole : v;
}

// An angle brought into [0, 360). The subtraction alone gives 360 for a tiny negative angle, which is 0.
double NormalizeAngle(double angle) {
  const double a = angle - std::floor(angle / 360.0) * 360.0;
  return a >= 360.0 ? 0.0 : a;
}

uint64_t geometryGeneration = 0;

int32_t RoundBound(double v) {
  const int64_t r = RoundToInt64(v);
  return static_cast<int32_t>(
      std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

uint64_t GeometryGeneration() { return geometryGeneration; }

CInstance::CInstance(int32_t id, int32_t objectIndex, double x, double y) : id(id), object_index(objectIndex) {
  SetObject(objectIndex);
  this->x = xstart = xprevious = x;
  this->y = ystart = yprevious = y;
  ComputeBoundingBox();
}

void CInstance::CopyFrom(const CInstance& source) {
  if (&source != this) *this = source;
}

std::unique_ptr<CInstance> CInstance::Clone() const {
  auto copy = std::make_unique<CInstance>(id, object_index, x, y);
  copy->CopyFrom(*this);
  return copy;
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
  if (std::floor(image_index) >= ImageCount()) image_index = 0;
  ComputeBoundingBox();
}

void CInstance::SetMask(int32_t index) {
  mask_index = index;
  ComputeBoundingBox();
}

void CInstance::SetPosition(double newX, double newY) {
  if (newX == x && newY == y) return;
  x = newX;
  y = newY;
  ComputeBoundingBox();
}

namespace {

// Stores `value` in `field` and runs `then` when the value differs from the one held.
template <typename T, typename Then>
void Change(T& field, T value, Then then) {
  if (value == field) return;
  field = value;
  then();
}

}  // namespace

void CInstance::SetImageXscale(double scale) { Change(image_xscale, scale, [this] { ComputeBoundingBox(); }); }
void CInstance::SetImageYscale(double scale) { Change(image_yscale, scale, [this] { ComputeBoundingBox(); }); }
void CInstance::SetImageAngle(double angle) { Change(image_angle, angle, [this] { ComputeBoundingBox(); }); }
void CInstance::SetSpeed(double newSpeed) { Change(speed, newSpeed, [this] { SyncComponents(); }); }
void CInstance::SetHspeed(double newHspeed) { Change(hspeed, newHspeed, [this] { SyncPolar(); }); }
void CInstance::SetVspeed(double newVspeed) { Change(vspeed, newVspeed, [this] { SyncPolar(); }); }

void CInstance::SetSpeedComponents(double newHspeed, double newVspeed) {
  if (newHspeed == hspeed && newVspeed == vspeed) return;
  hspeed = newHspeed;
  vspeed = newVspeed;
  SyncPolar();
}

void CInstance::SetDirection(double newDirection) {
  if (newDirection == direction) return;
  direction = NormalizeAngle(newDirection);
  SyncComponents();
}

void CInstance::SyncComponents() {
  hspeed = Snap(std::cos(direction * kDegrees) * speed);
  vspeed = Snap(-std::sin(direction * kDegrees) * speed);
}

void CInstance::SyncPolar() {
  if (hspeed != 0) {
    // atan2 takes the vertical component first; y grows downwards, so the angle is turned around.
    const double a = std::atan2(vspeed, hspeed) / kDegrees;
    direction = a > 0 ? 360.0 - a : -a;
  } else {
    direction = vspeed > 0 ? 270.0 : (vspeed < 0 ? 90.0 : 0.0);
  }
  direction = NormalizeAngle(Snap(direction));
  speed = Snap(std::sqrt(hspeed * hspeed + vspeed * vspeed));
}

void CInstance::MotionAdd(double addSpeed, double addDirection) {
  hspeed += addSpeed * std::cos(addDirection * kDegrees);
  vspeed -= addSpeed * std::sin(addDirection * kDegrees);
  SyncPolar();
}

void CInstance::ApplyFrictionGravity() {
  // Friction slows the motion down to a standstill and never reverses it; a negative friction speeds it up.
  if (friction != 0) {
    const double reduced = speed > 0 ? speed - friction : speed + friction;
    if ((speed > 0 && reduced < 0) || (speed < 0 && reduced > 0)) {
      SetSpeed(0);
    } else if (speed != 0) {
      SetSpeed(reduced);
    }
  }
  if (gravity != 0) MotionAdd(gravity, gravity_direction);
}

void CInstance::ComputeBoundingBox() {
  ++geometryGeneration;
  const CSprite* sprite = GetSprite(mask_index >= 0 ? mask_index : sprite_index);
  if (sprite == nullptr) {
    bbox_left = bbox_top = bbox_right = bbox_bottom = kNoBoundingBox;
    use_precise = false;
    return;
  }
  const RRect& box = sprite->BoundingBox();
  const double ox = sprite->XOrigin();
  const double oy = sprite->YOrigin();
  if (image_angle == 0) {
    // The right and bottom edges are the pixel after the last one, scaled, minus one; a negative scale
    // puts them before the left and top ones, and the pairs are exchanged.
    bbox_left = RoundBound((box.left - ox) * image_xscale + x);
    bbox_right = RoundBound((box.right - ox + 1) * image_xscale + x - 1);
    if (bbox_right < bbox_left) std::swap(bbox_left, bbox_right);
    bbox_top = RoundBound((box.top - oy) * image_yscale + y);
    bbox_bottom = RoundBound((box.bottom - oy + 1) * image_yscale + y - 1);
    if (bbox_bottom < bbox_top) std::swap(bbox_top, bbox_bottom);
  } else {
    // The axis-aligned box around the scaled sprite box turned by the angle (counter-clockwise, y down).
    const double c = std::cos(image_angle * kDegrees);
    const double s = std::sin(image_angle * kDegrees);
    const double x1 = (std::min(box.left, box.right) - ox) * image_xscale;
    const double x2 = (std::max(box.left, box.right) - ox + 1) * image_xscale - 1;
    const double y1 = (std::min(box.top, box.bottom) - oy) * image_yscale;
    const double y2 = (std::max(box.top, box.bottom) - oy + 1) * image_yscale - 1;
    bbox_left = RoundBound(x + std::min(c * x1, c * x2) + std::min(s * y1, s * y2));
    bbox_right = RoundBound(x + std::max(c * x1, c * x2) + std::max(s * y1, s * y2));
    bbox_top = RoundBound(y + std::min(c * y1, c * y2) - std::max(s * x1, s * x2));
    bbox_bottom = RoundBound(y + std::max(c * y1, c * y2) - std::min(s * x1, s * x2));
  }
  use_precise = sprite->Precise();
}

bool CInstance::AdvanceAnimation() {
  image_index += image_speed;
  const int32_t count = ImageCount();
  if (std::floor(image_index) < count) return false;
  // One subtraction: an image speed above the image count leaves the index past the end for the next step.
  image_index -= count;
  return true;
}

int32_t CInstance::ImageCount() const {
  const CSprite* sprite = GetSprite(sprite_index);
  return sprite != nullptr ? sprite->ImageCount() : 0;
}

// ---- The room's instances -------------------------------------------------------------------------------

namespace {

// Without a lookup of its own, object selection follows the parents of the game's objects.
int32_t GameObjectParent(int32_t object) { return ObjectParent(object); }

ParentLookup& ParentOf() {
  static ParentLookup lookup = GameObjectParent;
  return lookup;
}

CRoomInstances*& Current() {
  static CRunnerState<CRoomInstances*> current;
  return *current;
}

bool ValidObjectIndex(int32_t object) { return object >= 0 && object < kInstanceIdBase; }

// The objects met so far on one walk up a parent chain. Chains are short, so the first ones are kept in
// place and a walk made for every instance of every step allocates nothing.
class CVisitedObjects {
 public:
  // False when `object` was met before.
  bool Insert(int32_t object) {
    const size_t kept = std::min(count_, near_.size());
    if (std::find(near_.begin(), near_.begin() + kept, object) != near_.begin() + kept) return false;
    if (std::find(far_.begin(), far_.end(), object) != far_.end()) return false;
    if (count_ < near_.size())
      near_[count_] = object;
    else
      far_.push_back(object);
    ++count_;
    return true;
  }

 private:
  std::array<int32_t, 32> near_;
  size_t count_ = 0;
  std::vector<int32_t> far_;
};

// Calls `visit` for the object and each of its ancestors. A parent chain that loops back stops at the first
// object met twice; the chain is at most as long as there are objects.
template <typename Visit>
void ForEachAncestor(int32_t object, Visit visit) {
  CVisitedObjects visited;
  for (int32_t o = object; ValidObjectIndex(o); o = ParentOf()(o)) {
    if (!visited.Insert(o)) return;
    if (!visit(o)) return;
  }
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

bool IsObjectOrDescendant(int32_t objectIndex, int32_t ancestor) {
  bool found = false;
  ForEachAncestor(objectIndex, [&](int32_t o) { return !(found = o == ancestor); });
  return found;
}

CRoomInstances* CurrentInstances() { return Current(); }
void SetCurrentInstances(CRoomInstances* instances) { Current() = instances; }

void CRoomInstances::AddToTables(CInstance* instance) {
  AddToIds(instance);
  AddToObjectTables(instance);
}

void CRoomInstances::AddToObjectTables(CInstance* instance) {
  const int32_t object = instance->object_index;
  if (!ValidObjectIndex(object)) return;
  AppendTo(exact_, object, instance);
  ForEachAncestor(object, [&](int32_t o) {
    AppendTo(family_, o, instance);
    return true;
  });
}

void CRoomInstances::AddToIds(CInstance* instance) {
  auto [entry, added] = ids_.try_emplace(instance->id, IdEntry{instance, 0});
  ++entry->second.count;
}

CInstance& CRoomInstances::AddInstance(int32_t objectIndex, double x, double y) {
  ++lastInstanceId;
  return AdoptInstance(std::make_unique<CInstance>(lastInstanceId, objectIndex, x, y));
}

CInstance& CRoomInstances::AdoptInstance(std::unique_ptr<CInstance> instance) {
  active_.push_back(std::move(instance));
  CInstance* added = active_.back().get();
  AddToTables(added);
  return *added;
}

CInstance& CRoomInstances::AddCopy(const CInstance& source) { return AddTakingOver(source, source.object_index); }

CInstance& CRoomInstances::AddChanged(const CInstance& source, int32_t objectIndex) {
  CInstance& changed = AddTakingOver(source, objectIndex);
  changed.SetObject(objectIndex);
  return changed;
}

CInstance& CRoomInstances::AddTakingOver(const CInstance& source, int32_t objectIndex) {
  // Listed in the tables under `objectIndex`; only the id entry has to follow the copy.
  CInstance& copy = AddInstance(objectIndex, source.x, source.y);
  ids_.erase(copy.id);
  copy.CopyFrom(source);
  AddToIds(&copy);
  return copy;
}

void CRoomInstances::AdoptDeactivated(std::unique_ptr<CInstance> instance) {
  deactivated_.push_back(std::move(instance));
}

void CRoomInstances::RebuildTables() {
  ids_.clear();
  for (const auto& instance : active_) AddToIds(instance.get());
  RefillObjectTables();
}

void CRoomInstances::RefillObjectTables() {
  ++geometryGeneration;
  for (auto& entry : exact_) entry.clear();
  for (auto& entry : family_) entry.clear();
  for (const auto& instance : active_) AddToObjectTables(instance.get());
  tablesInListOrder_ = true;
}

void CRoomInstances::RemoveDestroyed() {
  const auto destroyed = [](const CInstance* instance) { return instance->destroyed; };
  if (std::none_of(active_.begin(), active_.end(), [&](const auto& i) { return destroyed(i.get()); })) return;
  ++geometryGeneration;
  // Runs every step an instance was destroyed: the tables lose their entries in place rather than being made
  // anew, so that nothing is allocated.
  bool lastOfId = false;
  for (const auto& instance : active_)
    if (instance->destroyed) lastOfId |= RemoveFromIds(instance->id);
  if (tablesInListOrder_) {
    for (auto& entry : exact_) std::erase_if(entry, destroyed);
    for (auto& entry : family_) std::erase_if(entry, destroyed);
  }
  std::erase_if(active_, [&](const auto& i) { return destroyed(i.get()); });
  // Tables still in the order of an earlier list (the list was sorted since) take the list's order, as a
  // rebuild gives it.
  if (!tablesInListOrder_) RefillObjectTables();
  // An id shared for a moment is left with one instance: the lookup names it.
  if (lastOfId)
    for (const auto& instance : active_)
      if (auto entry = ids_.find(instance->id); entry != ids_.end() && entry->second.count == 1)
        entry->second.instance = instance.get();
}

bool CRoomInstances::RemoveFromIds(int32_t id) {
  const auto entry = ids_.find(id);
  if (entry == ids_.end()) return false;
  if (--entry->second.count == 0) {
    ids_.erase(entry);
    return false;
  }
  return entry->second.count == 1;
}

namespace {

// Moves the instances of `from` for which `move` holds to the end of `to`, both in their order.
template <typename Move>
void MoveWhere(std::vector<std::unique_ptr<CInstance>>& from, std::vector<std::unique_ptr<CInstance>>& to,
               Move move) {
  auto moving = std::stable_partition(from.begin(), from.end(), [&](const auto& i) { return !move(*i); });
  to.insert(to.end(), std::make_move_iterator(moving), std::make_move_iterator(from.end()));
  from.erase(moving, from.end());
}

}  // namespace

void CRoomInstances::ApplyActivation() {
  const auto flagged = [](const CInstance& i) { return i.deactivated; };
  const auto cleared = [](const CInstance& i) { return !i.deactivated; };
  const bool deactivate = std::any_of(active_.begin(), active_.end(), [&](const auto& i) { return flagged(*i); });
  const bool activate =
      std::any_of(deactivated_.begin(), deactivated_.end(), [&](const auto& i) { return cleared(*i); });
  if (!deactivate && !activate) return;
  // Activation first, so that an instance brought back here is not sent away again.
  if (activate) MoveWhere(deactivated_, active_, cleared);
  if (deactivate) MoveWhere(active_, deactivated_, flagged);
  RebuildTables();
}

void CRoomInstances::SortByDepth() {
  // An insertion sort moving each instance forward past the instances of strictly smaller depth; a list
  // already in order, the usual case, costs one pass.
  for (size_t i = 1; i < active_.size(); ++i) {
    const double depth = active_[i]->depth;
    size_t j = i;
    while (j > 0 && active_[j - 1]->depth < depth) --j;
    if (j == i) continue;
    std::rotate(active_.begin() + j, active_.begin() + i, active_.begin() + i + 1);
    tablesInListOrder_ = false;
  }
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

size_t CRoomInstances::TableSize(Table table, int32_t objectIndex) const {
  switch (table) {
    case Table::Active: return active_.size();
    case Table::Family: return Family(objectIndex).size();
    case Table::Exact: return Exact(objectIndex).size();
  }
  return 0;
}

CInstance* CRoomInstances::TableAt(Table table, int32_t objectIndex, size_t position) const {
  if (position >= TableSize(table, objectIndex)) return nullptr;
  switch (table) {
    case Table::Active: return active_[position].get();
    case Table::Family: return Family(objectIndex)[position];
    case Table::Exact: return Exact(objectIndex)[position];
  }
  return nullptr;
}

CInstance* CRoomInstances::FirstOfFamily(int32_t objectIndex) const {
  for (CInstance* instance : Family(objectIndex))
    if (!instance->destroyed) return instance;
  return nullptr;
}

CInstance* CRoomInstances::SingleWithId(int32_t id, bool& shared) const {
  shared = false;
  const auto entry = ids_.find(id);
  if (entry == ids_.end()) return nullptr;
  shared = entry->second.count > 1;
  return shared ? nullptr : entry->second.instance;
}

CInstance* CRoomInstances::FindById(int32_t id) const {
  bool shared;
  if (CInstance* single = SingleWithId(id, shared)) return single;
  if (!shared) return nullptr;
  for (auto i = active_.rbegin(); i != active_.rend(); ++i)
    if ((*i)->id == id) return i->get();
  return nullptr;
}

CInstance* CRoomInstances::FindFirstById(int32_t id) const {
  bool shared;
  if (CInstance* single = SingleWithId(id, shared)) return single;
  if (!shared) return nullptr;
  for (const auto& instance : active_)
    if (instance->id == id) return instance.get();
  return nullptr;
}

CInstance* CRoomInstances::FindLiveById(int32_t id) const {
  bool shared;
  if (CInstance* single = SingleWithId(id, shared)) return single->destroyed ? nullptr : single;
  if (!shared) return nullptr;
  for (const auto& instance : active_)
    if (instance->id == id && !instance->destroyed) return instance.get();
  return nullptr;
}
