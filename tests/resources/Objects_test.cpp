// Objects with their events and actions: every field read back from a gamepack project, event names, the
// parent chain, and damaged records refused without a crash.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "GamePack_Objects.h"
#include "Project_Text.h"
#include "support/HandBytes.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"
#include "resources/Object_Main.h"
#include "runtime/Run_Script_Host.h"
#include "script/Event_Name.h"
#include "script/Code_Function.h"

using namespace gamepack;

namespace {

// Registered under "action_for_objects_test" so that action records naming that function resolve
// to an id.
void DoNothing(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {}

class ObjectSection : public testing::Test {
 protected:
  void SetUp() override {
    // Dialog messages are collected into messages_, so a test can check exactly what reading
    // reported.
    InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages_));
    int id = -1;
    // Looked up first so that SetUp, which runs before every test, registers the name only once.
    if (!FindFunction("action_for_objects_test", id)) RegisterFunction("action_for_objects_test", DoNothing, 2);
  }
  // Writes the slots as an objects section, rewinds and reads it through ReadObjectSection.
  static bool ReadSection(const std::vector<Slot<ObjectRecord>>& objects) {
    CStream s;
    WriteSlotList(s, objects, WriteObjectRecord);
    s.SetPosition(0);
    const bool ok = ReadObjectSection(s);
    // Leftover bytes are checked only on success, since a refused read may stop anywhere in the
    // stream.
    if (ok) {
      EXPECT_EQ(s.Remaining(), 0u);
    }
    return ok;
  }

  // Every message shown through the recording dialogs, in order.
  std::vector<std::string> messages_;
};

// Objects of both versions, an empty slot and a chain grandchild -> child -> parent.
constexpr char kProject[] = R"({
  "objects": [
    { "name": "parent", "version": 400, "sprite": 3, "solid": true, "visible": false, "depth": -7,
      "persistent": true, "mask": 2,
      "events": [
        { "type": 0, "number": 0, "actions": [ { "code": "x = 1;" } ] },
        { "type": 4, "number": 3, "actions": [ { "code": "hit = true;" }, { "code": "" } ] },
        { "type": 2, "number": 5, "actions": [] },
        { "type": 8, "number": 0, "actions": [ { "code": "draw_self();" } ] } ] },
    null,
    { "name": "child", "parent": 0,
      "events": [
        { "type": 9, "number": 65, "actions": [
          { "libraryId": 1, "actionId": 101, "kind": 0, "mayBeRelative": true, "isQuestion": true,
            "hasTarget": true, "executionType": 1, "function": "action_for_objects_test", "codeText": "",
            "arguments": [ { "kind": 0, "text": "4" }, { "kind": 2, "text": "'a'" } ],
            "target": 3, "relative": true, "not": true },
          { "kind": 1 }, { "kind": 2 }, { "kind": 3 }, { "kind": 4 },
          { "kind": 5, "executionType": 0, "arguments": [ { "kind": 0, "text": "3" } ] },
          { "kind": 6, "executionType": 2, "arguments": [ { "kind": 1, "text": "score" }, { "kind": 0, "text": "10" } ] },
          { "kind": 7, "executionType": 2, "codeText": "y = 2;" } ] } ] },
    { "name": "grandchild", "version": 430, "parent": 2 }
  ]
})";

