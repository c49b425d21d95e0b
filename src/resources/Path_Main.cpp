#include "resources/Path_Main.h"

#include "base/Support_Reset.h"

CResourceList<CPath>& Paths() {
  static CRunnerState<CResourceList<CPath>> list("path");
  return *list;
}

bool ReadPathSection(CStream& stream) {
  return Paths().ReadSlots(stream, [](CStream& s, CPath& path) { return path.ReadPath(s); });
}
