#include "resources/Sprite_Main.h"

#include "base/Support_Reset.h"

CResourceList<CSprite>& Sprites() {
  static CRunnerState<CResourceList<CSprite>> list("sprite");
  return *list;
}

bool ReadSpriteSection(CStream& stream) {
  return Sprites().ReadSlots(stream, [](CStream& s, CSprite& sprite) { return sprite.ReadSprite(s); });
}
