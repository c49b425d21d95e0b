/*
 * Holds the sprite list and the operations that fill, copy and empty its slots. Each path here
 * that drops or replaces a sprite frees its textures in the texture table first. Each path that
 * loads from a file builds the new sprite completely before it takes a slot, so a failed load
 * leaves the list unchanged.
 */
#include "resources/Sprite_Main.h"

#include <memory>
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

namespace {

bool InList(int32_t index) { return index >= 0 && index < Sprites().Count(); }

// Puts the sprite into a slot of the list, freeing the old one's textures.
void PutSprite(int32_t index, std::unique_ptr<CSprite> sprite) {
  // The textures are freed while the old sprite is still reachable through the list, before
  // Replace puts the new one in its slot.
  if (CSprite* old = GetSprite(index)) old->FreeTextures();
  Sprites().Replace(index, std::move(sprite));
}

}  // namespace

bool DeleteSprite(int32_t index) {
  if (CSprite* sprite = GetSprite(index)) sprite->FreeTextures();
  return Sprites().Delete(index);
}

int32_t AddSpriteFromFile(const std::string& path, const RSpriteLoad& load) {
  auto sprite = std::make_unique<CSprite>();
  if (!sprite->LoadFromFile(path, load)) return -1;
  // The slot is taken only after a successful load, so a failure adds no slot.
  const int32_t index = NewSpriteSlot();
  PutSprite(index, std::move(sprite));
  return index;
}

bool ReplaceSpriteFromFile(int32_t index, const std::string& path, const RSpriteLoad& load) {
  if (!InList(index)) return false;
  auto sprite = std::make_unique<CSprite>();
  if (!sprite->LoadFromFile(path, load)) return false;
  PutSprite(index, std::move(sprite));
  return true;
}

int32_t DuplicateSprite(int32_t index) {
  const CSprite* source = GetSprite(index);
  if (source == nullptr) return -1;
  auto copy = std::make_unique<CSprite>();
  // Assign gives the copy textures of its own, rather than sharing the source's texture entries.
  copy->Assign(*source);
  const int32_t duplicate = NewSpriteSlot();
  PutSprite(duplicate, std::move(copy));
  return duplicate;
}

bool AssignSprite(int32_t destination, int32_t source) {
  const CSprite* from = GetSprite(source);
  if (from == nullptr || !InList(destination)) return false;
  if (destination == source) return true;
  // An empty slot first receives a default sprite, so Assign has an object to copy into.
  if (!SpriteExists(destination)) Sprites().Replace(destination, std::make_unique<CSprite>());
  GetSprite(destination)->Assign(*from);
  return true;
}
