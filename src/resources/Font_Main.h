// The font list: every font of the game by index, read from the fonts section or made at run time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/Font_Class.h"
#include "resources/Resource_List.h"

CResourceList<CFont>& Fonts();

// Makes the texture of every existing font in index order (MakeFontTexture); until then every texture index
// of a font is -1. False when a texture could not be made.
bool PrepareFontTextures();
// Frees the font's texture and, for a font with an atlas (not one made from a sprite), makes the white
// texture with the atlas as alpha, through the texture table (resources/Resource_Textures.h); false when that
// texture could not be made.
bool MakeFontTexture(CFont& font);

// Reads the fonts section's list of slots, from its count on (the section version is checked by the caller).
// False when a record is damaged; the list is then empty.
bool ReadFontSection(CStream& stream);

inline bool FontExists(int32_t index) { return Fonts().Exists(index); }
inline CFont* GetFont(int32_t index) { return Fonts().Get(index); }
inline std::string FontName(int32_t index) { return Fonts().Name(index); }
inline int32_t FindFont(std::string_view name) { return Fonts().Find(name); }
// Frees the font with its texture and empties the slot; false unless the font exists.
bool DeleteFont(int32_t index);

// Appends a slot named "__newfont" + index with a font of a system font (CFont::BuildFromSystemFont) and its
// texture; returns the index.
int32_t AddFont(std::string_view name, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
// Appends a slot with a font made from a sprite (CFont::BuildFromSprite); returns the index.
int32_t AddSpriteFont(int32_t sprite, int32_t first, bool proportional, int32_t separation);
// Puts a newly built font into a slot of the list, freeing the old one and its texture; the name stays.
// False for an index outside the list.
bool ReplaceFont(int32_t index, std::string_view name, int32_t size, bool bold, bool italic, int32_t first,
                 int32_t last);
bool ReplaceSpriteFont(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