// The project's four slots include the null one at index 1; "Child" finds nothing because lookup
// does not ignore case.
TEST_F(ObjectSection, EveryFieldIsReadBackFromAProject) {
  const GameProject project = LoadProjectText(kProject);
  ASSERT_TRUE(ReadSection(project.objects));
  ASSERT_EQ(ObjectCount(), 4);
  EXPECT_FALSE(ObjectExists(1));
  EXPECT_EQ(ObjectName(1), "<undefined>");
  EXPECT_EQ(FindObject("grandchild"), 3);
  EXPECT_EQ(FindObject("Child"), -1);

  const CObject& parent = *GetObject(0);
  EXPECT_EQ(parent.spriteIndex, 3);
  EXPECT_TRUE(parent.solid);
  EXPECT_FALSE(parent.visible);
  EXPECT_EQ(parent.depth, -7);
  EXPECT_TRUE(parent.persistent);
  // Fields the project omits read back as defaults: -1 for parent, sprite and mask, solid false,
  // visible true.
  EXPECT_EQ(parent.parentIndex, -1);
  EXPECT_EQ(parent.maskIndex, 2);
  const CObject& child = *GetObject(2);
  EXPECT_EQ(child.spriteIndex, -1);
  EXPECT_FALSE(child.solid);
  EXPECT_TRUE(child.visible);
  EXPECT_EQ(child.parentIndex, 0);
  EXPECT_EQ(child.maskIndex, -1);

  // The collision with object 3 makes the table four long; the lower numbers are empty, and so is the
  // alarm event that was stored without actions.
  EXPECT_EQ(parent.EventCount(kEventCollision), 4);
  EXPECT_EQ(parent.DefinedEvent(kEventCollision, 0), nullptr);
  ASSERT_NE(parent.DefinedEvent(kEventCollision, 3), nullptr);
  EXPECT_EQ(parent.DefinedEvent(kEventCollision, 3)->Count(), 2);
  // Alarm 5 makes the alarm table 5 + 1 = 6 long, yet stored with no actions it counts as
  // undefined.
  EXPECT_EQ(parent.EventCount(kEventAlarm), 6);
  EXPECT_EQ(parent.DefinedEvent(kEventAlarm, 5), nullptr);
  // A code action is read as kActionCode with one argument holding its code text and no function
  // id.
  const CAction& code = *parent.DefinedEvent(kEventCreate, 0)->ActionAt(0);
  EXPECT_EQ(code.kind, kActionCode);
  EXPECT_EQ(code.executionType, kExecuteCode);
  EXPECT_EQ(code.argumentCount, 1);
  EXPECT_EQ(code.argumentTexts[0], "x = 1;");
  EXPECT_EQ(code.functionId, -1);

  // The child's key press event for 65 holds the function call at position 0 and then kinds 1 to 7
  // in order.
  const CEvent& press = *child.DefinedEvent(kEventKeyPress, 65);
  ASSERT_EQ(press.Count(), 8);
  const CAction& call = *press.ActionAt(0);
  int id = -1;
  ASSERT_TRUE(FindFunction("action_for_objects_test", id));
  EXPECT_EQ(call.functionId, id);
  EXPECT_EQ(call.libraryId, 1);
  EXPECT_EQ(call.actionId, 101);
  // The project's "not" flag reads back as negated.
  EXPECT_TRUE(call.mayBeRelative && call.isQuestion && call.hasTarget && call.relative && call.negated);
  EXPECT_EQ(call.executionType, kExecuteFunction);
  EXPECT_EQ(call.argumentCount, 2);
  EXPECT_EQ(call.argumentKinds[0], 0);
  EXPECT_EQ(call.argumentKinds[1], 2);
  EXPECT_EQ(call.argumentTexts[0], "4");
  EXPECT_EQ(call.argumentTexts[1], "'a'");
  EXPECT_EQ(call.target, 3);
  // Because the project lists kinds 1 to 7 at positions 1 to 7, each kind doubles as the position
  // of its action.
  for (int32_t kind = kActionBeginBlock; kind <= kActionCode; ++kind) EXPECT_EQ(press.ActionAt(kind)->kind, kind);
  EXPECT_EQ(press.ActionAt(kActionRepeat)->argumentTexts[0], "3");
  EXPECT_EQ(press.ActionAt(kActionVariable)->argumentTexts[1], "10");
  EXPECT_EQ(press.ActionAt(kActionCode)->codeText, "y = 2;");
  // Positions past the eighth action or below 0 give nullptr.
  EXPECT_EQ(press.ActionAt(8), nullptr);
  EXPECT_EQ(press.ActionAt(-1), nullptr);
  // The function name resolved, so nothing was reported.
  EXPECT_TRUE(messages_.empty());
}

