// Event dispatch on objects built in memory: the parent chain with its empty-event and collision rules, the
// event context, the standard pass while instances come and go, room change requests and runaway recursion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/Event_Action.h"
#include "resources/Object_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Code_Nesting.h"
#include "script/Event_Name.h"
#include "support/GameFixture.h"

namespace {

// What a logging call saw: its tag, self and other, and the event context.
struct RVisit {
  std::string tag;
  int32_t self, other;
  int object, type, number;
  bool operator==(const RVisit&) const = default;
};

std::vector<RVisit>& Visits() {
  static std::vector<RVisit> visits;
  return visits;
}

// dispatch_log(tag)
void LogFunction(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  const REventContext& c = CurrentEventContext();
  Visits().push_back({StringArgument(args[0]), self->id, other->id, c.object, c.type, c.number});
}
// dispatch_create(object): a new instance in the current room.
void CreateFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  CurrentInstances()->AddInstance(static_cast<int32_t>(IntegerArgument(args[0])));
}
// dispatch_destroy(id)
void DestroyFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  CurrentInstances()->FindById(static_cast<int32_t>(IntegerArgument(args[0])))->destroyed = true;
}
// dispatch_deactivate_others(): every other instance leaves the active list at once.
void DeactivateOthersFunction(CVariableOwner* selfOwner, CVariableOwner*, int, RValue&, RValue*) {
  CInstance* self = AsInstance(selfOwner);
  CRoomInstances& room = *CurrentInstances();
  for (int i = 0; i < room.Count(); ++i) room.At(i)->deactivated = room.At(i) != self;
  room.ApplyActivation();
}
// dispatch_once(): true the first time after `onceArmed` is set.
bool onceArmed = false;
void OnceFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result = RValue(onceArmed ? 1.0 : 0.0);
  onceArmed = false;
}
// dispatch_request_room(): asks for a room change.
void RequestRoomFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) { GameFlow().roomChangeRequest = 0; }

class Dispatch : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    static const bool registered = [] {
      RegisterFunction("dispatch_log", LogFunction, 1);
      RegisterFunction("dispatch_create", CreateFunction, 1);
      RegisterFunction("dispatch_destroy", DestroyFunction, 1);
      RegisterFunction("dispatch_deactivate_others", DeactivateOthersFunction, 0);
      RegisterFunction("dispatch_request_room", RequestRoomFunction, 0);
      RegisterFunction("dispatch_once", OnceFunction, 0);
      return true;
    }();
    (void)registered;
    Visits().clear();
  }

  static int32_t NewObject(int32_t parent = -1) {
    const int32_t index = NewObjectSlot();
    GetObject(index)->SetParent(parent);
    return index;
  }
  // Appends a code action to the event and compiles it.
  static void On(int32_t object, int32_t type, int32_t number, const std::string& code) {
    CEvent* event = GetObject(object)->EventAt(type, number);
    event->AddCodeAction(code);
    ASSERT_TRUE(CompileAction(*event->ActionAt(event->Count() - 1))) << code;
  }
  static void Compile() { BuildEventLists(); }
  CInstance* Instance(int32_t object) { return &room.AddInstance(object); }

  static std::vector<std::string> Tags() {
    std::vector<std::string> tags;
    for (const RVisit& v : Visits()) tags.push_back(v.tag);
    return tags;
  }
  static std::vector<int32_t> Selves() {
    std::vector<int32_t> ids;
    for (const RVisit& v : Visits()) ids.push_back(v.self);
    return ids;
  }
};

TEST_F(Dispatch, InheritedEventsRunInTheObjectThatHoldsThem) {
  const int32_t a = NewObject();
  const int32_t b = NewObject(a);  // no step event
  const int32_t c = NewObject(a);  // a step event without actions
  const int32_t d = NewObject(a);  // a step event of its own
  On(a, kEventStep, 0, "dispatch_log('a')");
  GetObject(c)->EventAt(kEventStep, 0);
  On(d, kEventStep, 0, "dispatch_log('d')");
  Compile();
  for (int32_t object : {a, b, c, d}) Instance(object);

  EXPECT_EQ(EventList(kEventStep, 0), (std::vector<int32_t>{a, b, c, d}));
  DispatchPass(kEventStep, 0);
  const int32_t base = kInstanceIdBase;
  EXPECT_EQ(Visits(), (std::vector<RVisit>{{"a", base + 1, base + 1, a, kEventStep, 0},
                                           {"a", base + 2, base + 2, a, kEventStep, 0},
                                           {"a", base + 3, base + 3, a, kEventStep, 0},
                                           {"d", base + 4, base + 4, d, kEventStep, 0}}));
}

