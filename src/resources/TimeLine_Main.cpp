/*
 * Holds the time line list and the passes over it: reading the section, compiling every moment's
 * actions, and deleting a time line so that a running moment can finish.
 */
#include "resources/TimeLine_Main.h"

#include "script/Event_Name.h"
#include "base/Support_Reset.h"

CResourceList<CTimeLine>& TimeLines() {
  static CRunnerState<CResourceList<CTimeLine>> list("timeline");
  return *list;
}

bool ReadTimeLineSection(CStream& stream) {
  return TimeLines().ReadSlots(stream, [](CStream& s, CTimeLine& timeLine) { return timeLine.ReadTimeLine(s); });
}

bool CompileTimeLines() {
  REventContext& context = CurrentEventContext();
  for (int32_t i = 0; i < TimeLines().Count(); ++i) {
    const CTimeLine* line = GetTimeLine(i);
    if (line == nullptr) continue;
    // Set for each time line before its moments compile; the moment's step goes in number.
    context.object = i;
    context.type = kTimeLineEventType;
    for (int32_t m = 0; m < line->MomentCount(); ++m) {
      context.number = line->MomentTime(m);
      if (!line->MomentEvent(m)->CompileEvent()) return false;
    }
  }
  return true;
}

bool DeleteTimeLine(int32_t index) {
  // Take removes the time line from its slot; an empty slot gives null, and the call returns
  // false.
  std::unique_ptr<CTimeLine> line = TimeLines().Take(index);
  if (!line) return false;
  for (int32_t m = 0; m < line->MomentCount(); ++m) line->MomentEvent(m)->Clear();
  Retire(std::move(line));
  return true;
}
