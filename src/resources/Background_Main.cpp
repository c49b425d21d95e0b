#include "resources/Background_Main.h"

CResourceList<CBackground>& Backgrounds() {
  static CResourceList<CBackground> list("background");
  return list;
}

bool ReadBackgroundSection(CStream& stream) {
  return Backgrounds().ReadSlots(
      stream, [](CStream& s, CBackground& background) { return background.ReadBackground(s); });
}
