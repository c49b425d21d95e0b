// The background list: every background of the game by index, read from the backgrounds section or made at
// run time.
#pragma once

#include <cstdint>
#include <memory>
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
// Frees the background with its texture and empties the slot; false unless it exists.
bool DeleteBackground(int32_t index);
// A new slot holding the background loaded from the picture file; -1, and no slot, when loading fails.
int32_t AddBackgroundFromFile(const std::string& path, bool alphaMode, bool transparent, bool smooth, bool preload);
// Loads the file into a new background that takes the slot's place only when loading succeeds. False for an
// index outside the list or a failed load.
bool ReplaceBackgroundFromFile(int32_t index, const std::string& path, bool alphaMode, bool transparent, bool smooth,
                               bool preload);
// A new slot holding a copy of the background; -1 unless it exists.
int32_t DuplicateBackground(int32_t index);
// The destination becomes a copy of the source (an empty slot first receives a background); one assigned to
// itself stays as it is. False when the source does not exist or the destination is outside the list.
bool AssignBackground(int32_t destination, int32_t source);
// A new slot holding the background (its texture made); returns the index.
int32_t AppendBackground(std::unique_ptr<CBackground> background);
