#include "resources/Background_Class.h"

#include "base/Support_Sync.h"

void Sync(CSync& s, RBackgroundRecord& record) {
  SyncVersion(s, record.version, kBackgroundVersion);
  Sync(s, record.width);
  Sync(s, record.height);
  Sync(s, record.transparent);
  Sync(s, record.smooth);
  Sync(s, record.preload);
  s.Check(record.width >= 0 && record.height >= 0);
  Sync(s, record.image);
}

bool CBackground::ReadBackground(CStream& stream) {
  Clear();
  RBackgroundRecord record;
  if (!LoadRecord(stream, record)) return false;
  width_ = record.width;
  height_ = record.height;
  transparent_ = record.transparent;
  smooth_ = record.smooth;
  preload_ = record.preload;
  if (!record.image || !record.image->Exists()) return true;
  // Tiles and layers take their rectangles from the stored size, so it must be the image's.
  if (record.image->Width() != width_ || record.image->Height() != height_) return false;
  image_ = std::make_unique<CBitmap32>(std::move(*record.image));
  return true;
}
