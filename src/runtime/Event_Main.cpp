#include "runtime/Event_Main.h"

#include <unordered_map>

#include "resources/Event_Action.h"
#include "resources/Object_Main.h"
#include "resources/TimeLine_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Event_Name.h"
#include "base/Support_Reset.h"

namespace {

// The event (type, subtype) defined with actions by `object` or its nearest ancestor.
RFoundEvent FindInChain(int32_t object, int32_t type, int32_t subtype) {
  int32_t steps = ObjectCount();
  for (int32_t o = object; steps-- > 0 && ObjectExists(o); o = GetObject(o)->parentIndex)
    if (CEvent* event = GetObject(o)->DefinedEvent(type, subtype)) return {event, o};
  return {};
}

// Events found through the parent chains, by object, type and subtype. Dropped whenever the objects, their
// parents or their events change, so an entry never outlives what it points to; once an event has been
// looked up, performing it again allocates nothing.
class CEventCache {
 public:
  RFoundEvent Find(int32_t object, int32_t type, int32_t subtype) {
    // No object holds an event outside these.
    if (!ObjectExists(object) || type < 0 || type >= kEventTypeCount || subtype < 0 || subtype >= kEventNumberLimit)
      return {};
    const uint64_t objects = Objects().Generation(), data = ObjectDataGeneration();
    // Game code can ask for any number of distinct events (event_perform with computed numbers); the cache
    // starts afresh rather than grow without end.
    if (objects != objectsGeneration_ || data != dataGeneration_ || found_.size() >= kMaxEntries) {
      found_.clear();
      objectsGeneration_ = objects;
      dataGeneration_ = data;
    }
    const uint64_t key = static_cast<uint64_t>(object) << 36 | static_cast<uint64_t>(type) << 32 |
                         static_cast<uint32_t>(subtype);
    const auto it = found_.find(key);
    if (it != found_.end()) return it->second;
    return found_.emplace(key, FindEvent(object, type, subtype)).first->second;
  }

 private:
  static constexpr size_t kMaxEntries = size_t{1} << 16;
  std::unordered_map<uint64_t, RFoundEvent> found_;
  uint64_t objectsGeneration_ = ~uint64_t{0}, dataGeneration_ = ~uint64_t{0};
};

CEventCache& Cache() {
  static CRunnerState<CEventCache> cache;
  return *cache;
}

// Runs the event's actions for self and other with the event context naming (object, type, number), and
// puts the context back afterwards; the action index is left as the last action set it.
void RunInContext(CEvent& event, CInstance* self, CInstance* other, int32_t object, int32_t type, int32_t number) {
  CNestedRun nested;
  if (nested.TooDeep()) {
    if (nested.FirstRefusal()) ShowRuntimeError(kRecursionMessage);
    return;
  }
  REventContext& context = CurrentEventContext();
  const int savedObject = context.object, savedType = context.type, savedNumber = context.number;
  context.object = object;
  context.type = type;
  context.number = number;
  RunActionList(event, self, other);
  context.object = savedObject;
  context.type = savedType;
  context.number = savedNumber;
}

// Calls `visit` for every live instance of the family of `object` (ForEachCountedInstance). False when a
// room change was requested (the walk then stops), or when `visit` answers false.
template <class Visit>
bool ForEachOfFamily(int32_t object, Visit visit) {
  bool completed = true;
  ForEachCountedInstance(CRoomInstances::Table::Family, object, [&](CInstance* instance) {
    return completed = visit(instance) && !RoomChangeRequested();
  });
  return completed;
}

// Starts an action that runs: records its index as the event action. False when the list is to end.
bool EnterAction(const CEvent& event, int32_t index) {
  if (index >= event.Count() || RoomChangeRequested()) return false;
  CurrentEventContext().action = index;
  return true;
}

int32_t RunBlock(CEvent& event, int32_t index, CInstance* self, CInstance* other) {
  int32_t i = index + 1;
  while (i < event.Count() && event.ActionAt(i)->kind != kActionEndBlock) {
    i = RunAction(event, i, self, other);
    if (i == kStopAction || RoomChangeRequested()) return kStopAction;
  }
  return i + 1;
}

int32_t RunNormal(CEvent& event, int32_t index, CInstance* self, CInstance* other) {
  if (!EnterAction(event, index)) return kStopAction;
  const CAction& action = *event.ActionAt(index);
  if (action.kind == kActionExit) return kStopAction;
  const int32_t target = action.hasTarget ? action.target : -1;
  if (target == -1) {
    ExecuteAction(action, self, other);
  } else if (target == -2) {
    ExecuteAction(action, other, self);
  } else if (target >= 0) {
    ForEachOfFamily(target, [&](CInstance* instance) {
      ExecuteAction(action, instance, other);
      return true;
    });
  }
  return RoomChangeRequested() ? kStopAction : index + 1;
}

int32_t RunQuestion(CEvent& event, int32_t index, CInstance* self, CInstance* other) {
  if (!EnterAction(event, index)) return kStopAction;
  const CAction& action = *event.ActionAt(index);
  const int32_t target = action.hasTarget ? action.target : -1;
  bool answer = true;
  if (target == -1) {
    answer = AskAction(action, self, other);
  } else if (target == -2) {
    answer = AskAction(action, other, self);
  } else if (target >= 0) {
    ForEachOfFamily(target, [&](CInstance* instance) { return answer = AskAction(action, instance, other); });
  }
  if (RoomChangeRequested()) return kStopAction;
  int32_t next = answer ? RunAction(event, index + 1, self, other) : SkipAction(event, index + 1);
  if (next < event.Count() && event.ActionAt(next)->kind == kActionElse)
    next = answer ? SkipAction(event, next + 1) : RunAction(event, next + 1, self, other);
  return RoomChangeRequested() ? kStopAction : next;
}

int32_t RunRepeat(CEvent& event, int32_t index, CInstance* self, CInstance* other) {
  if (!EnterAction(event, index)) return kStopAction;
  const CAction& action = *event.ActionAt(index);
  RValue count = action.argumentValues[0];
  if (action.argumentKinds[0] != kArgumentConstant && action.argumentCodes[0])
    RunCode(self, other, *action.argumentCodes[0], count);
  if (RoomChangeRequested()) return kStopAction;
  const int64_t times = count.IsReal() ? RoundToInt64(count.real) : 0;
  for (int64_t k = 0; k < times; ++k) {
    if (RunAction(event, index + 1, self, other) == kStopAction || RoomChangeRequested()) return kStopAction;
  }
  return SkipAction(event, index + 1);
}

}  // namespace

