// The containers game code keeps values in: stacks, queues, lists, maps, priority queues and grids. Each owns
// copies of the values it holds and can be written to a hexadecimal text form and read back.
//
// Stored values never carry the unused half of a value (a real keeps an empty string, a string a real 0), so
// equal containers always give equal text forms.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/RValue.h"

// The precision below which two reals count as equal in every search, sort and priority operation
// (1e-8 at start); set to the magnitude of the given value.
extern double g_dataStructurePrecision;
void SetDataStructurePrecision(double precision);

// -1, 0 or 1: two strings by character codes, a string above any real, two reals equal within the precision.
// Inline because every search, sort and priority scan runs on it.
inline int CompareDSValues(const RValue& a, const RValue& b) {
  if (a.IsString() != b.IsString()) return a.IsString() ? 1 : -1;
  if (a.IsString()) return CompareValues(a, b);
  if (std::fabs(a.real - b.real) <= g_dataStructurePrecision) return 0;
  return a.real < b.real ? -1 : 1;
}

class CDS_Stack {
 public:
  void Clear() { values_ = {}; }
  size_t Size() const { return values_.size(); }
  void Push(const RValue& value);
  // The top value removed, or the zero value when the stack is empty.
  RValue Pop();
  const RValue* Top() const { return values_.empty() ? nullptr : &values_.back(); }

  std::optional<std::string> WriteText() const;
  // Replaces the content from a text form; false, with nothing changed, when it is not a sound stack form.
  bool ReadText(std::string_view text);

 private:
  std::vector<RValue> values_;  // bottom first
};

class CDS_Queue {
 public:
  void Clear();
  size_t Size() const { return tail_ - head_; }
  void Enqueue(const RValue& value);
  // The head value removed, or the zero value when the queue is empty.
  RValue Dequeue();
  const RValue* Head() const { return Size() == 0 ? nullptr : &slots_[head_]; }
  const RValue* Tail() const { return Size() == 0 ? nullptr : &slots_[tail_ - 1]; }

  std::optional<std::string> WriteText() const;
  bool ReadText(std::string_view text);

 private:
  // Every allocated slot is part of the text form, so the slots grow by 16 and dead ones hold the zero value.
  std::vector<RValue> slots_;
  size_t head_ = 0;  // first live value
  size_t tail_ = 0;  // one past the last live value
};

class CDS_List {
 public:
  void Clear() { values_ = {}; }
  size_t Size() const { return values_.size(); }
  void Add(const RValue& value);
  // Positions outside the list leave it unchanged (insertion also accepts the end).
  void Insert(int64_t pos, const RValue& value);
  void Replace(int64_t pos, const RValue& value);
  void Delete(int64_t pos);
  // The first position holding an equal value, or -1.
  int64_t FindIndex(const RValue& value) const;
  const RValue* At(int64_t pos) const;
  void Sort(bool ascending);
  void Shuffle();

  std::optional<std::string> WriteText() const;
  bool ReadText(std::string_view text);

 private:
  std::vector<RValue> values_;
};

// Keys are kept in order (equal keys may repeat, in the order they were added). The entries live in short
// sorted blocks so that an insertion or removal moves only one block, while a search stays binary: first over
// the compact list of each block's last key, then inside one block.
class CDS_Map {
 public:
  void Clear() {
    blocks_ = {};
    lastKeys_ = {};
    count_ = 0;
  }
  size_t Size() const { return count_; }
  // Inserts after every key that is smaller than or equal to key.
  void Add(const RValue& key, const RValue& value);
  // On the first entry with an equal key; nothing when there is none.
  void Replace(const RValue& key, const RValue& value);
  void Delete(const RValue& key);
  const RValue* FindValue(const RValue& key) const;
  // The largest key smaller than key (the last key when every key is smaller); nullptr when none.
  const RValue* FindPrevious(const RValue& key) const;
  // The smallest key larger than key; nullptr when none.
  const RValue* FindNext(const RValue& key) const;
  const RValue* First() const { return count_ == 0 ? nullptr : &blocks_.front().front().key; }
  const RValue* Last() const { return count_ == 0 ? nullptr : &blocks_.back().back().key; }

  std::optional<std::string> WriteText() const;
  bool ReadText(std::string_view text);

 private:
  struct Entry {
    RValue key;
    RValue value;
  };
  struct Position {
    size_t block;
    size_t index;
  };
  // The first entry whose key is not smaller than key (Lower), and the place after the last entry whose key is
  // not larger (Upper + 1).
  Position FirstNotBelow(const RValue& key) const;
  Position FirstAbove(const RValue& key) const;
  template <class Before>
  Position PartitionPoint(Before before) const;
  bool EqualAt(Position p, const RValue& key) const;
  const RValue* KeyBefore(Position p) const;
  const RValue* KeyAt(Position p) const;
  void Append(Entry entry);

  std::vector<std::vector<Entry>> blocks_;  // never empty blocks
  std::vector<RValue> lastKeys_;           // the last key of each block, where a search starts
  size_t count_ = 0;
};

