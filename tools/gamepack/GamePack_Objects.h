// Object records: the object's properties and its events, each a list of action records. Action records
// are also the content of time line moments.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GamePack_Slots.h"
#include "startup/Support_Stream.h"

namespace gamepack {

class ObjectReader;

struct ActionRecord {
  int32_t version = 440;
  int32_t libraryId = 1;
  int32_t actionId = 0;
  int32_t kind = 0;
  bool mayBeRelative = false;
  bool isQuestion = false;
  bool hasTarget = false;
  int32_t executionType = 0;
  std::string functionName;
  std::string codeText;
  std::vector<int32_t> argumentKinds;  // one per argument
  int32_t target = -1;
  bool relative = false;
  std::vector<std::string> argumentTexts;  // one per argument
  bool negated = false;
  // Written instead of the two argument counts when set.
  std::optional<int32_t> argumentCount, secondArgumentCount;
};

// A code action as the authoring tool stores one: kind 7, run as code, the text as its one argument.
ActionRecord CodeAction(const std::string& code);

// An action list: version, action count and the actions.
struct EventRecord {
  int32_t version = 400;
  std::vector<ActionRecord> actions;
  std::optional<int32_t> actionCount;  // written instead of the number of actions when set
};

struct ObjectEventRecord {
  int32_t type = 0;
  int32_t number = 0;
  EventRecord event;
};

struct ObjectRecord {
  int32_t version = 430;
  int32_t sprite = -1;
  bool solid = false;
  bool visible = true;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent = -1;
  int32_t mask = -1;
  // The last event type written (version 430 only; version 400 always has 8).
  int32_t lastEventType = 10;
  // Written grouped by type, in list order within a type.
  std::vector<ObjectEventRecord> events;
};

void WriteActionRecord(CStream& stream, const ActionRecord& record);
void WriteEventRecord(CStream& stream, const EventRecord& record);
void WriteObjectRecord(CStream& stream, const ObjectRecord& record);
// The project's "objects" list.
void ReadObjects(ObjectReader& project, std::vector<Slot<ObjectRecord>>& objects);
// An "actions" list of a project object (an event or a time line moment).
void ReadActions(ObjectReader& holder, std::vector<ActionRecord>& actions);

}  // namespace gamepack
