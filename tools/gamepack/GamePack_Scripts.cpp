/*
 * Reads scripts and time lines from the project and writes their records. A script's text is
 * written as a String into its own stream and scrambled with the script's seed, and those bytes go
 * into the saved record. Time line moments reuse the object action reader.
 */
#include "GamePack_Scripts.h"

#include "GamePack_Json.h"
#include "base/Support_Sync.h"

namespace gamepack {

void WriteScriptRecord(CStream& stream, const ScriptRecord& record) {
  CStream text;
  text.WriteString(record.text);
  text.Scramble(record.seed, 0, 0);
  SaveRecord(stream, RScriptRecord{record.version, text.TakeBytes()});
}

void ReadScripts(ObjectReader& project, std::vector<Slot<ScriptRecord>>& scripts) {
  // "scriptSeed" is read before the slots so the lambda can capture it. Every script gets the same
  // seed.
  int32_t seed = kScriptSeed;
  project.Read("scriptSeed", seed);
  project.ReadSlots("scripts", scripts, [seed](ObjectReader& r, ScriptRecord& script) {
    script.seed = seed;
    r.Read("text", script.text);
    // When a "file" is given, its converted content replaces any "text".
    if (auto file = r.ReadFile("file")) script.text = Utf8ToGameText(std::string(file->begin(), file->end()));
  });
}

void WriteTimeLineRecord(CStream& stream, const TimeLineRecord& record) { SaveRecord(stream, record); }

void ReadTimeLines(ObjectReader& project, std::vector<Slot<TimeLineRecord>>& timeLines) {
  project.ReadSlots("timeLines", timeLines, [](ObjectReader& r, TimeLineRecord& timeLine) {
    r.ReadList("moments", timeLine.moments, [](ObjectReader& m, MomentRecord& moment) {
      m.Read("time", moment.time);
      ReadActions(m, moment.event.actions);
    });
  });
}

}  // namespace gamepack
