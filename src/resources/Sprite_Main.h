// The sprite list: every sprite of the game by index, read from the sprites section or made at run time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/Resource_List.h"
#include "resources/Sprite_Class.h"

CResourceList<CSprite>& Sprites();

// Makes the textures of every existing sprite's frames in index order, through the texture table
// (resources/Resource_Textures.h), freeing those made before; until then every texture index of a sprite is
// -1. False when a texture could not be made.
bool PrepareSpriteTextures();

// Reads the sprites section's list of slots, from its count on (the section version is checked by the
// caller). False when a record is damaged; the list is then empty.
bool ReadSpriteSection(CStream& stream);

inline bool SpriteExists(int32_t index) { return Sprites().Exists(index); }
inline CSprite* GetSprite(int32_t index) { return Sprites().Get(index); }
inline std::string SpriteName(int32_t index) { return Sprites().Name(index); }
inline int32_t FindSprite(std::string_view name) { return Sprites().Find(name); }
inline int32_t NewSpriteSlot() { return Sprites().NewSlot(); }
inline bool DeleteSprite(int32_t index) { return Sprites().Delete(index); }
