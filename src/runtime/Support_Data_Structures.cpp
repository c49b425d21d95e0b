#include "runtime/Support_Data_Structures.h"

#include <utility>

#include "script/Support_Random.h"
#include "script/Variable_Class.h"
#include "base/Support_Reset.h"
#include "base/Support_Stream.h"

namespace {

// Format numbers: the first Integer of each kind's text form.
constexpr int32_t kStackFormat = 101;
constexpr int32_t kQueueFormat = 201;
constexpr int32_t kListFormat = 301;
constexpr int32_t kMapFormat = 401;
constexpr int32_t kPriorityFormat = 501;
constexpr int32_t kGridFormat = 601;

// The smallest value record (kind, real, empty string); counts are checked against it before allocating.
constexpr size_t kMinValueRecordSize = 4 + 8 + 4;

constexpr size_t kMapBlockLimit = 64;
constexpr size_t kMapLinearSearch = 8;

// The value without its unused half.
RValue Clean(const RValue& v) { return v.IsReal() ? RValue(v.real) : RValue(v.string); }

// The text form: two hex digits per byte of the stream, so nothing when that would be longer than a string may
// be.
template <class Body>
std::optional<std::string> WriteForm(int32_t format, Body body) {
  CStream s;
  s.SetWriteLimit(kMaxStringLength / 2);
  s.WriteInteger(format);
  body(s);
  if (s.Overflowed()) return std::nullopt;
  return s.SaveToHex();
}

// Decodes the text, checks the format number and runs parse, which reads everything into new storage and
// commits it only at its end; damaged, truncated or impossible content is refused without any change.
template <class Parse>
bool ReadForm(std::string_view text, int32_t format, Parse parse) {
  try {
    CStream s;
    s.LoadFromHex(text);
    if (s.ReadInteger() != format) return false;
    parse(s);
    return true;
  } catch (const CStreamError&) {
    return false;
  }
}

// A count of items made of `records` value records each, refused when the rest of the data cannot hold them.
size_t ReadCount(CStream& s, size_t records) {
  const int32_t n = s.ReadInteger();
  if (n < 0 || static_cast<size_t>(n) > s.Remaining() / (kMinValueRecordSize * records))
    throw CStreamError("count exceeds the remaining data");
  return static_cast<size_t>(n);
}

std::vector<RValue> ReadValues(CStream& s, size_t n) {
  std::vector<RValue> values;
  values.reserve(n);
  for (size_t i = 0; i < n; ++i) values.push_back(Clean(ReadValueRecord(s)));
  return values;
}

void WriteValues(CStream& s, const std::vector<RValue>& values) {
  for (const RValue& v : values) WriteValueRecord(s, v);
}

// Stack, list: Integer format; Integer count; count value records.
std::optional<std::string> WriteCountedValues(int32_t format, const std::vector<RValue>& values) {
  return WriteForm(format, [&](CStream& s) {
    s.WriteInteger(static_cast<int32_t>(values.size()));
    WriteValues(s, values);
  });
}

bool ReadCountedValues(std::string_view text, int32_t format, std::vector<RValue>& values) {
  return ReadForm(text, format, [&](CStream& s) {
    std::vector<RValue> read = ReadValues(s, ReadCount(s, 1));
    values = std::move(read);
  });
}

}  // namespace

namespace {
constexpr double kDefaultPrecision = 0.00000001;
}  // namespace

double g_dataStructurePrecision = kDefaultPrecision;

namespace {
// Kept as a plain variable for the comparison's sake, and set back to its default with the rest of the game.
const bool precisionRegistered = (RegisterStateReset(&g_dataStructurePrecision,
                                                     [](void* p) { *static_cast<double*>(p) = kDefaultPrecision; }),
                                  true);
}  // namespace

void SetDataStructurePrecision(double precision) { g_dataStructurePrecision = std::fabs(precision); }

// ---------------------------------------------------------------------------------------------- stack

void CDS_Stack::Push(const RValue& value) { values_.push_back(Clean(value)); }

RValue CDS_Stack::Pop() {
  if (values_.empty()) return {};
  RValue top = std::move(values_.back());
  values_.pop_back();
  return top;
}

std::optional<std::string> CDS_Stack::WriteText() const { return WriteCountedValues(kStackFormat, values_); }

bool CDS_Stack::ReadText(std::string_view text) { return ReadCountedValues(text, kStackFormat, values_); }

// ---------------------------------------------------------------------------------------------- queue

void CDS_Queue::Clear() {
  slots_ = {};
  head_ = tail_ = 0;
}

