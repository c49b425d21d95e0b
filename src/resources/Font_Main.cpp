/*
 * Keeps the game's font list and the textures made from font atlases. Fonts are read slot by slot
 * from the fonts section, or built while the game runs from an installed face or a sprite and put
 * into a new or an existing slot. Every path that drops a font from a slot first frees its texture
 * through the texture table. Textures come only from MakeFontTexture: for the whole list when
 * graphics are prepared, or at once for a font built from a system face.
 */
#include "resources/Font_Main.h"

#include <memory>

#include "resources/Resource_Textures.h"
#include "base/Support_Reset.h"

CResourceList<CFont>& Fonts() {
  static CRunnerState<CResourceList<CFont>> list("font");
  return *list;
}

bool ReadFontSection(CStream& stream) {
  // Each slot's font is filled by CFont::ReadFont; a false from it makes the whole section read
  // fail.
  return Fonts().ReadSlots(stream, [](CStream& s, CFont& font) { return font.ReadFont(s); });
}

namespace {

std::unique_ptr<CFont> SystemFont(std::string_view name, int32_t size, bool bold, bool italic, int32_t first,
                                  int32_t last) {
  auto font = std::make_unique<CFont>();
  font->BuildFromSystemFont(name, size, bold, italic, first, last);
  // The texture is made here at once, so this font does not wait for PrepareFontTextures;
  // SpriteFont makes none, since MakeFontTexture would leave a sprite font at -1 anyway.
  MakeFontTexture(*font);
  return font;
}

std::unique_ptr<CFont> SpriteFont(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  auto font = std::make_unique<CFont>();
  font->BuildFromSprite(sprite, first, proportional, separation);
  return font;
}

void FreeTextureOf(int32_t index) {
  // An empty slot gives nullptr, so there is nothing to free.
  if (const CFont* font = GetFont(index)) TexturesForResources().Free(font->Texture());
}

bool InList(int32_t index) { return index >= 0 && index < Fonts().Count(); }

// The slot lies in the list.
bool PutFont(int32_t index, std::unique_ptr<CFont> font) {
  // The old texture is freed while the old font can still be read; Replace then drops that font.
  FreeTextureOf(index);
  return Fonts().Replace(index, std::move(font));
}

}  // namespace

bool PrepareFontTextures() {
  bool ok = true;
  for (int32_t i = 0; i < Fonts().Count(); ++i)
    if (CFont* font = GetFont(i)) ok = MakeFontTexture(*font) && ok;
  return ok;
}

bool MakeFontTexture(CFont& font) {
  // Freeing and resetting first means a font without an atlas ends at -1 instead of keeping a
  // stale texture.
  TexturesForResources().Free(font.Texture());
  font.SetTexture(-1);
  // Sprite fonts and empty atlases succeed with no texture. For example, BuildFromSystemFont with
  // no installed face leaves a 0 x 0 atlas, so the result is true and the texture stays -1.
  if (font.Sprite() >= 0 || font.AtlasWidth() < 1 || font.AtlasHeight() < 1) return true;
  font.SetTexture(TexturesForResources().FromAlphaMap(font.AtlasWidth(), font.AtlasHeight(), font.Atlas()));
  // False only when the texture table gave a negative index.
  return font.Texture() >= 0;
}

bool DeleteFont(int32_t index) {
  // For an index with no font, GetFont gives nullptr and no texture is freed; Delete then decides
  // the result.
  FreeTextureOf(index);
  return Fonts().Delete(index);
}

int32_t AddFont(std::string_view name, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
  // The new slot is empty, so unlike PutFont there is no old texture to free before Replace.
  const int32_t index = Fonts().NewSlot();
  Fonts().Replace(index, SystemFont(name, size, bold, italic, first, last));
  return index;
}

int32_t AddSpriteFont(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  const int32_t index = Fonts().NewSlot();
  Fonts().Replace(index, SpriteFont(sprite, first, proportional, separation));
  return index;
}

bool ReplaceFont(int32_t index, std::string_view name, int32_t size, bool bold, bool italic, int32_t first,
                 int32_t last) {
  // InList checks only the range, so an empty slot inside the list can be filled as well.
  if (!InList(index)) return false;
  return PutFont(index, SystemFont(name, size, bold, italic, first, last));
}

bool ReplaceSpriteFont(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  if (!InList(index)) return false;
  return PutFont(index, SpriteFont(sprite, first, proportional, separation));
}
