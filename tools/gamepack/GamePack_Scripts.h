// Script records (the text as a String, scrambled with the scripts' seed, in a compressed block) and time line
// records (moments, each a step and an action list).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GamePack_Objects.h"
#include "GamePack_Slots.h"
#include "resources/Script_Class.h"
#include "resources/Script_Main.h"
#include "resources/TimeLine_Class.h"

namespace gamepack {

class ObjectReader;

// A script as the project gives it; written as an RScriptRecord with the text scrambled.
struct ScriptRecord {
  int32_t version = kScriptVersion;
  int32_t seed = kScriptSeed;  // the seed the text is scrambled with
  std::string text;
};

void WriteScriptRecord(CStream& stream, const ScriptRecord& record);
// The project's "scripts" list (each with a "text", or a "file" beside the project holding it) and its
// "scriptSeed", which every script's text is scrambled with (kScriptSeed when absent).
void ReadScripts(ObjectReader& project, std::vector<Slot<ScriptRecord>>& scripts);

using MomentRecord = RMomentRecord;
using TimeLineRecord = RTimeLineRecord;

void WriteTimeLineRecord(CStream& stream, const TimeLineRecord& record);
// The project's "timeLines" list: each with "moments", a list of a "time" and "actions".
void ReadTimeLines(ObjectReader& project, std::vector<Slot<TimeLineRecord>>& timeLines);

}  // namespace gamepack
