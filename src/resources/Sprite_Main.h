// The sprite list: every sprite of the game by index, read from the sprites section or made at run time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/Resource_List.h"
#include "resources/Sprite_Class.h"

CResourceList<CSprite>& Sprites();

// Textures: graphics preparation makes them for every existing sprite in index order (PrepareSpriteTextures,
// with the texture table); until then every texture index of a sprite is -1.

// Reads the sprites section's list of slots, from its count on (the section version is checked by the
// caller). False when a record is damaged; the list is then empty.
bool ReadSpriteSection(CStream& stream);

inline bool SpriteExists(int32_t index) { return Sprites().Exists(index); }
inline CSprite* GetSprite(int32_t index) { return Sprites().Get(index); }
inline std::string SpriteName(int32_t index) { return Sprites().Name(index); }
inline int32_t FindSprite(std::string_view name) { return Sprites().Find(name); }
inline int32_t NewSpriteSlot() { return Sprites().NewSlot(); }
inline bool DeleteSprite(int32_t index) { return Sprites().Delete(index); }