// An objects section laid out byte by byte: a version 430 object with a create event holding one action
// that calls a function, and an empty key release event; then a version 400 object, whose nine runs of
// events end at the draw events. Numbers are distinct; the eight Booleans (the object's solid, visible,
// persistent and the action's may be relative, is question, has target, relative, not) are set one at a time.
TEST_F(ObjectSection, AHandLaidObjectIsReadFieldByField) {
  // Runs nine times: passes 0 to 7 set one Boolean each, and pass 8 leaves all eight false, so a
  // Boolean read from the wrong place shows up.
  for (size_t on = 0; on <= 8; ++on) {
    SCOPED_TRACE("Boolean " + std::to_string(on) + " set");
    bool b[8] = {};
    if (on < 8) b[on] = true;
    CHandBytes action;
    // Action version 440, library 1, action 101, kind 0, three flags, execution type 1, then the
    // function name and the code text.
    action.Ints({440, 1, 101, 0}).Bool(b[3]).Bool(b[4]).Bool(b[5]).Int(1).Str("action_for_objects_test").Str("text");
    // Argument count 2 with kinds 0 and 2, target 3, the relative flag, a second argument count of
    // 2, the two texts and the not flag.
    action.Ints({2, 0, 2}).Int(3).Bool(b[6]).Int(2).Str("4").Str("'a'").Bool(b[7]);
    CHandBytes bytes;
    // Section header: two slots, the first present and named "hand".
    bytes.Int(2).Bool(true).Str("hand");
    // Version 430, sprite 3, three flags around depth -7, parent 5, mask 2, and a last event type
    // of 10, which gives runs for types 0 to 10.
    bytes.Ints({430, 3}).Bool(b[0]).Bool(b[1]).Int(-7).Bool(b[2]).Ints({5, 2}).Int(10);
    bytes.Ints({0, 400, 1}).Append(action).Int(-1);       // create: event 0 with one action
    for (int t = 1; t <= 9; ++t) bytes.Int(-1);          // destroy to key press: none
    bytes.Ints({66, 400, 0}).Int(-1);                     // key release of 66, without actions
    // Second slot "old": version 400, sprite -1, solid, visible, depth 0, not persistent, parent
    // -1 and mask -1, with no last-event-type field.
    bytes.Bool(true).Str("old").Ints({400, -1}).Bool(true).Bool(true).Ints({0}).Bool(false).Ints({-1, -1});
    bytes.Ints({0, 400, 0}).Int(-1);                      // version 400: runs of types 0 to 8 only
    for (int t = 1; t <= 8; ++t) bytes.Int(-1);
    CStream s = bytes.Stream();
    ASSERT_TRUE(ReadObjectSection(s));
    EXPECT_EQ(s.Remaining(), 0u);
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(ObjectName(0), "hand");

    const CObject& object = *GetObject(0);
    EXPECT_EQ(object.spriteIndex, 3);
    EXPECT_EQ(object.solid, b[0]);
    EXPECT_EQ(object.visible, b[1]);
    EXPECT_EQ(object.depth, -7);
    EXPECT_EQ(object.persistent, b[2]);
    // Parent 5 names no object in this two-slot section, yet the read succeeds, as it does for the
    // orphan below.
    EXPECT_EQ(object.parentIndex, 5);
    EXPECT_EQ(object.maskIndex, 2);
    // Key release number 66 makes the table 67 long.
    EXPECT_EQ(object.EventCount(kEventKeyRelease), 67);
    EXPECT_EQ(object.DefinedEvent(kEventKeyRelease, 66), nullptr);  // stored without actions
    ASSERT_NE(object.DefinedEvent(kEventCreate, 0), nullptr);
    ASSERT_EQ(object.DefinedEvent(kEventCreate, 0)->Count(), 1);
    const CAction& call = *object.DefinedEvent(kEventCreate, 0)->ActionAt(0);
    int id = -1;
    ASSERT_TRUE(FindFunction("action_for_objects_test", id));
    EXPECT_EQ(call.libraryId, 1);
    EXPECT_EQ(call.actionId, 101);
    EXPECT_EQ(call.kind, kActionNormal);
    EXPECT_EQ(call.mayBeRelative, b[3]);
    EXPECT_EQ(call.isQuestion, b[4]);
    EXPECT_EQ(call.hasTarget, b[5]);
    EXPECT_EQ(call.executionType, kExecuteFunction);
    EXPECT_EQ(call.functionId, id);
    EXPECT_EQ(call.codeText, "text");
    EXPECT_EQ(call.argumentCount, 2);
    EXPECT_EQ(call.argumentKinds[0], 0);
    EXPECT_EQ(call.argumentKinds[1], 2);
    EXPECT_EQ(call.target, 3);
    EXPECT_EQ(call.relative, b[6]);
    EXPECT_EQ(call.argumentTexts[0], "4");
    EXPECT_EQ(call.argumentTexts[1], "'a'");
    EXPECT_EQ(call.negated, b[7]);

    const CObject& old = *GetObject(1);
    EXPECT_EQ(old.spriteIndex, -1);
    EXPECT_TRUE(old.solid && old.visible && !old.persistent);
    EXPECT_EQ(old.depth, 0);
    // Event 0 of the version 400 object has no actions, but it still makes the create table 1
    // long.
    EXPECT_EQ(old.EventCount(kEventCreate), 1);
    EXPECT_TRUE(messages_.empty());
  }
}

