// The background list: every background of the game by index, read from the backgrounds section or made at
// run time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/Background_Class.h"
#include "resources/Resource_List.h"

CResourceList<CBackground>& Backgrounds();

// Makes the texture of every existing background in index order, through the texture table
// (resources/Resource_Textures.h), freeing those made before; until then every texture index of a background
// is -1. False when a texture could not be made.
bool PrepareBackgroundTextures();

// Reads the backgrounds section's list of slots, from its count on (the section version is checked by the
// caller). False when a record is damaged; the list is then empty.
bool ReadBackgroundSection(CStream& stream);

inline bool BackgroundExists(int32_t index) { return Backgrounds().Exists(index); }
inline CBackground* GetBackground(int32_t index) { return Backgrounds().Get(index); }
inline std::string BackgroundName(int32_t index) { return Backgrounds().Name(index); }
inline int32_t FindBackground(std::string_view name) { return Backgrounds().Find(name); }
inline int32_t NewBackgroundSlot() { return Backgrounds().NewSlot(); }
inline bool DeleteBackground(int32_t index) { return Backgrounds().Delete(index); }
