#include "resources/Font_Main.h"

#include "startup/Support_Reset.h"

CResourceList<CFont>& Fonts() {
  static CRunnerState<CResourceList<CFont>> list("font");
  return *list;
}

bool ReadFontSection(CStream& stream) {
  return Fonts().ReadSlots(stream, [](CStream& s, CFont& font) { return font.ReadFont(s); });
}