// The chain is grandchild 3 → child 2 → parent 0, and an object is not its own ancestor.
TEST_F(ObjectSection, InheritanceFollowsTheParentChain) {
  ASSERT_TRUE(ReadSection(LoadProjectText(kProject).objects));
  const CObject& grandchild = *GetObject(3);
  EXPECT_TRUE(grandchild.HasAncestor(2));
  EXPECT_TRUE(grandchild.HasAncestor(0));
  EXPECT_FALSE(grandchild.HasAncestor(3));
  EXPECT_FALSE(GetObject(0)->HasAncestor(0));
  EXPECT_FALSE(GetObject(0)->HasAncestor(-1));
  // Draw comes from parent 0 and key press from child 2; the parent's alarm has no actions, so it
  // does not count.
  EXPECT_TRUE(grandchild.HasEventOfType(kEventDraw));
  EXPECT_TRUE(grandchild.HasEventOfType(kEventKeyPress));
  EXPECT_FALSE(grandchild.HasEventOfType(kEventAlarm));  // only an empty alarm event up the chain
  EXPECT_FALSE(GetObject(0)->HasEventOfType(kEventKeyPress));
}

// A version 400 record has no last-event-type field, so reading takes nine runs, types 0 to 8.
TEST_F(ObjectSection, AVersion400RecordHoldsNineRunsOfEvents) {
  ObjectRecord r;
  r.version = 400;
  CStream s;
  WriteObjectRecord(s, r);
  // 8 × 4 + 9 × 4 = 68 bytes.
  EXPECT_EQ(s.Size(), 8u * 4 + 9 * 4);  // fields 1 to 8, then nine closing -1s
  s.SetPosition(0);
  CObject object;
  EXPECT_TRUE(object.ReadObject(s));
  EXPECT_EQ(s.Remaining(), 0u);
}

// With a last event type of -1, no run is written or read, so the create event in r.events leaves
// no trace.
TEST_F(ObjectSection, ANegativeLastEventTypeHasNoRuns) {
  ObjectRecord r;
  r.lastEventType = -1;
  r.events = {{kEventCreate, 0, {}}};  // not written: there is no run of type 0
  CStream s;
  WriteObjectRecord(s, r);
  s.SetPosition(0);
  CObject object;
  EXPECT_TRUE(object.ReadObject(s));
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_EQ(object.EventCount(kEventCreate), 0);
}