RFoundEvent FindEvent(int32_t object, int32_t type, int32_t subtype) {
  RFoundEvent found = FindInChain(object, type, subtype);
  if (found.event || type != kEventCollision || !ObjectExists(subtype)) return found;
  // A collision event with an ancestor of the other object catches the other object too; the nearest
  // ancestor wins, each tried against the whole chain of `object`.
  int32_t steps = ObjectCount();
  for (int32_t p = GetObject(subtype)->parentIndex; steps-- > 0 && ObjectExists(p); p = GetObject(p)->parentIndex) {
    found = FindInChain(object, type, p);
    if (found.event) return found;
  }
  return {};
}

bool HasEvent(int32_t object, int32_t type, int32_t subtype) {
  return Cache().Find(object, type, subtype).event != nullptr;
}

void PerformObjectEvent(CInstance* self, CInstance* other, int32_t object, int32_t type, int32_t subtype) {
  if (RoomChangeRequested()) return;
  const RFoundEvent found = Cache().Find(object, type, subtype);
  if (found.event) RunInContext(*found.event, self, other, found.object, type, subtype);
}

void PerformEvent(CInstance* instance, CInstance* other, int32_t type, int32_t subtype) {
  if (instance != nullptr && !RoomChangeRequested())
    PerformObjectEvent(instance, other, instance->object_index, type, subtype);
}

void PerformEventForAll(int32_t type, int32_t subtype) {
  if (RoomChangeRequested()) return;
  ForEachCountedInstance(CRoomInstances::Table::Active, 0, [&](CInstance* instance) {
    PerformObjectEvent(instance, instance, instance->object_index, type, subtype);
    return !RoomChangeRequested();
  });
}

void PerformMoment(CInstance* instance, CInstance* other, int32_t timeline, int32_t moment) {
  if (RoomChangeRequested()) return;
  const CTimeLine* line = GetTimeLine(timeline);
  CEvent* event = line ? line->MomentEvent(moment) : nullptr;
  if (event) RunInContext(*event, instance, other, timeline, kTimeLineEventType, line->MomentTime(moment));
}

void DispatchPass(int32_t type, int32_t subtype) {
  ForEachListed(EventList(type, subtype), [&](int32_t object) {
    ForEachCountedInstance(CRoomInstances::Table::Exact, object, [&](CInstance* instance) {
      PerformEvent(instance, instance, type, subtype);
      return !RoomChangeRequested();
    });
    return !RoomChangeRequested();
  });
}

void RunActionList(CEvent& event, CInstance* self, CInstance* other) {
  const CActionListRun running;
  for (int32_t index = 0; index < event.Count();) index = RunAction(event, index, self, other);
}

int32_t RunAction(CEvent& event, int32_t index, CInstance* self, CInstance* other) {
  if (index < 0 || index >= event.Count() || RoomChangeRequested()) return kStopAction;
  // Questions and blocks run their bodies nested; a list that nests beyond reason must not take the stack.
  CNestedRun nested;
  if (nested.TooDeep()) {
    if (nested.FirstRefusal()) ShowRuntimeError(kRecursionMessage);
    return kStopAction;
  }
  const CAction& action = *event.ActionAt(index);
  int32_t next;
  if (action.kind == kActionBeginBlock)
    next = RunBlock(event, index, self, other);
  else if (action.kind == kActionRepeat)
    next = RunRepeat(event, index, self, other);
  else if (action.isQuestion)
    next = RunQuestion(event, index, self, other);
  else
    next = RunNormal(event, index, self, other);
  return RoomChangeRequested() ? kStopAction : next;
}

// A begin block is skipped up to its end block, a question or repeat together with the action that follows
// it; anything else alone. Done with a count of open blocks rather than by recursion, so that no list,
// however it nests, can exhaust the stack.
int32_t SkipAction(const CEvent& event, int32_t index) {
  const int32_t count = event.Count();
  int32_t i = index;
  int32_t open = 0;  // blocks entered and not yet left
  for (;;) {
    // One action with what belongs to it.
    for (;;) {
      if (i < 0 || i >= count) {
        i = kStopAction;
        break;
      }
      const CAction& action = *event.ActionAt(i++);
      if (action.kind == kActionBeginBlock) {
        ++open;
        break;
      }
      if (!action.isQuestion && action.kind != kActionRepeat) break;
    }
    // Leave every block whose end is reached; an end block missing at the end of the list ends the block
    // there.
    while (open > 0 && (i >= count || event.ActionAt(i)->kind == kActionEndBlock)) {
      ++i;
      --open;
    }
    if (open == 0) return i;
  }
}
