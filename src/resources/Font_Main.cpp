#include "resources/Font_Main.h"

CResourceList<CFont>& Fonts() {
  static CResourceList<CFont> list("font");
  return list;
}

bool ReadFontSection(CStream& stream) {
  return Fonts().ReadSlots(stream, [](CStream& s, CFont& font) { return font.ReadFont(s); });
}
