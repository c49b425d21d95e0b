/*
 * Keeps the path list in a CRunnerState and reads, duplicates and assigns paths by slot index.
 */
#include "resources/Path_Main.h"

#include <memory>

#include "base/Support_Reset.h"

CResourceList<CPath>& Paths() {
  static CRunnerState<CResourceList<CPath>> list("path");
  return *list;
}

bool ReadPathSection(CStream& stream) {
  return Paths().ReadSlots(stream, [](CStream& s, CPath& path) { return path.ReadPath(s); });
}

int32_t DuplicatePath(int32_t index) {
  const CPath* source = GetPath(index);
  if (source == nullptr) return -1;
  // The source pointer survives the new slot, because growing the list's vector moves only the
  // unique_ptrs, never the paths.
  const int32_t duplicate = NewPathSlot();
  GetPath(duplicate)->Assign(*source);
  return duplicate;
}

bool AssignPath(int32_t destination, int32_t source) {
  const CPath* from = GetPath(source);
  if (from == nullptr || destination < 0 || destination >= Paths().Count()) return false;
  // A slot emptied by DeletePath had its name cleared, and Replace keeps that empty name.
  if (!PathExists(destination)) Paths().Replace(destination, std::make_unique<CPath>());
  if (destination != source) GetPath(destination)->Assign(*from);
  return true;
}
