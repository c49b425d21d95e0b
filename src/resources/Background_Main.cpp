#include "resources/Background_Main.h"

#include "resources/Resource_Textures.h"

#include "base/Support_Reset.h"

CResourceList<CBackground>& Backgrounds() {
  static CRunnerState<CResourceList<CBackground>> list("background");
  return *list;
}

bool ReadBackgroundSection(CStream& stream) {
  return Backgrounds().ReadSlots(
      stream, [](CStream& s, CBackground& background) { return background.ReadBackground(s); });
}

bool PrepareBackgroundTextures() {
  bool ok = true;
  for (int32_t i = 0; i < Backgrounds().Count(); ++i) {
    CBackground* background = GetBackground(i);
    if (background == nullptr) continue;
    TexturesForResources().Free(background->Texture());
    int32_t texture = -1;
    ok = MakeImageTexture(texture, background->Image(), background->Preload()) && ok;
    background->SetTexture(texture);
  }
  return ok;
}