void CDS_Queue::Enqueue(const RValue& value) {
  if (tail_ == slots_.size()) slots_.resize(slots_.size() + 16);
  slots_[tail_++] = Clean(value);
}

RValue CDS_Queue::Dequeue() {
  if (Size() == 0) return {};
  RValue first = std::exchange(slots_[head_], RValue());
  ++head_;
  // Once more than half the slots are dead, the live values move to the front.
  if (head_ > 16 && head_ > tail_ / 2) {
    const size_t live = tail_ - head_;
    std::move(slots_.begin() + head_, slots_.begin() + tail_, slots_.begin());
    std::fill(slots_.begin() + live, slots_.begin() + tail_, RValue());
    head_ = 0;
    tail_ = live;
  }
  return first;
}

// Integer 201; Integer tail; Integer head; Integer capacity; every slot, dead and spare ones included.
std::optional<std::string> CDS_Queue::WriteText() const {
  return WriteForm(kQueueFormat, [&](CStream& s) {
    s.WriteInteger(static_cast<int32_t>(tail_));
    s.WriteInteger(static_cast<int32_t>(head_));
    s.WriteInteger(static_cast<int32_t>(slots_.size()));
    WriteValues(s, slots_);
  });
}

bool CDS_Queue::ReadText(std::string_view text) {
  return ReadForm(text, kQueueFormat, [&](CStream& s) {
    const int32_t tail = s.ReadInteger();
    const int32_t head = s.ReadInteger();
    const size_t capacity = ReadCount(s, 1);
    if (head < 0 || head > tail || static_cast<size_t>(tail) > capacity)
      throw CStreamError("queue positions outside its slots");
    std::vector<RValue> slots = ReadValues(s, capacity);
    slots_ = std::move(slots);
    head_ = static_cast<size_t>(head);
    tail_ = static_cast<size_t>(tail);
  });
}

// ----------------------------------------------------------------------------------------------- list

void CDS_List::Add(const RValue& value) { values_.push_back(Clean(value)); }

void CDS_List::Insert(int64_t pos, const RValue& value) {
  if (pos < 0 || pos > static_cast<int64_t>(values_.size())) return;
  values_.insert(values_.begin() + pos, Clean(value));
}

void CDS_List::Replace(int64_t pos, const RValue& value) {
  if (pos < 0 || pos >= static_cast<int64_t>(values_.size())) return;
  values_[static_cast<size_t>(pos)] = Clean(value);
}

void CDS_List::Delete(int64_t pos) {
  if (pos < 0 || pos >= static_cast<int64_t>(values_.size())) return;
  values_.erase(values_.begin() + pos);
}

int64_t CDS_List::FindIndex(const RValue& value) const {
  for (size_t i = 0; i < values_.size(); ++i)
    if (CompareDSValues(values_[i], value) == 0) return static_cast<int64_t>(i);
  return -1;
}

const RValue* CDS_List::At(int64_t pos) const {
  if (pos < 0 || pos >= static_cast<int64_t>(values_.size())) return nullptr;
  return &values_[static_cast<size_t>(pos)];
}

// Insertion sort by exchanging neighbours: a value moves to the front while "previous is larger" equals
// `ascending`. Ascending keeps equal values in order; descending moves a value past its equal neighbours.
void CDS_List::Sort(bool ascending) {
  for (size_t i = 1; i < values_.size(); ++i)
    for (size_t j = i; j > 0 && (CompareDSValues(values_[j - 1], values_[j]) > 0) == ascending; --j)
      std::swap(values_[j - 1], values_[j]);
}

void CDS_List::Shuffle() {
  const auto n = static_cast<uint32_t>(values_.size());
  for (size_t k = 0; k < 8 * values_.size(); ++k) {
    const uint32_t a = RandomBelow(n);
    const uint32_t b = RandomBelow(n);
    std::swap(values_[a], values_[b]);
  }
}

std::optional<std::string> CDS_List::WriteText() const { return WriteCountedValues(kListFormat, values_); }

bool CDS_List::ReadText(std::string_view text) { return ReadCountedValues(text, kListFormat, values_); }

// ------------------------------------------------------------------------------------------------ map

// Keys ascend across blocks, so a predicate true for a prefix of the keys is true for a prefix of the blocks.
template <class Before>
CDS_Map::Position CDS_Map::PartitionPoint(Before before) const {
  const auto last = std::partition_point(lastKeys_.begin(), lastKeys_.end(), before);
  if (last == lastKeys_.end()) return {blocks_.size(), 0};
  const size_t b = static_cast<size_t>(last - lastKeys_.begin());
  const auto entry = std::partition_point(blocks_[b].begin(), blocks_[b].end(), [&](const Entry& e) { return before(e.key); });
  return {b, static_cast<size_t>(entry - blocks_[b].begin())};
}