TEST_F(Dispatch, EventInheritedClimbsPastAParentWithoutTheEventAndRestoresTheContext) {
  const int32_t r = NewObject();
  const int32_t p = NewObject(r);
  const int32_t a = NewObject(p);
  On(r, kEventCreate, 0, "dispatch_log('r')");
  On(a, kEventCreate, 0, "dispatch_log('a'); event_inherited(); dispatch_log('a again')");
  Compile();
  CInstance* self = Instance(a);
  CInstance* other = Instance(r);

  CurrentEventContext() = REventContext{7, kEventStep, 2, 0, false};
  PerformEvent(self, other, kEventCreate, 0);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"a", "r", "a again"}));
  EXPECT_EQ(Visits()[1].object, r);
  EXPECT_EQ(Visits()[1].other, other->id);  // the current other stays
  EXPECT_EQ(Visits()[2].object, a);
  const REventContext& after = CurrentEventContext();
  EXPECT_EQ((std::vector<int>{after.object, after.type, after.number}), (std::vector<int>{7, kEventStep, 2}));

  // event_inherited in the root of the chain, event_perform_object and event_user.
  Visits().clear();
  On(r, kEventOther, 12, "dispatch_log('user 2'); event_inherited()");
  On(p, kEventDraw, 0, "event_user(2); event_perform_object(" + std::to_string(a) + ", ev_create, 0)");
  Compile();
  PerformEvent(self, other, kEventDraw, 0);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"user 2", "a", "r", "a again"}));
}

TEST_F(Dispatch, CollisionEventsWithAnAncestorCatchItsDescendants) {
  const int32_t gp = NewObject();
  const int32_t p = NewObject(gp);
  const int32_t q = NewObject(p);
  const int32_t a = NewObject();      // collides with p and with gp
  const int32_t ap = NewObject();     // collides with p
  const int32_t a2 = NewObject(ap);   // collides with gp
  On(a, kEventCollision, p, "dispatch_log('a with p')");
  On(a, kEventCollision, gp, "dispatch_log('a with gp')");
  On(ap, kEventCollision, p, "dispatch_log('ap with p')");
  On(a2, kEventCollision, gp, "dispatch_log('a2 with gp')");
  Compile();

  struct Case {
    int32_t object, other, holder, number;  // holder -1: nothing found
  };
  // The nearest ancestor of the other object wins, and for each ancestor the whole chain of the object is
  // searched before the next ancestor is tried.
  const Case cases[] = {{a, q, a, p}, {a, p, a, p}, {a, gp, a, gp}, {a2, q, ap, p}, {a2, gp, a2, gp},
                        {ap, gp, -1, 0}, {q, a, -1, 0}, {a, 99, -1, 0}};
  for (const Case& c : cases) {
    const RFoundEvent found = FindEvent(c.object, kEventCollision, c.other);
    EXPECT_EQ(found.object, c.holder) << c.object << " with " << c.other;
    if (c.holder >= 0) {
      EXPECT_EQ(found.event, GetObject(c.holder)->DefinedEvent(kEventCollision, c.number));
    }
  }
  EXPECT_EQ(CollisionPairs(), (std::vector<std::pair<int32_t, int32_t>>{
                                  {a, gp}, {a, p}, {a, q}, {ap, p}, {ap, q}, {a2, gp}, {a2, p}, {a2, q}}));

  // While it runs, event_number is the other instance's own object.
  CInstance* self = Instance(a);
  CInstance* other = Instance(q);
  PerformEvent(self, other, kEventCollision, q);
  EXPECT_EQ(Visits(), (std::vector<RVisit>{{"a with p", self->id, other->id, a, kEventCollision, q}}));
}

TEST_F(Dispatch, ParentChainsThatLoopEndTheWalk) {
  const int32_t a = NewObject();
  const int32_t b = NewObject(a);
  const int32_t c = NewObject(b);
  GetObject(a)->SetParent(b);  // a and b are each other's parent
  On(b, kEventStep, 0, "dispatch_log('b')");
  Compile();

  EXPECT_EQ(FindEvent(c, kEventStep, 0).object, b);
  EXPECT_EQ(FindEvent(a, kEventStep, 0).object, b);
  EXPECT_EQ(FindEvent(c, kEventDraw, 0).event, nullptr);
  EXPECT_EQ(FindEvent(c, kEventCollision, a).event, nullptr);  // the other object's ancestors loop too
  EXPECT_EQ(EventList(kEventStep, 0), (std::vector<int32_t>{a, b, c}));
  CInstance* instance = Instance(a);
  PerformEvent(instance, instance, kEventCreate, 0);
  EXPECT_TRUE(Visits().empty());
}

TEST_F(Dispatch, ChangedEventsAndParentsAreFoundAfresh) {
  const int32_t a = NewObject();
  const int32_t b = NewObject();
  On(a, kEventStep, 0, "dispatch_log('a')");
  Compile();
  CInstance* instance = Instance(b);
  PerformEvent(instance, instance, kEventStep, 0);
  EXPECT_TRUE(Visits().empty());

  GetObject(b)->SetParent(a);
  PerformEvent(instance, instance, kEventStep, 0);
  On(b, kEventStep, 0, "dispatch_log('b')");
  Compile();
  PerformEvent(instance, instance, kEventStep, 0);
  GetObject(b)->EventAt(kEventStep, 0)->Clear();
  PerformEvent(instance, instance, kEventStep, 0);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"a", "b", "a"}));

  ASSERT_TRUE(DeleteObject(a));
  PerformEvent(instance, instance, kEventStep, 0);
  EXPECT_EQ(Visits().size(), 3u);
}

