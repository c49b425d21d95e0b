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
// Frees the sprite with its textures and empties the slot; false unless it exists.
bool DeleteSprite(int32_t index);
// A new slot holding the sprite loaded from the picture file (CSprite::LoadFromFile); -1, and no slot, when
// loading fails.
int32_t AddSpriteFromFile(const std::string& path, const RSpriteLoad& load);
// Loads the file into a new sprite that takes the slot's place only when loading succeeds, so that a failed
// replace leaves the old sprite as it was. False for an index outside the list or a failed load.
bool ReplaceSpriteFromFile(int32_t index, const std::string& path, const RSpriteLoad& load);
// A new slot holding a copy of the sprite; -1 unless it exists.
int32_t DuplicateSprite(int32_t index);
// The destination becomes a copy of the source (an empty slot first receives a sprite); a sprite assigned
// to itself stays as it is. False when the source does not exist or the destination is outside the list.
bool AssignSprite(int32_t destination, int32_t source);