// Keys that lie within the precision of each other can stand out of numeric order, and then the two searches
// depend on how they look. Small maps are scanned exactly as the searches are defined (the first key not
// smaller, the last key not larger); larger ones are searched by halving.
CDS_Map::Position CDS_Map::FirstNotBelow(const RValue& key) const {
  const auto below = [&](const RValue& k) { return CompareDSValues(k, key) < 0; };
  if (count_ > kMapLinearSearch) return PartitionPoint(below);
  for (size_t b = 0; b < blocks_.size(); ++b)
    for (size_t i = 0; i < blocks_[b].size(); ++i)
      if (!below(blocks_[b][i].key)) return {b, i};
  return {blocks_.size(), 0};
}

CDS_Map::Position CDS_Map::FirstAbove(const RValue& key) const {
  const auto notAbove = [&](const RValue& k) { return CompareDSValues(k, key) <= 0; };
  if (count_ > kMapLinearSearch) return PartitionPoint(notAbove);
  for (size_t b = blocks_.size(); b-- > 0;)
    for (size_t i = blocks_[b].size(); i-- > 0;)
      if (notAbove(blocks_[b][i].key)) return i + 1 < blocks_[b].size() ? Position{b, i + 1} : Position{b + 1, 0};
  return {0, 0};
}

bool CDS_Map::EqualAt(Position p, const RValue& key) const {
  return p.block < blocks_.size() && CompareDSValues(blocks_[p.block][p.index].key, key) == 0;
}

const RValue* CDS_Map::KeyAt(Position p) const {
  return p.block == blocks_.size() ? nullptr : &blocks_[p.block][p.index].key;
}

const RValue* CDS_Map::KeyBefore(Position p) const {
  if (p.index > 0) return &blocks_[p.block][p.index - 1].key;
  if (p.block > 0) return &blocks_[p.block - 1].back().key;
  return nullptr;
}

void CDS_Map::Add(const RValue& key, const RValue& value) {
  Position p = FirstAbove(key);
  if (blocks_.empty()) {
    blocks_.emplace_back();
    lastKeys_.emplace_back();
  }
  if (p.block == blocks_.size()) p = {blocks_.size() - 1, blocks_.back().size()};
  std::vector<Entry>& block = blocks_[p.block];
  block.insert(block.begin() + static_cast<ptrdiff_t>(p.index), Entry{Clean(key), Clean(value)});
  ++count_;
  if (block.size() > kMapBlockLimit) {
    std::vector<Entry> upper(std::make_move_iterator(block.begin() + kMapBlockLimit / 2),
                             std::make_move_iterator(block.end()));
    block.resize(kMapBlockLimit / 2);
    lastKeys_.insert(lastKeys_.begin() + static_cast<ptrdiff_t>(p.block) + 1, upper.back().key);
    lastKeys_[p.block] = block.back().key;
    blocks_.insert(blocks_.begin() + static_cast<ptrdiff_t>(p.block) + 1, std::move(upper));
  } else if (p.index + 1 == block.size()) {
    lastKeys_[p.block] = block.back().key;
  }
}

void CDS_Map::Replace(const RValue& key, const RValue& value) {
  const Position p = FirstNotBelow(key);
  if (EqualAt(p, key)) blocks_[p.block][p.index].value = Clean(value);
}

void CDS_Map::Delete(const RValue& key) {
  const Position p = FirstNotBelow(key);
  if (!EqualAt(p, key)) return;
  std::vector<Entry>& block = blocks_[p.block];
  block.erase(block.begin() + static_cast<ptrdiff_t>(p.index));
  --count_;
  if (block.empty()) {
    blocks_.erase(blocks_.begin() + static_cast<ptrdiff_t>(p.block));
    lastKeys_.erase(lastKeys_.begin() + static_cast<ptrdiff_t>(p.block));
  } else if (p.index == block.size()) {
    lastKeys_[p.block] = block.back().key;
  }
}

const RValue* CDS_Map::FindValue(const RValue& key) const {
  const Position p = FirstNotBelow(key);
  return EqualAt(p, key) ? &blocks_[p.block][p.index].value : nullptr;
}

const RValue* CDS_Map::FindPrevious(const RValue& key) const { return KeyBefore(FirstNotBelow(key)); }