// The call is reported once and keeps id -1; the read still succeeds.
TEST_F(ObjectSection, AnUnknownActionFunctionIsReportedAndLeftWithoutId) {
  ObjectRecord r;
  ActionRecord call;
  call.executionType = kExecuteFunction;
  call.functionName = "no_such_action_function";
  ActionRecord code = CodeAction("a = 1;");
  code.functionName = "no_such_action_function";  // a code action's name is not reported
  r.events = {{kEventStep, 0, {400, {call, code}, std::nullopt}}};
  ASSERT_TRUE(ReadSection({{{"o", r}}}));
  EXPECT_EQ(messages_, std::vector<std::string>{"Failed to locate action function no_such_action_function"});
  EXPECT_EQ(GetObject(0)->DefinedEvent(kEventStep, 0)->ActionAt(0)->functionId, -1);
  EXPECT_EQ(GetObject(0)->DefinedEvent(kEventStep, 0)->ActionAt(1)->functionId, -1);
}

TEST(EventNames, DisplayNames) {
  // A single new slot makes object 0 exist for the collision name "__newobject0", while object 1
  // stays "<undefined>".
  Objects().Clear();
  Objects().NewSlot();
  InstallScriptHost(std::make_unique<CRunScriptHost>());
  const struct {
    int32_t type, number;
    const char* name;
  } kCases[] = {
      {0, 0, "Create Event"},
      {1, 0, "Destroy Event"},
      {2, 11, "Alarm Event for alarm 11"},
      {3, 0, " Step Event"},
      {3, 1, "Begin Step Event"},
      {3, 2, "End Step Event"},
      {3, 3, "<unknown> Step Event"},
      {4, 0, "Collision Event with object __newobject0"},
      {4, 1, "Collision Event with object <undefined>"},
      {5, 65, "Keyboard Event for A-key Key"},
      {5, 48, "Keyboard Event for 0-key Key"},
      {5, 0, "Keyboard Event for <no key> Key"},
      {5, 1, "Keyboard Event for <any key> Key"},
      {5, 32, "Keyboard Event for <Space> Key"},
      {5, 99, "Keyboard Event for Keypad 3 Key"},
      {5, 109, "Keyboard Event for Keypad - Key"},
      {5, 123, "Keyboard Event for F12 Key"},
      {5, 124, "Keyboard Event for <unknown> Key"},
      {9, 13, "Key Press Event for <Enter> Key"},
      {10, 40, "Key Release Event for <Down> Key"},
      {6, 53, "Mouse Event for Glob Left Pressed"},
      {6, 21, "Mouse Event for Joystick 1 Button 1"},
      {6, 43, "Mouse Event for Joystick 2 Button 8"},
      {6, 61, "Mouse Event for Mouse Wheel Down"},
      {6, 12, "Mouse Event for <unknown>"},
      {7, 12, "Other Event: User Defined 2"},
      {7, 30, "Other Event: Close Button"},
      {7, 47, "Other Event: Outside View 7"},
      {7, 50, "Other Event: Boundary View 0"},
      {7, 26, "Other Event: <unknown>"},
      {8, 0, "Draw Event"},
      {12, 0, "<Unknown Event>"},
      {-1, 0, "<Unknown Event>"},
  };
  for (const auto& c : kCases) EXPECT_EQ(EventName(c.type, c.number), c.name) << c.type << "," << c.number;
  // Cleared again so that later tests start with an empty object list.
  Objects().Clear();
}

