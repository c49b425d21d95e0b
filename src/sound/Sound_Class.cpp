/*
 * Moves sound records between the game data and CSound, and holds the shared sound list. Sections
 * are read into its slots one record at a time.
 */
#include "sound/Sound_Class.h"

#include "base/Support_Reset.h"
#include "base/Support_Sync.h"

void Sync(CSync& s, RSoundRecord& record) {
  // Fields go in stream order, so reordering these calls changes the layout.
  SyncVersion(s, record.version, kSoundVersion);
  Sync(s, record.kind);
  Sync(s, record.fileType);
  Sync(s, record.fileName);
  SyncCompressed(s, record.data);
  Sync(s, record.effects);
  Sync(s, record.volume);
  Sync(s, record.pan);
  Sync(s, record.preload);
}

bool CSound::ReadSound(CStream& stream) { return LoadRecord(stream, record_); }

CResourceList<CSound>& Sounds() {
  // Created on first use and shared by every caller.
  static CRunnerState<CResourceList<CSound>> list("sound");
  return *list;
}

bool ReadSoundSection(CStream& stream) {
  return Sounds().ReadSlots(stream, [](CStream& s, CSound& sound) { return sound.ReadSound(s); });
}