const RValue* CDS_Map::FindNext(const RValue& key) const { return KeyAt(FirstAbove(key)); }

void CDS_Map::Append(Entry entry) {
  if (blocks_.empty() || blocks_.back().size() >= kMapBlockLimit / 2) {
    blocks_.emplace_back();
    lastKeys_.emplace_back();
  }
  lastKeys_.back() = entry.key;
  blocks_.back().push_back(std::move(entry));
  ++count_;
}

// Integer 401; Integer count; the keys in order, then the values in the same order.
std::optional<std::string> CDS_Map::WriteText() const {
  return WriteForm(kMapFormat, [&](CStream& s) {
    s.WriteInteger(static_cast<int32_t>(count_));
    for (const auto& block : blocks_)
      for (const Entry& e : block) WriteValueRecord(s, e.key);
    for (const auto& block : blocks_)
      for (const Entry& e : block) WriteValueRecord(s, e.value);
  });
}

bool CDS_Map::ReadText(std::string_view text) {
  return ReadForm(text, kMapFormat, [&](CStream& s) {
    const size_t n = ReadCount(s, 2);
    std::vector<RValue> keys = ReadValues(s, n);
    std::vector<RValue> values = ReadValues(s, n);
    CDS_Map read;
    for (size_t i = 0; i < n; ++i) read.Append({std::move(keys[i]), std::move(values[i])});
    *this = std::move(read);
  });
}

// ------------------------------------------------------------------------------------------- priority

void CDS_Priority::Add(const RValue& value, const RValue& priority) {
  values_.push_back(Clean(value));
  priorities_.push_back(Clean(priority));
}

size_t CDS_Priority::Find(const RValue& value) const {
  for (size_t i = 0; i < values_.size(); ++i)
    if (CompareDSValues(values_[i], value) == 0) return i;
  return values_.size();
}

void CDS_Priority::ChangePriority(const RValue& value, const RValue& priority) {
  const size_t i = Find(value);
  if (i < values_.size()) priorities_[i] = Clean(priority);
}

const RValue* CDS_Priority::FindPriority(const RValue& value) const {
  const size_t i = Find(value);
  return i < values_.size() ? &priorities_[i] : nullptr;
}

void CDS_Priority::DeleteValue(const RValue& value) {
  const size_t i = Find(value);
  if (i < values_.size()) RemoveAt(i);
}

// The first entry whose priority compares as `wanted` (-1 smallest, 1 largest) against every earlier one.
size_t CDS_Priority::Extreme(int wanted) const {
  size_t best = 0;
  for (size_t i = 1; i < priorities_.size(); ++i)
    if (CompareDSValues(priorities_[i], priorities_[best]) == wanted) best = i;
  return best;
}

const RValue* CDS_Priority::FindMin() const { return values_.empty() ? nullptr : &values_[Extreme(-1)]; }

const RValue* CDS_Priority::FindMax() const { return values_.empty() ? nullptr : &values_[Extreme(1)]; }

RValue CDS_Priority::DeleteMin() { return values_.empty() ? RValue() : RemoveAt(Extreme(-1)); }

RValue CDS_Priority::DeleteMax() { return values_.empty() ? RValue() : RemoveAt(Extreme(1)); }

// The last entry moves into the freed place.
RValue CDS_Priority::RemoveAt(size_t index) {
  RValue removed = std::move(values_[index]);
  const size_t last = values_.size() - 1;
  if (index != last) {
    values_[index] = std::move(values_[last]);
    priorities_[index] = std::move(priorities_[last]);
  }
  values_.pop_back();
  priorities_.pop_back();
  return removed;
}

// Integer 501; Integer count; the priorities, then the values.
std::optional<std::string> CDS_Priority::WriteText() const {
  return WriteForm(kPriorityFormat, [&](CStream& s) {
    s.WriteInteger(static_cast<int32_t>(values_.size()));
    WriteValues(s, priorities_);
    WriteValues(s, values_);
  });
}

bool CDS_Priority::ReadText(std::string_view text) {
  return ReadForm(text, kPriorityFormat, [&](CStream& s) {
    const size_t n = ReadCount(s, 2);
    std::vector<RValue> priorities = ReadValues(s, n);
    std::vector<RValue> values = ReadValues(s, n);
    priorities_ = std::move(priorities);
    values_ = std::move(values);
  });
}

// ----------------------------------------------------------------------------------------------- grid

