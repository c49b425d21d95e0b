// CSlotTable: a run-time table that hands out slots, such as the data structures'. An id is a slot index for
// the life of what it holds; a freed slot is handed out again, the lowest free one first, before the table
// grows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Support_Check.h"

template <class T>
class CSlotTable {
 public:
  // What slot `index` holds, or nullptr for an empty slot or an index outside the table.
  T* Get(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(slots_.size())) return nullptr;
    return slots_[static_cast<size_t>(index)].get();
  }
  // Puts `item` in the lowest free slot, else in a new one at the end, and gives its index.
  int32_t Add(std::unique_ptr<T> item) {
    RUNNER_CHECK(item != nullptr);
    while (firstFree_ < slots_.size() && slots_[firstFree_] != nullptr) ++firstFree_;
    if (firstFree_ == slots_.size()) slots_.emplace_back();
    slots_[firstFree_] = std::move(item);
    return static_cast<int32_t>(firstFree_++);
  }
  // Frees the slot; false when it holds nothing.
  bool Remove(int64_t index) {
    if (Get(index) == nullptr) return false;
    slots_[static_cast<size_t>(index)].reset();
    if (static_cast<size_t>(index) < firstFree_) firstFree_ = static_cast<size_t>(index);
    return true;
  }
  void Clear() {
    slots_.clear();
    firstFree_ = 0;
  }
  // Slots, free ones included.
  int32_t Count() const { return static_cast<int32_t>(slots_.size()); }

 private:
  std::vector<std::unique_ptr<T>> slots_;
  // No slot below this one is free.
  size_t firstFree_ = 0;
};
