/*
 * Each overload moves one field in the direction the CSync's mode sets: loading reads from the
 * stream into the reference, saving writes the reference to the stream, and sizing adds the
 * field's least byte count to the record's minimum. Every overload first checks Active(), so once
 * a sync has failed the later fields are neither read, written nor counted. The optional forms
 * sync a Boolean "present" first and touch the payload only when it is set, and the version and
 * count forms fail a load that the remaining data cannot back.
 */
#include "base/Support_Sync.h"


namespace {

// The bytes a String, a count or a version takes at the least: its Integer.
constexpr size_t kIntegerBytes = 4;
// A Real is the only field counted at 8 bytes; Booleans, Strings, compressed blocks and counts are
// all counted as one Integer.
constexpr size_t kRealBytes = 8;

}  // namespace

void Sync(CSync& s, int32_t& v) {
  if (!s.Active()) return;
  switch (s.Mode()) {
    case SyncMode::kLoad: v = s.Stream().ReadInteger(); break;
    case SyncMode::kSave: s.Stream().WriteInteger(v); break;
    case SyncMode::kSize: s.Count(kIntegerBytes); break;
  }
}

void Sync(CSync& s, double& v) {
  if (!s.Active()) return;
  switch (s.Mode()) {
    case SyncMode::kLoad: v = s.Stream().ReadReal(); break;
    case SyncMode::kSave: s.Stream().WriteReal(v); break;
    case SyncMode::kSize: s.Count(kRealBytes); break;
  }
}

void Sync(CSync& s, bool& v) {
  if (!s.Active()) return;
  switch (s.Mode()) {
    case SyncMode::kLoad: v = s.Stream().ReadBoolean(); break;
    case SyncMode::kSave: s.Stream().WriteBoolean(v); break;
    case SyncMode::kSize: s.Count(kIntegerBytes); break;
  }
}

void Sync(CSync& s, std::string& v) {
  if (!s.Active()) return;
  switch (s.Mode()) {
    case SyncMode::kLoad: v = s.Stream().ReadString(); break;
    case SyncMode::kSave: s.Stream().WriteString(v); break;
    // Sizing counts a String as empty, so only its Integer length is counted.
    case SyncMode::kSize: s.Count(kIntegerBytes); break;
  }
}

void SyncCompressed(CSync& s, std::vector<uint8_t>& bytes) {
  if (!s.Active()) return;
  switch (s.Mode()) {
    case SyncMode::kLoad: bytes = s.Stream().ReadCompressedBlock()->TakeBytes(); break;
    case SyncMode::kSave: s.Stream().WriteCompressedBlock(bytes); break;
    // Sizing counts only one Integer for a compressed block, as though it held nothing.
    case SyncMode::kSize: s.Count(kIntegerBytes); break;
  }
}

void SyncCompressed(CSync& s, std::string& text) {
  // The text goes through the byte overload as a copy, so saving writes its bytes and loading
  // fills the copy.
  std::vector<uint8_t> bytes(text.begin(), text.end());
  SyncCompressed(s, bytes);
  // When the sync had already failed, `bytes` still holds the old text, so `text` is left as it
  // was.
  if (s.Loading() && s.Active()) text.assign(bytes.begin(), bytes.end());
}

void SyncCompressed(CSync& s, std::optional<std::vector<uint8_t>>& bytes) {
  bool present = bytes.has_value();
  Sync(s, present);
  // The Boolean above has already been counted when sizing, and an absent payload is the fewest
  // bytes, so nothing more is counted.
  if (!s.Active() || s.Sizing()) return;
  if (s.Saving()) {
    if (present) s.Stream().WriteCompressedBlock(*bytes);
  } else if (present) {
    bytes = s.Stream().ReadCompressedBlock()->TakeBytes();
  } else {
    // A load whose "present" is false clears any value the optional held before.
    bytes.reset();
  }
}

void Sync(CSync& s, CBitmap32& image) {
  if (!s.Active()) return;
  switch (s.Mode()) {
    case SyncMode::kLoad:
      if (auto read = ReadImageRecord(s.Stream())) {
        image = std::move(*read);
      } else {
        // An image record that cannot be read fails the sync instead of throwing, so the caller
        // sees it through Failed().
        s.Fail();
      }
      break;
    case SyncMode::kSave: image.WriteTo(s.Stream()); break;
    case SyncMode::kSize: s.Count(2 * kIntegerBytes); break;  // version and "present"
  }
}

void Sync(CSync& s, std::optional<CBitmap32>& image) {
  bool present = image.has_value();
  Sync(s, present);
  if (!s.Active() || s.Sizing()) return;
  if (s.Loading()) {
    // An absent image resets the optional; a present one gets a default image built first so the
    // record below has something to load into.
    if (!present) return image.reset();
    image.emplace();
  }
  if (present) Sync(s, *image);
}

void SyncVersion(CSync& s, int32_t& version, int32_t expected) {
  Sync(s, version);
  // Only a load checks the version; saving writes whatever the record holds.
  if (s.Loading() && version != expected) s.Fail();
}

void SyncVersion(CSync& s, int32_t expected) {
  int32_t version = expected;
  SyncVersion(s, version, expected);
}

void SyncCount(CSync& s, int32_t& count, size_t itemBytes, int32_t limit) {
  Sync(s, count);
  // Sizing sets the count to 0 so that a list synced after it counts no items.
  if (s.Sizing()) count = 0;
  if (!s.Loading()) return;
  // An `itemBytes` of 0 skips CountFits, which divides by it, and checks only the sign here.
  const bool fits = itemBytes == 0 ? count >= 0 : CountFits(s.Stream(), count, itemBytes);
  if (s.Active() && count <= limit && fits) return;
  // A failed count reads as 0 so that nothing is allocated for it.
  count = 0;
  s.Fail();
}