// Types outside 0 to 10 and numbers outside 0 to kEventNumberLimit - 1 give nullptr.
TEST(ObjectEvents, EventAtRefusesTypesAndNumbersOutsideTheTable) {
  CObject object;
  EXPECT_EQ(object.EventAt(11, 0), nullptr);
  EXPECT_EQ(object.EventAt(-1, 0), nullptr);
  EXPECT_EQ(object.EventAt(0, -1), nullptr);
  EXPECT_EQ(object.EventAt(4, kEventNumberLimit), nullptr);
  // EventAt creates the event on demand, growing the table to kEventNumberLimit, and returns the
  // same pointer on a second call.
  CEvent* event = object.EventAt(4, kEventNumberLimit - 1);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(object.EventAt(4, kEventNumberLimit - 1), event);
  EXPECT_EQ(object.EventCount(4), kEventNumberLimit);
  // An event without actions is not defined until it receives one.
  EXPECT_EQ(object.DefinedEvent(4, kEventNumberLimit - 1), nullptr);
  event->AddCodeAction("x = 1;");
  EXPECT_EQ(object.DefinedEvent(4, kEventNumberLimit - 1), event);
}

// ---- Damaged records ----

ObjectRecord WithEvent(std::function<void(EventRecord&)> change) {
  // Baseline: one object whose create event 0 holds one code action; the change is applied before
  // the event is stored.
  ObjectRecord r;
  EventRecord event{400, {CodeAction("x = 1;")}, std::nullopt};
  change(event);
  r.events = {{kEventCreate, 0, event}};
  return r;
}

// Changes the first, and only, action of that baseline event.
ObjectRecord WithAction(std::function<void(ActionRecord&)> change) {
  return WithEvent([&](EventRecord& e) { change(e.actions[0]); });
}

struct DamagedObjects {
  const char* name;
  std::vector<Slot<ObjectRecord>> objects;
};

std::vector<DamagedObjects> DamagedCases() {
  ObjectRecord wrongVersion;
  // 431 is neither of the accepted versions, 400 and 430.
  wrongVersion.version = 431;
  ObjectRecord tooManyTypes;
  // Type 11 is past the table of types 0 to 10.
  tooManyTypes.lastEventType = 11;
  ObjectRecord hugeNumber;
  hugeNumber.events = {{kEventCollision, kEventNumberLimit, {}}};
  ObjectRecord maxNumber;
  maxNumber.events = {{kEventOther, INT32_MAX, {}}};
  ObjectRecord loopA, loopB, self;
  // a and b name each other as parent, forming a loop of two.
  loopA.parent = 1;
  loopB.parent = 0;
  self.parent = 0;
  ObjectRecord longLoop0, longLoop1, longLoop2, good;
  // 0 → 2 → 1 → 0 forms a loop, while d's parent is left at its default.
  longLoop0.parent = 2;
  longLoop1.parent = 0;
  longLoop2.parent = 1;
  return {
      {"object version", {{{"o", wrongVersion}}}},
      {"event version", {{{"o", WithEvent([](EventRecord& e) { e.version = 401; })}}}},
      {"huge action count", {{{"o", WithEvent([](EventRecord& e) { e.actionCount = INT32_MAX; })}}}},
      {"negative action count", {{{"o", WithEvent([](EventRecord& e) { e.actionCount = -1; })}}}},
      {"action version", {{{"o", WithAction([](ActionRecord& a) { a.version = 441; })}}}},
      {"nine arguments", {{{"o", WithAction([](ActionRecord& a) {
                            a.argumentKinds.assign(9, 0);
                            a.argumentTexts.assign(9, "1");
                          })}}}},
      {"negative argument count", {{{"o", WithAction([](ActionRecord& a) { a.argumentCount = -1; })}}}},
      {"argument counts disagree", {{{"o", WithAction([](ActionRecord& a) { a.secondArgumentCount = 0; })}}}},
      {"event type beyond the table", {{{"o", tooManyTypes}}}},
      {"event number at the limit", {{{"o", hugeNumber}}}},
      {"largest event number", {{{"o", maxNumber}}}},
      {"parents loop", {{{"a", loopA}}, {{"b", loopB}}}},
      {"own parent", {{{"a", self}}}},
      {"loop behind a good chain", {{{"a", longLoop0}}, {{"b", longLoop1}}, {{"c", longLoop2}}, {{"d", good}}}},
  };
}

