// The path list: every path of the game by index, read from the paths section or made at run time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/Path_Class.h"
#include "resources/Resource_List.h"

CResourceList<CPath>& Paths();

// Reads the paths section's list of slots, from its count on (the section version is checked by the caller).
// False when a record is damaged; the list is then empty.
bool ReadPathSection(CStream& stream);

inline bool PathExists(int32_t index) { return Paths().Exists(index); }
inline CPath* GetPath(int32_t index) { return Paths().Get(index); }
inline std::string PathName(int32_t index) { return Paths().Name(index); }
inline int32_t FindPath(std::string_view name) { return Paths().Find(name); }
inline int32_t NewPathSlot() { return Paths().NewSlot(); }
inline bool DeletePath(int32_t index) { return Paths().Delete(index); }
// A new slot holding a copy of the path; -1 unless it exists.
int32_t DuplicatePath(int32_t index);
// The destination becomes a copy of the source (an empty slot first receives a path). False when the source
// does not exist or the destination is outside the list.
bool AssignPath(int32_t destination, int32_t source);
