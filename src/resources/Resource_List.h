// CResourceList: the indexed list that every resource kind keeps. A slot holds a resource or nothing; a
// parallel list holds the names. An index is a slot number for the whole run: slots are appended, emptied,
// never removed from the middle, so the indices of other resources never shift.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Support_Stream.h"

// The name of a slot that holds no resource.
inline constexpr std::string_view kUndefinedName = "<undefined>";

template <class T>
class CResourceList {
 public:
  // `kind` names the resources made at run time: "__new" + kind + index.
  explicit CResourceList(std::string_view kind) : kind_(kind) {}

  void Clear() {
    slots_.clear();
    names_.clear();
    ++generation_;
  }
  int32_t Count() const { return static_cast<int32_t>(slots_.size()); }
  // Changes with every slot filled, emptied or replaced, so that what was looked up in the list can be
  // known to be stale.
  uint64_t Generation() const { return generation_; }
  bool Exists(int32_t index) const { return index >= 0 && index < Count() && slots_[index] != nullptr; }
  // The resource, or nullptr for an index out of range or an empty slot.
  T* Get(int32_t index) const { return Exists(index) ? slots_[index].get() : nullptr; }
  std::string Name(int32_t index) const { return Exists(index) ? names_[index] : std::string(kUndefinedName); }
  // The index of the first existing resource named exactly `name` (case-sensitive), or -1.
  int32_t Find(std::string_view name) const {
    for (int32_t i = 0; i < Count(); ++i)
      if (slots_[i] && names_[i] == name) return i;
    return -1;
  }
  // Appends a slot holding a new default resource and returns its index.
  int32_t NewSlot() {
    const int32_t index = Count();
    slots_.push_back(std::make_unique<T>());
    names_.push_back("__new" + kind_ + std::to_string(index));
    ++generation_;
    return index;
  }
  // Puts a resource into a slot of the list, empty or not, freeing what was there; the name stays. False for
  // an index outside the list.
  bool Replace(int32_t index, std::unique_ptr<T> resource) {
    if (index < 0 || index >= Count()) return false;
    slots_[index] = std::move(resource);
    ++generation_;
    return true;
  }
  // Removes the last slot again (a resource made and then found unusable); its index is free once more.
  void RemoveLastSlot() {
    if (slots_.empty()) return;
    slots_.pop_back();
    names_.pop_back();
    ++generation_;
  }
  // Frees the resource and empties its slot; false when it does not exist.
  bool Delete(int32_t index) { return Take(index) != nullptr; }
  // Empties the slot and hands its resource over; nullptr when it does not exist.
  std::unique_ptr<T> Take(int32_t index) {
    if (!Exists(index)) return nullptr;
    names_[index].clear();
    ++generation_;
    return std::move(slots_[index]);
  }

  // Reads a list of slots: Integer count, then per slot a Boolean "exists" and, when it exists, the name and
  // the record, which `readRecord(stream, resource)` reads and checks. The list is cleared first and receives
  // the slots only when every record was read: after a failure (false, or CStreamError thrown for data that
  // ends early) it stays empty.
  template <class ReadRecord>
  bool ReadSlots(CStream& stream, ReadRecord readRecord) {
    Clear();
    const int32_t count = stream.ReadInteger();
    if (!CountFits(stream, count, 4)) return false;  // every slot holds at least its "exists" flag
    CResourceList read(kind_);
    read.slots_.resize(static_cast<size_t>(count));
    read.names_.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      if (!stream.ReadBoolean()) continue;
      read.names_[i] = stream.ReadString();
      auto resource = std::make_unique<T>();
      if (!readRecord(stream, *resource)) return false;
      read.slots_[i] = std::move(resource);
    }
    slots_ = std::move(read.slots_);
    names_ = std::move(read.names_);
    ++generation_;
    return true;
  }

 private:
  std::string kind_;
  std::vector<std::unique_ptr<T>> slots_;
  std::vector<std::string> names_;
  uint64_t generation_ = 0;
};
