#include "resources/Sprite_Main.h"

#include <vector>

#include "resources/Resource_Textures.h"

#include "base/Support_Reset.h"

CResourceList<CSprite>& Sprites() {
  static CRunnerState<CResourceList<CSprite>> list("sprite");
  return *list;
}

bool ReadSpriteSection(CStream& stream) {
  return Sprites().ReadSlots(stream, [](CStream& s, CSprite& sprite) { return sprite.ReadSprite(s); });
}

bool PrepareSpriteTextures() {
  bool ok = true;
  for (int32_t i = 0; i < Sprites().Count(); ++i) {
    CSprite* sprite = GetSprite(i);
    if (sprite == nullptr) continue;
    // The frame count may have changed since the old textures were made.
    for (const int32_t old : sprite->Textures()) TexturesForResources().Free(old);
    std::vector<int32_t> textures(sprite->Images().size(), -1);
    for (size_t f = 0; f < textures.size(); ++f)
      ok = MakeImageTexture(textures[f], &sprite->Images()[f], sprite->Preload()) && ok;
    sprite->SetTextures(std::move(textures));
  }
  return ok;
}
