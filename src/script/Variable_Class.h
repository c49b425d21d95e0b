// CVariableList: the user variables of one owner (an instance, the global state or a running code's locals),
// each with its plain value and its array storage.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "script/RValue.h"

class CStream;

// Arrays are addressed by one combined index: [i] is i, [i, j] is i * kArrayDimension + j. Index 0 is the
// plain value; any other index n is row n / kArrayDimension, column n % kArrayDimension of the rows.
constexpr int kArrayDimension = 32000;

// Item `index` (not negative) of `items`, or nullptr past the end. Compared as addresses, which is cheaper
// than the item count: that divides by the item size.
template <typename T>
const T* ItemIfPresent(const std::vector<T>& items, int index) {
  uintptr_t item = reinterpret_cast<uintptr_t>(items.data()) + static_cast<size_t>(index) * sizeof(T);
  if (item >= reinterpret_cast<uintptr_t>(std::to_address(items.cend()))) return nullptr;
  return reinterpret_cast<const T*>(item);
}

struct RVariable {
  int32_t id = 0;
  RValue value;
  std::vector<std::vector<RValue>> rows;

  // The element at combined index `index`, or nullptr when it lies outside the storage.
  const RValue* Element(int index) const { return Cell(index / kArrayDimension, index % kArrayDimension); }
  // The element at `index`, growing the storage to hold it (new elements hold the zero value).
  RValue& GrowElement(int index) { return GrowCell(index / kArrayDimension, index % kArrayDimension); }
  // The same by row and column (each below kArrayDimension).
  const RValue* Cell(int row, int column) const {
    if (row == 0 && column == 0) return &value;
    if (static_cast<size_t>(row) >= rows.size()) return nullptr;
    return ItemIfPresent(rows[row], column);
  }
  RValue* ExistingCell(int row, int column) { return const_cast<RValue*>(Cell(row, column)); }
  RValue& GrowCell(int row, int column) {
    if (RValue* cell = ExistingCell(row, column)) return *cell;
    return GrowStorage(row, column);
  }
  // The slow half of GrowElement: grows the rows to hold row, column.
  RValue& GrowStorage(size_t row, size_t column);
};

class CVariableList {
 public:
  void Clear() {
    variables_.clear();
    ForgetIndex();
  }
  // A deep copy of `source`.
  void Assign(const CVariableList& source) {
    variables_ = source.variables_;
    ForgetIndex();
  }
  // Appends a variable holding the zero value unless one with that id exists.
  void Declare(int32_t id);
  // Stores a copy of `value`, appending the variable and growing its storage as needed.
  void SetValue(int32_t id, int index, const RValue& value);
  // A copy of the value when the variable and element exist; otherwise false, or true with the zero value
  // when unset variables read as zero.
  bool GetValue(int32_t id, int index, RValue& value) const;

  // Position of the variable with that id (the last one, should a damaged saved game have listed an id
  // twice), or -1. A short list is searched; a long one is looked up in its index.
  int Find(int32_t id) const {
    if (variables_.size() >= kIndexedFrom) return FindIndexed(id);
    for (int i = static_cast<int>(variables_.size()) - 1; i >= 0; --i)
      if (variables_[i].id == id) return i;
    return -1;
  }
  // The variable with that id at cached position `hint` when it is still there, else searched; the hint is
  // updated. Positions stay valid until Clear or Assign, since variables are never removed singly.
  RVariable* FindCached(int32_t id, int& hint) {
    if (hint >= 0 && hint < static_cast<int>(variables_.size()) && variables_[hint].id == id)
      return &variables_[hint];
    hint = Find(id);
    return hint < 0 ? nullptr : &variables_[hint];
  }
  // The variable with that id, appended with the zero value when missing.
  RVariable& FindOrAdd(int32_t id, int& hint) {
    if (RVariable* v = FindCached(id, hint)) return *v;
    variables_.push_back(RVariable{id, {}, {}});
    hint = static_cast<int>(variables_.size()) - 1;
    return variables_.back();
  }

  int Count() const { return static_cast<int>(variables_.size()); }
  const RVariable& At(int position) const { return variables_[position]; }
  RVariable& At(int position) { return variables_[position]; }

  // The variable list record: Integer 440, the count, then per variable its id, its value record, its row
  // count, and per row the length and the value records of its elements.
  void SaveToStream(CStream& stream) const;
  // Reads a variable list record. A record of another version leaves the list empty and reads nothing more
  // (returns false). A damaged record (truncated, impossible counts, unknown value kinds) is refused: the list
  // keeps its contents and the result is false.
  bool LoadFromStream(CStream& stream);

 private:
  // From this many variables on, an owner with thousands of them (generated code, a big global state) finds
  // each in constant time rather than by a search that makes setting them all quadratic.
  static constexpr size_t kIndexedFrom = 32;
  int FindIndexed(int32_t id) const;
  void ForgetIndex() {
    index_.clear();
    indexed_ = 0;
  }

  std::vector<RVariable> variables_;
  // Position by id of the first indexed_ variables; brought up to date by the lookup that needs it, since
  // variables are only ever appended.
  mutable std::unordered_map<int32_t, int32_t> index_;
  mutable size_t indexed_ = 0;
};

// What game code runs for (self and other): something with variables of its own. The language reaches an
// owner's user variables directly and everything else about it through the built-in variable rows and
// functions its owner registers; the runtime's instances are owners.
class CVariableOwner {
 public:
  CVariableOwner() = default;
  CVariableOwner(const CVariableOwner&) = default;
  CVariableOwner& operator=(const CVariableOwner&) = default;
  virtual ~CVariableOwner() = default;

  // The owner's own variables.
  CVariableList locals;
};

// The value record: Integer kind, Real real, String string (all three always written; the half the kind
// does not select as 0 or "").
void WriteValueRecord(CStream& stream, const RValue& value);
// Reads a value record; throws CStreamError at the end of the data or on a kind that is neither 0 nor 1.
RValue ReadValueRecord(CStream& stream);
