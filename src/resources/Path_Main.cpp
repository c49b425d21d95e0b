#include "resources/Path_Main.h"

CResourceList<CPath>& Paths() {
  static CResourceList<CPath> list("path");
  return list;
}

bool ReadPathSection(CStream& stream) {
  return Paths().ReadSlots(stream, [](CStream& s, CPath& path) { return path.ReadPath(s); });
}
