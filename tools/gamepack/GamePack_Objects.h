// Object records: the object's properties and its events, each a list of action records. Action records
// are also the content of time line moments.
#pragma once

#include <string>
#include <vector>

#include "GamePack_Slots.h"
#include "resources/Object_Class.h"

namespace gamepack {

class ObjectReader;

using ActionRecord = RActionRecord;
using EventRecord = REventRecord;
using ObjectEventRecord = RObjectEventRecord;
using ObjectRecord = RObjectRecord;

// A code action as the authoring tool stores one: kind 7, run as code, the text as its one argument.
ActionRecord CodeAction(const std::string& code);

void WriteEventRecord(CStream& stream, const EventRecord& record);
void WriteObjectRecord(CStream& stream, const ObjectRecord& record);
// The project's "objects" list.
void ReadObjects(ObjectReader& project, std::vector<Slot<ObjectRecord>>& objects);
// An "actions" list of a project object (an event or a time line moment).
void ReadActions(ObjectReader& holder, std::vector<ActionRecord>& actions);

}  // namespace gamepack
