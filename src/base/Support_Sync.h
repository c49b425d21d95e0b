// CSync: one description of a record's fields serves reading the record from a stream, writing it to one and
// counting the fewest bytes it can occupy. A record is described by one function in stream order,
//
//   void Sync(CSync& s, RTile& t) { Sync(s, t.x); Sync(s, t.y); ... }
//
// which loads into `t` when `s` is loading and writes `t` when it is saving, so the reader and the writer of
// a record cannot drift apart.
//
// Loading never trusts the data: a version other than the expected one or a count the bytes left cannot hold
// fails the sync, after which every further field is left alone; the caller asks Failed() at the end of the
// record. A read past the end still throws CStreamError, as CStream does.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Graphics_Bitmap32.h"
#include "base/Support_Stream.h"

enum class SyncMode { kLoad, kSave, kSize };

class CSync {
 public:
  static CSync Loader(CStream& stream) { return CSync(SyncMode::kLoad, &stream); }
  static CSync Saver(CStream& stream) { return CSync(SyncMode::kSave, &stream); }
  // Counts the fewest bytes of a record: empty strings and lists, absent optional parts.
  static CSync Sizer() { return CSync(SyncMode::kSize, nullptr); }

  SyncMode Mode() const { return mode_; }
  bool Loading() const { return mode_ == SyncMode::kLoad; }
  bool Saving() const { return mode_ == SyncMode::kSave; }
  bool Sizing() const { return mode_ == SyncMode::kSize; }
  // The stream underneath; only while loading or saving.
  CStream& Stream() { return *stream_; }

  // Marks the loaded data as unusable; the fields after it are skipped.
  void Fail() { failed_ = true; }
  bool Failed() const { return failed_; }
  // A check of what was loaded so far, made where a reader must stop before the fields that follow: when
  // loading, `ok` false fails the sync.
  void Check(bool ok) {
    if (Loading() && !ok) Fail();
  }
  // Whether the next field is to be read, written or counted.
  bool Active() const { return !failed_; }

  // In sizing mode: adds the bytes of a field to the record's minimum.
  void Count(size_t bytes) { minBytes_ += bytes; }
  size_t MinBytes() const { return minBytes_; }

 private:
  CSync(SyncMode mode, CStream* stream) : mode_(mode), stream_(stream) {}

  SyncMode mode_;
  CStream* stream_;
  bool failed_ = false;
  size_t minBytes_ = 0;
};

// The primitive encodings: Integer (4 bytes), Real (8), Boolean (an Integer) and String (an Integer length
// and the bytes).
void Sync(CSync& s, int32_t& v);
void Sync(CSync& s, double& v);
void Sync(CSync& s, bool& v);
void Sync(CSync& s, std::string& v);

// A Boolean "present" and, when present, the bytes as a compressed block.
void SyncCompressed(CSync& s, std::optional<std::vector<uint8_t>>& bytes);
// The bytes as a compressed block, always there.
void SyncCompressed(CSync& s, std::vector<uint8_t>& bytes);
void SyncCompressed(CSync& s, std::string& text);
// An image record; one of another version fails the sync.
void Sync(CSync& s, CBitmap32& image);
// A Boolean "present" and, when present, an image record.
void Sync(CSync& s, std::optional<CBitmap32>& image);

template <class T, size_t N>
void Sync(CSync& s, std::array<T, N>& items) {
  for (T& item : items) Sync(s, item);
}
template <class T, size_t N>
void Sync(CSync& s, T (&items)[N]) {
  for (T& item : items) Sync(s, item);
}

// A version Integer: written as the record holds it; when loading, any value but `expected` fails the sync.
void SyncVersion(CSync& s, int32_t& version, int32_t expected);
// The same for a version the record does not keep: always `expected` in the stream.
void SyncVersion(CSync& s, int32_t expected);

// A count of items that each take at least `itemBytes`: written as given; when loading, a count below 0,
// above `limit` or more than the bytes left can hold fails the sync and reads as 0, before anything is
// allocated for it. An `itemBytes` of 0 checks the sign and the limit only, for lists short enough that the
// reads themselves find a stream that ends early. Sizing counts the Integer and no items (the count becomes 0).
void SyncCount(CSync& s, int32_t& count, size_t itemBytes, int32_t limit = INT32_MAX);

// The fewest bytes of the record that `describe(s)` syncs.
template <class Describe>
size_t SizeOf(Describe describe) {
  CSync s = CSync::Sizer();
  describe(s);
  return s.MinBytes();
}

// The fewest bytes a record of type T occupies, counted once from its description.
template <class T>
size_t MinBytes() {
  static const size_t bytes = SizeOf([](CSync& s) {
    T record{};
    Sync(s, record);
  });
  return bytes;
}

// A list: its count, then each item through `syncItem(s, item)`, each taking at least `itemBytes`. `count`,
// when given, is written instead of the list's size (gamepack writes damaged counts for tests).
template <class T, class SyncItem>
void SyncList(CSync& s, std::vector<T>& items, SyncItem syncItem, size_t itemBytes, int32_t limit = INT32_MAX,
              std::optional<int32_t> count = std::nullopt) {
  int32_t n = count.value_or(static_cast<int32_t>(items.size()));
  SyncCount(s, n, itemBytes, limit);
  if (s.Sizing()) return;
  if (s.Loading()) items.resize(static_cast<size_t>(n));
  for (T& item : items) syncItem(s, item);
}

// The same for items that have their own Sync.
template <class T>
void SyncList(CSync& s, std::vector<T>& items, int32_t limit = INT32_MAX,
              std::optional<int32_t> count = std::nullopt) {
  SyncList(s, items, [](CSync& s, T& item) { Sync(s, item); }, MinBytes<T>(), limit, count);
}

// Loads a list of records (count, then each) into `items`; false when the data is not one.
template <class T>
bool LoadList(CStream& stream, std::vector<T>& items) {
  CSync s = CSync::Loader(stream);
  SyncList(s, items);
  return !s.Failed();
}

// Writes a list of records. Saving only reads the items, so the list is not changed.
template <class T>
void SaveList(CStream& stream, const std::vector<T>& items) {
  CSync s = CSync::Saver(stream);
  SyncList(s, const_cast<std::vector<T>&>(items));
}

// Loads a record from `stream`; false when the data is not one (a read past the end still throws).
template <class T>
bool LoadRecord(CStream& stream, T& record) {
  CSync s = CSync::Loader(stream);
  Sync(s, record);
  return !s.Failed();
}

// Writes a record. Saving only reads the fields it is given, so the record is not changed.
template <class T>
void SaveRecord(CStream& stream, const T& record) {
  CSync s = CSync::Saver(stream);
  Sync(s, const_cast<T&>(record));
}
