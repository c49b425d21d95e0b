// The object list: every object of the game by index, read from the objects section or made at run time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/Object_Class.h"
#include "resources/Resource_List.h"

CResourceList<CObject>& Objects();

// Reads the objects section's list of slots, from its count on (the section version is checked by the
// caller). False when a record is damaged or a parent chain loops back on itself; the list is then empty.
bool ReadObjectSection(CStream& stream);

inline bool ObjectExists(int32_t index) { return Objects().Exists(index); }
inline CObject* GetObject(int32_t index) { return Objects().Get(index); }
inline std::string ObjectName(int32_t index) { return Objects().Name(index); }
inline int32_t FindObject(std::string_view name) { return Objects().Find(name); }
inline int32_t ObjectCount() { return Objects().Count(); }
inline int32_t NewObjectSlot() { return Objects().NewSlot(); }
// Empties the slot. The object's action lists are emptied and the object retired (Retire), since its actions
// may be running: a running list of it ends after the action that runs. False unless it exists.
bool DeleteObject(int32_t index);
// The parent of an existing object, or -1 when the object does not exist or has no parent.
int32_t ObjectParent(int32_t index);
// Compiles the actions of every object in index order, with the event context naming the object, event and
// action being compiled; the first failure, already shown, stops the pass.
bool CompileObjects();