TEST_F(Dispatch, APassTakesEachObjectsCountWhenItsTurnBegins) {
  const int32_t first = NewObject();
  const int32_t second = NewObject();
  const int32_t third = NewObject();
  On(first, kEventStep, 0, "dispatch_log('first')");
  // The first instance of `second` creates one instance of each object and destroys its sibling and the
  // instance of `third` that exists.
  const int32_t base = kInstanceIdBase;
  On(second, kEventStep, 0,
     "dispatch_log('second'); if (dispatch_once()) { dispatch_create(0); dispatch_create(1); dispatch_create(2); "
     "dispatch_destroy(" + std::to_string(base + 3) + "); dispatch_destroy(" + std::to_string(base + 4) + ") }");
  On(third, kEventStep, 0, "dispatch_log('third')");
  Compile();
  onceArmed = true;
  Instance(first);   // 1
  Instance(second);  // 2
  Instance(second);  // 3, destroyed before its turn
  Instance(third);   // 4, destroyed before its turn
  Instance(third);   // 5

  DispatchPass(kEventStep, 0);
  // New instances: 6 of `first` (its object had its turn), 7 of `second` (the one being processed), 8 of
  // `third` (still to come).
  EXPECT_EQ(Selves(), (std::vector<int32_t>{base + 1, base + 2, base + 5, base + 8}));
}

TEST_F(Dispatch, APassStopsWhereATableShrankUnderIt) {
  const int32_t object = NewObject();
  On(object, kEventStep, 0, "dispatch_log('step'); dispatch_deactivate_others()");
  Compile();
  for (int i = 0; i < 3; ++i) Instance(object);

  DispatchPass(kEventStep, 0);
  EXPECT_EQ(Selves(), (std::vector<int32_t>{kInstanceIdBase + 1}));
  EXPECT_EQ(room.Count(), 1);
}

TEST_F(Dispatch, ARoomChangeRequestStopsTheEventAndEveryEventAfterIt) {
  const int32_t object = NewObject();
  On(object, kEventStep, 0, "dispatch_log('before'); dispatch_request_room(); dispatch_log('after')");
  On(object, kEventStep, 0, "dispatch_log('next action')");
  On(object, kEventOther, 4, "dispatch_log('room start'); dispatch_request_room()");
  Compile();
  Instance(object);
  Instance(object);

  DispatchPass(kEventStep, 0);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"before", "after"}));
  GameFlow().roomChangeRequest = kRequestNone;
  Visits().clear();
  PerformEventForAll(kEventOther, 4);
  EXPECT_EQ(Tags(), (std::vector<std::string>{"room start"}));
}

TEST_F(Dispatch, EndlessEventRecursionEndsInOneClearError) {
  const int32_t object = NewObject();
  On(object, kEventStep, 0, "event_perform(ev_step, ev_step_normal)");
  On(object, kEventStep, 0, "dispatch_log('unwound')");
  Compile();
  CInstance* instance = Instance(object);

  // An event, its action and the action's code each take a level, so where the bound is met depends on the
  // depth the recursion starts at; every start reports once.
  for (int outer = 0; outer < 3; ++outer) {
    SCOPED_TRACE(outer);
    messages.clear();
    Visits().clear();
    std::vector<std::unique_ptr<CNestedRun>> levels;
    for (int i = 0; i < outer; ++i) levels.push_back(std::make_unique<CNestedRun>());
    CurrentEventContext() = REventContext{5, kEventDraw, 0, 0, false};
    PerformEvent(instance, instance, kEventStep, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(kRecursionMessage), std::string::npos) << messages[0];
    EXPECT_FALSE(GameAbortedByError());
    EXPECT_FALSE(Visits().empty());  // every level goes on with its next action
    EXPECT_EQ(CurrentEventContext().object, 5);
    EXPECT_EQ(CurrentEventContext().type, kEventDraw);
  }
}

TEST_F(Dispatch, MomentsRunUnderTheTimeLinesName) {
  const int32_t object = NewObject();
  const int32_t line = NewTimeLineSlot();
  GetTimeLine(line)->AddMoment(30).AddCodeAction("dispatch_log('moment'); event_inherited()");
  ASSERT_TRUE(CompileTimeLines());
  CInstance* instance = Instance(object);

  PerformMoment(instance, instance, line, 0);
  PerformMoment(instance, instance, line, 1);  // no such moment
  PerformMoment(instance, instance, line + 1, 0);
  EXPECT_EQ(Visits(), (std::vector<RVisit>{{"moment", instance->id, instance->id, line, kTimeLineEventType, 30}}));
}

}  // namespace
