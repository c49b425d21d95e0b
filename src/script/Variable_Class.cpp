/*
 * Implements the out-of-line parts of RVariable and CVariableList: growing array storage, the
 * lazily built id index, reading and writing values, and the binary record. SetValue and Declare
 * go through FindOrAdd, so a variable is appended the first time it is written, while GetValue
 * never adds one. Loading parses into a separate vector and installs it only after the whole
 * record has been read, then drops the index.
 */
#include "script/Variable_Class.h"

#include "script/Variable_Main.h"
#include "base/Support_Stream.h"

namespace {

constexpr int32_t kVariableListVersion = 440;
// Smallest encodings, used to refuse counts that the remaining bytes cannot hold before allocating.
constexpr size_t kMinValueRecordSize = 4 + 8 + 4;
// A variable's smallest encoding: its id, one minimal value record and its row count.
constexpr size_t kMinVariableSize = 4 + kMinValueRecordSize + 4;

// Dividing the remaining bytes rather than multiplying the count cannot overflow. For example,
// with 100 bytes left and items of at least 24 bytes, any count above 4 is refused.
int32_t ReadCount(CStream& stream, size_t minItemSize) {
  int32_t n = stream.ReadInteger();
  if (n < 0 || static_cast<size_t>(n) > stream.Remaining() / minItemSize)
    throw CStreamError("count exceeds the remaining data");
  return n;
}

}  // namespace

// Resizing only ever grows, so existing cells are kept. For (0, 1) on empty rows, rows[0] gets two
// cells, but Cell never returns rows[0][0] because (0, 0) always means value.
RValue& RVariable::GrowStorage(size_t row, size_t column) {
  if (rows.size() <= row) rows.resize(row + 1);
  std::vector<RValue>& cells = rows[row];
  if (cells.size() <= column) cells.resize(column + 1);
  return cells[column];
}

// Catches the index up with variables appended since the last lookup. insert_or_assign lets a
// repeated id map to its later position, as Find's backward search does.
int CVariableList::FindIndexed(int32_t id) const {
  for (; indexed_ < variables_.size(); ++indexed_)
    index_.insert_or_assign(variables_[indexed_].id, static_cast<int32_t>(indexed_));
  const auto found = index_.find(id);
  return found == index_.end() ? -1 : found->second;
}

void CVariableList::Declare(int32_t id) {
  int hint = -1;
  FindOrAdd(id, hint);
}

// Starting the hint at -1 sends FindCached straight to Find.
void CVariableList::SetValue(int32_t id, int index, const RValue& value) {
  int hint = -1;
  FindOrAdd(id, hint).GrowElement(index) = value;
}

bool CVariableList::GetValue(int32_t id, int index, RValue& value) const {
  int position = Find(id);
  const RValue* element = position < 0 ? nullptr : variables_[position].Element(index);
  if (element != nullptr) {
    value = *element;
    return true;
  }
  // A missing variable and a missing element fall back alike.
  if (!UninitializedAsZero()) return false;
  value = RValue();
  return true;
}

void WriteValueRecord(CStream& stream, const RValue& value) {
  // The half the kind does not select may hold a stale part; it is written as 0 or "" so that equal values
  // always give equal records.
  stream.WriteInteger(static_cast<int32_t>(value.kind));
  stream.WriteReal(value.IsReal() ? value.real : 0.0);
  stream.WriteString(value.IsString() ? std::string_view(value.string) : std::string_view());
}

// Both halves are read whatever the kind, which matches the writer's fixed three fields.
RValue ReadValueRecord(CStream& stream) {
  int32_t kind = stream.ReadInteger();
  if (kind != 0 && kind != 1) throw CStreamError("unknown value kind");
  RValue value;
  value.kind = static_cast<ValueKind>(kind);
  value.real = stream.ReadReal();
  value.string = stream.ReadString();
  return value;
}

void CVariableList::SaveToStream(CStream& stream) const {
  stream.WriteInteger(kVariableListVersion);
  stream.WriteInteger(Count());
  for (const RVariable& v : variables_) {
    stream.WriteInteger(v.id);
    WriteValueRecord(stream, v.value);
    stream.WriteInteger(static_cast<int32_t>(v.rows.size()));
    for (const auto& row : v.rows) {
      stream.WriteInteger(static_cast<int32_t>(row.size()));
      for (const RValue& element : row) WriteValueRecord(stream, element);
    }
  }
}

bool CVariableList::LoadFromStream(CStream& stream) {
  std::vector<RVariable> loaded;
  try {
    // Only a version mismatch empties the list. Damage found later leaves it as it was.
    if (stream.ReadInteger() != kVariableListVersion) {
      Clear();
      return false;
    }
    int32_t count = ReadCount(stream, kMinVariableSize);
    // Reserving is bounded, because ReadCount has already checked the count against the remaining
    // bytes.
    loaded.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
      RVariable v;
      v.id = stream.ReadInteger();
      v.value = ReadValueRecord(stream);
      // Rows beyond the addressable range cannot come from a saved list.
      int32_t rowCount = ReadCount(stream, 4);
      if (rowCount > kArrayDimension) throw CStreamError("too many rows");
      v.rows.resize(rowCount);
      for (auto& row : v.rows) {
        int32_t length = ReadCount(stream, kMinValueRecordSize);
        if (length > kArrayDimension) throw CStreamError("row too long");
        row.reserve(length);
        for (int32_t k = 0; k < length; ++k) row.push_back(ReadValueRecord(stream));
      }
      loaded.push_back(std::move(v));
    }
  } catch (const CStreamError&) {
    return false;
  }
  variables_ = std::move(loaded);
  // The index holds positions in the old vector, so it must be rebuilt from scratch.
  ForgetIndex();
  return true;
}
