#include "sound/Sound_Class.h"

#include "startup/Support_Reset.h"
#include "startup/Support_Stream.h"

namespace {
constexpr int32_t kSoundVersion = 600;
}

bool CSound::ReadSound(CStream& stream) {
  if (stream.ReadInteger() != kSoundVersion) return false;
  kind_ = stream.ReadInteger();
  fileType_ = stream.ReadString();
  fileName_ = stream.ReadString();
  hasData_ = stream.ReadBoolean();
  if (hasData_) data_ = stream.ReadCompressedBlock()->TakeBytes();
  effects_ = stream.ReadInteger();
  volume_ = stream.ReadReal();
  pan_ = stream.ReadReal();
  preload_ = stream.ReadBoolean();
  return true;
}

CResourceList<CSound>& Sounds() {
  static CRunnerState<CResourceList<CSound>> list("sound");
  return *list;
}

bool ReadSoundSection(CStream& stream) {
  return Sounds().ReadSlots(stream, [](CStream& s, CSound& sound) { return sound.ReadSound(s); });
}
