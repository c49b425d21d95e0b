#include "resources/TimeLine_Main.h"

CResourceList<CTimeLine>& TimeLines() {
  static CResourceList<CTimeLine> list("timeline");
  return list;
}

bool ReadTimeLineSection(CStream& stream) {
  return TimeLines().ReadSlots(stream, [](CStream& s, CTimeLine& timeLine) { return timeLine.ReadTimeLine(s); });
}
