#include "startup/DataNew_Class.h"

#include "startup/Support_Stream.h"

namespace {
constexpr int32_t kDataFileVersion = 620;
}

bool CDataFile::Read(CStream& stream) {
  if (stream.ReadInteger() != kDataFileVersion) return false;
  fileName = stream.ReadString();
  sourcePath = stream.ReadString();
  hasData = stream.ReadBoolean();
  size = stream.ReadInteger();
  stored = stream.ReadBoolean();
  data.clear();
  if (hasData && stored) data = stream.ReadCompressedBlock()->TakeBytes();
  exportMode = stream.ReadInteger();
  exportFolder = stream.ReadString();
  overwrite = stream.ReadBoolean();
  freeAfterExport = stream.ReadBoolean();
  removeAtEnd = stream.ReadBoolean();
  return true;
}
