/*
 * Out-of-line helpers of the resource functions: file names as native paths, and compiling an
 * action just added to an event.
 */
#include "resources/Function_Resource.h"

#include "platform/GamePath.h"
#include "resources/Event_Action.h"
#include "resources/Event_Class.h"
#include "script/Event_Name.h"

namespace resource_args {

std::string FilePath(const RValue& v) { return NativePath(StringArgument(v)); }

void CompileAddedAction(CEvent& event, int32_t owner, int32_t type, int32_t number) {
  REventContext& context = CurrentEventContext();
  // Saved and restored afterwards, so the caller's event context is unchanged after compiling.
  const REventContext saved = context;
  context.object = owner;
  context.type = type;
  context.number = number;
  // The last action: an event holding 3 actions gives 2.
  context.action = event.Count() - 1;
  CompileAction(*event.ActionAt(event.Count() - 1));
  context = saved;
}

}  // namespace resource_args