void ApplyCellOp(CellOp op, RValue& cell, const RValue& value) {
  switch (op) {
    case CellOp::Set:
      cell = Clean(value);
      break;
    case CellOp::Add:
      if (cell.kind != value.kind) cell = Clean(value);
      else if (cell.IsReal()) cell.real += value.real;
      else cell.string += value.string;
      break;
    case CellOp::Multiply:
      if (cell.IsReal() && value.IsReal()) cell.real *= value.real;
      break;
  }
}

bool CDS_Grid::SizeAllowed(int64_t width, int64_t height) {
  return width >= 0 && height >= 0 && width <= INT32_MAX && height <= INT32_MAX &&
         (width == 0 || height <= kMaxCells / width);
}

CDS_Grid::CDS_Grid(int64_t width, int64_t height)
    : width_(width), height_(height), cells_(static_cast<size_t>(width * height)) {}

void CDS_Grid::Resize(int64_t width, int64_t height) {
  CDS_Grid resized(width, height);
  for (int64_t x = 0; x < std::min(width, width_); ++x)
    for (int64_t y = 0; y < std::min(height, height_); ++y) resized.Cell(x, y) = std::move(Cell(x, y));
  *this = std::move(resized);
}

void CDS_Grid::Fill(const RValue& value) { std::fill(cells_.begin(), cells_.end(), Clean(value)); }

bool CDS_Grid::ClipRegion(int64_t x1, int64_t y1, int64_t x2, int64_t y2, GridRegion& region) const {
  region = {std::max<int64_t>(0, std::min(x1, x2)), std::max<int64_t>(0, std::min(y1, y2)),
            std::min(width_ - 1, std::max(x1, x2)), std::min(height_ - 1, std::max(y1, y2))};
  return region.x1 <= region.x2 && region.y1 <= region.y2;
}

void CDS_Grid::ApplyGridRegion(CellOp op, const CDS_Grid& source, const GridRegion& region, int64_t xpos,
                               int64_t ypos) {
  int64_t sx1 = region.x1, sy1 = region.y1, sx2 = region.x2, sy2 = region.y2;
  // A negative destination cuts that many columns (rows) off the region's start.
  if (xpos < 0) {
    if (-xpos > sx2 - sx1) return;
    sx1 -= xpos;
    xpos = 0;
  }
  if (ypos < 0) {
    if (-ypos > sy2 - sy1) return;
    sy1 -= ypos;
    ypos = 0;
  }
  if (xpos >= width_ || ypos >= height_) return;
  sx2 = std::min(sx2, sx1 + (width_ - 1 - xpos));
  sy2 = std::min(sy2, sy1 + (height_ - 1 - ypos));
  // Within one grid, walking away from the destination reads every source cell before it is overwritten.
  const int64_t w = sx2 - sx1, h = sy2 - sy1;
  for (int64_t i = 0; i <= w; ++i) {
    const int64_t dx = sx1 < xpos ? w - i : i;
    for (int64_t j = 0; j <= h; ++j) {
      const int64_t dy = sy1 < ypos ? h - j : j;
      ApplyCellOp(op, Cell(xpos + dx, ypos + dy), source.Cell(sx1 + dx, sy1 + dy));
    }
  }
}

void CDS_Grid::Shuffle() {
  if (cells_.empty()) return;
  const auto w = static_cast<uint32_t>(width_), h = static_cast<uint32_t>(height_);
  for (size_t k = 0; k < 8 * cells_.size(); ++k) {
    const uint32_t x1 = RandomBelow(w), x2 = RandomBelow(w);
    const uint32_t y1 = RandomBelow(h), y2 = RandomBelow(h);
    std::swap(Cell(x1, y1), Cell(x2, y2));
  }
}

// Integer 601; Integer width; Integer height; the cells column by column.
std::optional<std::string> CDS_Grid::WriteText() const {
  return WriteForm(kGridFormat, [&](CStream& s) {
    s.WriteInteger(static_cast<int32_t>(width_));
    s.WriteInteger(static_cast<int32_t>(height_));
    WriteValues(s, cells_);
  });
}

bool CDS_Grid::ReadText(std::string_view text) {
  return ReadForm(text, kGridFormat, [&](CStream& s) {
    const int64_t width = s.ReadInteger();
    const int64_t height = s.ReadInteger();
    if (!SizeAllowed(width, height) ||
        static_cast<size_t>(width * height) > s.Remaining() / kMinValueRecordSize)
      throw CStreamError("grid size exceeds the remaining data");
    CDS_Grid read(width, height);
    read.cells_ = ReadValues(s, read.cells_.size());
    *this = std::move(read);
  });
}
