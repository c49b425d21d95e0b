#include "resources/Background_Main.h"

#include "base/Support_Reset.h"

CResourceList<CBackground>& Backgrounds() {
  static CRunnerState<CResourceList<CBackground>> list("background");
  return *list;
}

bool ReadBackgroundSection(CStream& stream) {
  return Backgrounds().ReadSlots(
      stream, [](CStream& s, CBackground& background) { return background.ReadBackground(s); });
}