class CDS_Priority {
 public:
  void Clear() { values_ = {}; priorities_ = {}; }
  size_t Size() const { return values_.size(); }
  void Add(const RValue& value, const RValue& priority);
  void ChangePriority(const RValue& value, const RValue& priority);
  const RValue* FindPriority(const RValue& value) const;
  void DeleteValue(const RValue& value);
  // The value with the smallest (largest) priority, the first such entry among equal ones; nullptr when empty.
  const RValue* FindMin() const;
  const RValue* FindMax() const;
  // The same value removed; the zero value when empty.
  RValue DeleteMin();
  RValue DeleteMax();

  std::optional<std::string> WriteText() const;
  bool ReadText(std::string_view text);

 private:
  size_t Find(const RValue& value) const;  // Size() when none
  size_t Extreme(int wanted) const;        // the values must not be empty
  RValue RemoveAt(size_t index);

  std::vector<RValue> values_;
  std::vector<RValue> priorities_;  // unsorted, parallel to values_
};

enum class CellOp { Set, Add, Multiply };
// Set replaces the cell; Add sums reals, joins strings and replaces on mixed kinds; Multiply multiplies reals.
void ApplyCellOp(CellOp op, RValue& cell, const RValue& value);

// A rectangle of cells, both corners inside the grid and x1 <= x2, y1 <= y2.
struct GridRegion {
  int64_t x1, y1, x2, y2;
};

class CDS_Grid {
 public:
  // The largest number of cells a grid may hold; larger sizes are refused.
  static constexpr int64_t kMaxCells = int64_t{1} << 24;
  static bool SizeAllowed(int64_t width, int64_t height);

  // Sizes must be allowed.
  CDS_Grid(int64_t width, int64_t height);
  void Resize(int64_t width, int64_t height);
  int64_t Width() const { return width_; }
  int64_t Height() const { return height_; }
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  RValue& Cell(int64_t x, int64_t y) { return cells_[static_cast<size_t>(x * height_ + y)]; }
  const RValue& Cell(int64_t x, int64_t y) const { return cells_[static_cast<size_t>(x * height_ + y)]; }
  void Fill(const RValue& value);

  // A region normalised (min/max) and clipped to the grid; false when nothing of it is inside.
  bool ClipRegion(int64_t x1, int64_t y1, int64_t x2, int64_t y2, GridRegion& region) const;
  // Calls visit(x, y) for the cells of a region (columns outer, rows inner) until it returns true; true when
  // it stopped early.
  template <class Visit>
  bool VisitRegion(const GridRegion& r, Visit visit) const;
  // The same for the cells (x, y) with (x - xm)^2 + (y - ym)^2 <= r^2.
  template <class Visit>
  bool VisitDisk(double xm, double ym, double r, Visit visit) const;
  // Applies the source region (clipped to source) cell by cell with its top-left at (xpos, ypos); source may be
  // this grid, in which case every source cell is read before it is overwritten.
  void ApplyGridRegion(CellOp op, const CDS_Grid& source, const GridRegion& region, int64_t xpos, int64_t ypos);
  void Shuffle();

  std::optional<std::string> WriteText() const;
  bool ReadText(std::string_view text);

 private:
  int64_t width_ = 0;
  int64_t height_ = 0;
  std::vector<RValue> cells_;  // column by column
};

template <class Visit>
bool CDS_Grid::VisitRegion(const GridRegion& r, Visit visit) const {
  for (int64_t x = r.x1; x <= r.x2; ++x)
    for (int64_t y = r.y1; y <= r.y2; ++y)
      if (visit(x, y)) return true;
  return false;
}

template <class Visit>
bool CDS_Grid::VisitDisk(double xm, double ym, double r, Visit visit) const {
  // The scanned box is clamped in reals first so that absurd centres or radii cannot overflow.
  const auto clampX = [&](double v) { return static_cast<int64_t>(std::fmax(-1.0, std::fmin(v, double(width_)))); };
  const auto clampY = [&](double v) { return static_cast<int64_t>(std::fmax(-1.0, std::fmin(v, double(height_)))); };
  if (std::isnan(xm) || std::isnan(ym) || std::isnan(r)) return false;
  const int64_t xFrom = std::max<int64_t>(0, clampX(std::floor(xm - r)));
  const int64_t xTo = std::min<int64_t>(width_ - 1, clampX(std::ceil(xm + r)));
  const int64_t yFrom = std::max<int64_t>(0, clampY(std::floor(ym - r)));
  const int64_t yTo = std::min<int64_t>(height_ - 1, clampY(std::ceil(ym + r)));
  for (int64_t x = xFrom; x <= xTo; ++x)
    for (int64_t y = yFrom; y <= yTo; ++y) {
      const double dx = x - xm, dy = y - ym;
      if (dx * dx + dy * dy <= r * r && visit(x, y)) return true;
    }
  return false;
}
