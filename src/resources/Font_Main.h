// The font list: every font of the game by index, read from the fonts section or made at run time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/Font_Class.h"
#include "resources/Resource_List.h"

CResourceList<CFont>& Fonts();

// Textures: graphics preparation makes them for every existing font in index order (PrepareFontTextures, with
// the texture table); until then every texture index of a font is -1.

// Reads the fonts section's list of slots, from its count on (the section version is checked by the caller).
// False when a record is damaged; the list is then empty.
bool ReadFontSection(CStream& stream);

inline bool FontExists(int32_t index) { return Fonts().Exists(index); }
inline CFont* GetFont(int32_t index) { return Fonts().Get(index); }
inline std::string FontName(int32_t index) { return Fonts().Name(index); }
inline int32_t FindFont(std::string_view name) { return Fonts().Find(name); }
inline bool DeleteFont(int32_t index) { return Fonts().Delete(index); }
