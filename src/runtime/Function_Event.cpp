/*
 * Runs object events on behalf of game code: the current event again in the parent object, a given
 * event of the instance's own object or of a named object, and the numbered user events. Each
 * function passes self and other on as instances, so the performed event runs for the same pair
 * that made the call. Event type and number arguments all go through EventArgument before use.
 */
#include "runtime/Function_Event.h"

#include <cstdint>

#include "resources/Event_Numbers.h"
#include "resources/Object_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Function.h"
#include "script/Event_Name.h"

namespace {

// Event types and numbers are rounded; values beyond 32 bits name no event, so they are held at the edge.
int32_t EventArgument(const RValue& value) { return Int32Argument(value); }

// The type, number and object of the event being run come from CurrentEventContext.
void EventInheritedFunction(CVariableOwner* self, CVariableOwner* other, int, RValue&, RValue*) {
  const REventContext& context = CurrentEventContext();
  // Inside a time-line event there is no parent event to run, so the call does nothing.
  if (context.type == kTimeLineEventType) return;
  // Takes the parent of the object whose event is running; nothing runs when that parent does not
  // exist.
  const int32_t parent = ObjectParent(context.object);
  if (ObjectExists(parent))
    PerformObjectEvent(AsInstance(self), AsInstance(other), parent, context.type, context.number);
}

void EventPerformFunction(CVariableOwner* self, CVariableOwner* other, int, RValue&, RValue* args) {
  // Type and number go straight to PerformEvent for the caller's own object.
  PerformEvent(AsInstance(self), AsInstance(other), EventArgument(args[0]), EventArgument(args[1]));
}

// The first argument names the object whose event runs; the type and number follow.
void EventPerformObjectFunction(CVariableOwner* self, CVariableOwner* other, int, RValue&, RValue* args) {
  PerformObjectEvent(AsInstance(self), AsInstance(other), EventArgument(args[0]), EventArgument(args[1]),
                     EventArgument(args[2]));
}

// User events are the other events 10 to 25.
void EventUserFunction(CVariableOwner* self, CVariableOwner* other, int, RValue&, RValue* args) {
  // The user event number is rounded like any other event number.
  const int32_t number = EventArgument(args[0]);
  // Keeps kOtherUserDefined0 + number from overflowing 32 bits. Numbers outside the user range are
  // not refused here.
  if (number <= INT32_MAX - kOtherUserDefined0)
    PerformEvent(AsInstance(self), AsInstance(other), kEventOther, kOtherUserDefined0 + number);
}

// Each row gives the script name, the function and the argument count.
constexpr FunctionDefinition kEventFunctions[] = {
    {"event_inherited", EventInheritedFunction, 0},
    {"event_perform", EventPerformFunction, 2},
    {"event_perform_object", EventPerformObjectFunction, 3},
    {"event_user", EventUserFunction, 1},
};

}  // namespace

// Adds the four rows of the table above to the script's functions.
void RegisterEventFunctions() { RegisterFunctions(kEventFunctions); }
