/*
 * Reads objects and action lists from the project and writes object and event records through
 * SaveRecord. Each object slot is read by ReadObject, each event's actions by ReadActions, and
 * each action by ReadAction, which may start from the CodeAction template. ReadActions is public,
 * so other holders of action lists can share it.
 */
#include "GamePack_Objects.h"

#include "GamePack_Json.h"
#include "base/Support_Sync.h"

namespace gamepack {

namespace {

void ReadAction(ObjectReader& r, ActionRecord& action) {
  std::string code;
  r.Read("code", code);
  // The "code" shortcut replaces the whole action with the code template first, so every key read
  // after it overrides the template's fields.
  if (r.Find("code") != nullptr) action = CodeAction(code);
  r.Read("version", action.version);
  r.Read("libraryId", action.libraryId);
  r.Read("actionId", action.actionId);
  r.Read("kind", action.kind);
  r.Read("mayBeRelative", action.mayBeRelative);
  r.Read("isQuestion", action.isQuestion);
  r.Read("hasTarget", action.hasTarget);
  r.Read("executionType", action.executionType);
  r.Read("function", action.functionName);
  r.Read("codeText", action.codeText);
  r.Read("target", action.target);
  r.Read("relative", action.relative);
  r.Read("not", action.negated);
  // A given "arguments" list replaces both lists, including the template's one argument; without
  // it, the template's argument stays.
  if (r.Find("arguments") != nullptr) {
    std::vector<std::pair<int32_t, std::string>> arguments;
    r.ReadList("arguments", arguments, [](ObjectReader& a, std::pair<int32_t, std::string>& argument) {
      a.Read("kind", argument.first);
      a.Read("text", argument.second);
    });
    // The limit is checked after reading, so an item's own errors are reported first.
    if (arguments.size() > 8) throw GamePackError(r.Where("arguments") + " holds more than 8 arguments");
    action.argumentKinds.clear();
    action.argumentTexts.clear();
    for (auto& [kind, text] : arguments) {
      action.argumentKinds.push_back(kind);
      action.argumentTexts.push_back(std::move(text));
    }
  }
}

void ReadObject(ObjectReader& r, ObjectRecord& object) {
  // The version is read first because the allowed event types depend on it through LastEventType.
  r.Read("version", object.version);
  if (object.version != 400 && object.version != 430) throw GamePackError(r.Where("version") + " must be 400 or 430");
  r.Read("sprite", object.sprite);
  r.Read("solid", object.solid);
  r.Read("visible", object.visible);
  r.Read("depth", object.depth);
  r.Read("persistent", object.persistent);
  r.Read("parent", object.parent);
  r.Read("mask", object.mask);
  r.ReadList("events", object.events, [&](ObjectReader& e, ObjectEventRecord& event) {
    e.Read("type", event.type);
    e.Read("number", event.number);
    // Type and number are checked before the actions are read, so a bad event fails before its
    // action list is parsed.
    if (event.type < 0 || event.type > object.LastEventType())
      throw GamePackError(e.Where("type") + " must be 0 to " + std::to_string(object.LastEventType()) +
                          " in an object of version " + std::to_string(object.version));
    if (event.number < 0) throw GamePackError(e.Where("number") + " must not be negative");
    ReadActions(e, event.event.actions);
  });
}

}  // namespace

ActionRecord CodeAction(const std::string& code) {
  ActionRecord action;
  action.actionId = 603;
  action.kind = 7;
  action.executionType = 2;
  action.argumentKinds = {1};
  action.argumentTexts = {code};
  return action;
}

void WriteEventRecord(CStream& stream, const EventRecord& record) { SaveRecord(stream, record); }

void WriteObjectRecord(CStream& stream, const ObjectRecord& record) { SaveRecord(stream, record); }

void ReadActions(ObjectReader& holder, std::vector<ActionRecord>& actions) {
  holder.ReadList("actions", actions, ReadAction);
}

void ReadObjects(ObjectReader& project, std::vector<Slot<ObjectRecord>>& objects) {
  project.ReadSlots("objects", objects, ReadObject);
}

}  // namespace gamepack
