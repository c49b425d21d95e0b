#include "script/Function_Misc.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "resources/Object_Main.h"
#include "runtime/Event_Main.h"
#include "script/Code_Function.h"
#include "script/Event_Name.h"

namespace {

DebugLineHook& Hook() {
  static DebugLineHook hook = nullptr;
  return hook;
}

void ShowDebugMessageFunction(CInstance*, CInstance*, int, RValue&, RValue* args) {
  ShowDebugMessage(StringArgument(args[0]));
}

// Event types and numbers are rounded; values beyond 32 bits name no event, so they are held at the edge.
int32_t EventArgument(const RValue& value) {
  return Int32Argument(value);
}

void EventInheritedFunction(CInstance* self, CInstance* other, int, RValue&, RValue*) {
  const REventContext& context = CurrentEventContext();
  if (context.type == kTimeLineEventType) return;
  const int32_t parent = ObjectParent(context.object);
  if (ObjectExists(parent)) PerformObjectEvent(self, other, parent, context.type, context.number);
}

void EventPerformFunction(CInstance* self, CInstance* other, int, RValue&, RValue* args) {
  PerformEvent(self, other, EventArgument(args[0]), EventArgument(args[1]));
}

void EventPerformObjectFunction(CInstance* self, CInstance* other, int, RValue&, RValue* args) {
  PerformObjectEvent(self, other, EventArgument(args[0]), EventArgument(args[1]), EventArgument(args[2]));
}

// User events are the other events 10 to 25.
void EventUserFunction(CInstance* self, CInstance* other, int, RValue&, RValue* args) {
  const int32_t number = EventArgument(args[0]);
  if (number <= INT32_MAX - kOtherUserDefined0) PerformEvent(self, other, kEventOther, kOtherUserDefined0 + number);
}

constexpr FunctionDefinition kMiscFunctions[] = {
    {"show_debug_message", ShowDebugMessageFunction, 1},
    {"event_inherited", EventInheritedFunction, 0},
    {"event_perform", EventPerformFunction, 2},
    {"event_perform_object", EventPerformObjectFunction, 3},
    {"event_user", EventUserFunction, 1},
};

}  // namespace

void RegisterMiscFunctions() { RegisterFunctions(kMiscFunctions); }

void SetDebugLineHook(DebugLineHook hook) { Hook() = hook; }

void ShowDebugMessage(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      line += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      line += '\n';
    }
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  if (Hook() != nullptr) Hook()(text);
}