TEST_F(ObjectSection, DamagedRecordsAreRefusedAndLeaveTheListEmpty) {
  for (const DamagedObjects& c : DamagedCases()) {
    SCOPED_TRACE(c.name);
    // A fresh slot is added before each read, so a count of 0 afterwards shows that the refused
    // read emptied the list.
    Objects().NewSlot();
    EXPECT_FALSE(ReadSection(c.objects));
    EXPECT_EQ(ObjectCount(), 0);
  }
  // None of these damaged records has an action that reports a message.
  EXPECT_TRUE(messages_.empty());
}

ActionRecord CallOf(const std::string& function) {
  ActionRecord action;
  action.executionType = kExecuteFunction;
  action.functionName = function;
  return action;
}

// Function names are resolved as each action is read, so the actions read before the damage have shown their
// messages, in stream order, and the damaged action shows none.
TEST_F(ObjectSection, UnknownFunctionsAreReportedAsReadUpToTheDamage) {
  // A second argument count of 1 damages this action, in the same way as the "argument counts
  // disagree" case.
  ActionRecord damaged = CallOf("no_such_c");
  damaged.secondArgumentCount = 1;
  const struct {
    const char* name;
    std::vector<ObjectEventRecord> events;
    std::vector<std::string> messages;
  } cases[] = {
      {"a later event is damaged",
       {{kEventStep, 0, {400, {CallOf("no_such_b")}, std::nullopt}},
        {kEventCreate, 0, {400, {CallOf("no_such_a")}, std::nullopt}},
        {kEventDraw, 0, {400, {damaged}, std::nullopt}}},
       {"Failed to locate action function no_such_a", "Failed to locate action function no_such_b"}},
      {"a later action of the same event is damaged",
       {{kEventCreate, 0, {400, {CallOf("no_such_a"), damaged, CallOf("no_such_b")}, std::nullopt}}},
       {"Failed to locate action function no_such_a"}},
      {"only the damaged action names one", {{kEventCreate, 0, {400, {damaged}, std::nullopt}}}, {}},
  };
  // In the first case a comes before b although step is listed first, because the stream holds
  // runs by event type: create (0) is read before step (3), and draw (8) holds the damage.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    ObjectRecord object;
    object.events = c.events;
    EXPECT_FALSE(ReadSection({{{"o", object}}}));
    EXPECT_EQ(messages_, c.messages);
  }
}

TEST_F(ObjectSection, ARecordCutAnywhereIsNeverReadAsWhole) {
  const std::vector<Slot<ObjectRecord>> objects = {
      {{"o", WithAction([](ActionRecord& a) { a.functionName = "action_for_objects_test"; })}}};
  CStream whole;
  WriteSlotList(whole, objects, WriteObjectRecord);
  // The whole section, with its reader and counter, goes to ExpectEveryCutRefused.
  ExpectEveryCutRefused(whole, ReadObjectSection, ObjectCount);
}

// The action count is checked against the smallest action record, so data ending with such actions reads.
TEST(EventRecord, TheSmallestActionsEndingTheDataAreRead) {
  EventRecord record;
  // Three default actions, the smallest action records, end the data.
  record.actions.assign(3, ActionRecord{});
  CStream s;
  WriteEventRecord(s, record);
  s.SetPosition(0);
  CEvent event;
  EXPECT_TRUE(event.ReadEvent(s));
  EXPECT_EQ(event.Count(), 3);
}

TEST_F(ObjectSection, AParentNamingNoObjectEndsTheChain) {
  ObjectRecord orphan;
  // Parent 9 names no object in a one-slot section; the section still reads.
  orphan.parent = 9;
  ASSERT_TRUE(ReadSection({{{"o", orphan}}}));
  EXPECT_FALSE(GetObject(0)->HasAncestor(9));
  // The stored parent 9 is returned as it is, while an index with no object gives -1.
  EXPECT_EQ(ObjectParent(0), 9);
  EXPECT_EQ(ObjectParent(1), -1);
}

}  // namespace
