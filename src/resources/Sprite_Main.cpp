#include "resources/Sprite_Main.h"

CResourceList<CSprite>& Sprites() {
  static CResourceList<CSprite> list("sprite");
  return list;
}

bool ReadSpriteSection(CStream& stream) {
  return Sprites().ReadSlots(stream, [](CStream& s, CSprite& sprite) { return sprite.ReadSprite(s); });
}
