/*
 * Keeps the list of backgrounds and the operations that fill, replace, copy and delete its slots.
 * A background that is dropped or overwritten has its texture freed first, through FreeTexture or
 * the texture table. New backgrounds arrive with their textures already made by LoadFromFile or
 * Assign.
 */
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
    // The old texture is freed first, so preparing again does not leave the previous one held.
    TexturesForResources().Free(background->Texture());
    int32_t texture = -1;
    // The texture is made before `&& ok` is tested, so one failure does not skip the rest. For
    // example, a failure at index 2 still lets index 3 get its texture, and the result stays
    // false.
    ok = MakeImageTexture(texture, background->Image(), background->Preload()) && ok;
    background->SetTexture(texture);
  }
  return ok;
}

namespace {

bool InList(int32_t index) { return index >= 0 && index < Backgrounds().Count(); }

void PutBackground(int32_t index, std::unique_ptr<CBackground> background) {
  if (CBackground* old = GetBackground(index)) old->FreeTexture();
  Backgrounds().Replace(index, std::move(background));
}

}  // namespace

bool DeleteBackground(int32_t index) {
  if (CBackground* background = GetBackground(index)) background->FreeTexture();
  return Backgrounds().Delete(index);
}

int32_t AppendBackground(std::unique_ptr<CBackground> background) {
  const int32_t index = NewBackgroundSlot();
  PutBackground(index, std::move(background));
  return index;
}

int32_t AddBackgroundFromFile(const std::string& path, bool alphaMode, bool transparent, bool smooth, bool preload) {
  auto background = std::make_unique<CBackground>();
  if (!background->LoadFromFile(path, alphaMode, transparent, smooth, preload)) return -1;
  return AppendBackground(std::move(background));
}

bool ReplaceBackgroundFromFile(int32_t index, const std::string& path, bool alphaMode, bool transparent, bool smooth,
                               bool preload) {
  // The index is checked before the file is loaded. The new background is built apart, so a failed
  // load leaves the slot's background as it was.
  if (!InList(index)) return false;
  auto background = std::make_unique<CBackground>();
  if (!background->LoadFromFile(path, alphaMode, transparent, smooth, preload)) return false;
  PutBackground(index, std::move(background));
  return true;
}

int32_t DuplicateBackground(int32_t index) {
  const CBackground* source = GetBackground(index);
  if (source == nullptr) return -1;
  auto copy = std::make_unique<CBackground>();
  copy->Assign(*source);
  return AppendBackground(std::move(copy));
}

bool AssignBackground(int32_t destination, int32_t source) {
  const CBackground* from = GetBackground(source);
  if (from == nullptr || !InList(destination)) return false;
  // This is checked after the source lookup, so assigning a missing background to itself still
  // fails.
  if (destination == source) return true;
  // An empty destination slot gets a default background, which holds no texture, so Assign has
  // something to copy into.
  if (!BackgroundExists(destination)) Backgrounds().Replace(destination, std::make_unique<CBackground>());
  GetBackground(destination)->Assign(*from);
  return true;
}
