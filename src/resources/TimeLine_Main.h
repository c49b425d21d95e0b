// The time line list: every time line of the game by index, read from the time lines section or made at
// run time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/Resource_List.h"
#include "resources/TimeLine_Class.h"

CResourceList<CTimeLine>& TimeLines();

// Reads the time lines section's list of slots, from its count on. False when a record is damaged; the list
// is then empty.
bool ReadTimeLineSection(CStream& stream);

inline bool TimeLineExists(int32_t index) { return TimeLines().Exists(index); }
inline CTimeLine* GetTimeLine(int32_t index) { return TimeLines().Get(index); }
inline std::string TimeLineName(int32_t index) { return TimeLines().Name(index); }
inline int32_t FindTimeLine(std::string_view name) { return TimeLines().Find(name); }
inline int32_t NewTimeLineSlot() { return TimeLines().NewSlot(); }
// Empties the slot. The moments' action lists are emptied and the time line retired (Retire), since a moment
// may be running: it ends after the action that runs. False unless it exists.
bool DeleteTimeLine(int32_t index);
// Compiles the actions of every moment of every time line in index order, with the event context naming the
// time line and the moment's step; the first failure, already shown, stops the pass.
bool CompileTimeLines();
