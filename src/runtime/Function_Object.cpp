/*
 * Implements the game-code functions that read and change object resources: their sprite, depth,
 * mask, solid, visible and persistent fields, their parent and events, and adding or deleting
 * objects. Each function looks the object up by index and does nothing, or reports an error, when
 * there is none. Every change to parents, events or the set of objects is followed by
 * ParentsChanged or BuildEventLists, so the event lists, and the current room's object tables when
 * there is a room, match the objects again. RegisterObjectFunctions installs the object names and
 * the function table.
 */
#include "resources/Object_Main.h"
#include "resources/Function_Resource.h"
#include "runtime/Function_Resource.h"
#include "runtime/Instance_Class.h"
#include "runtime/Object_Lists.h"
#include "script/Code_Error.h"
#include "script/Event_Name.h"

using namespace resource_args;

namespace {

using Args = RValue*;

// After a change of the objects' events or parents: the event lists, and the current room's object tables
// whose families follow the parents.
void ParentsChanged() {
  BuildEventLists();
  // The tables are rebuilt only while a room is current; with no room only the event lists change.
  if (CRoomInstances* instances = CurrentInstances()) instances->RebuildTables();
}

// One getter per CObject field, made by the shared Getter template over the Objects list.
template <auto Field>
constexpr BuiltinFunction ObjectGetter = Getter<CObject, Objects, Field>;

// Boolean picks at compile time whether the second argument is read as a flag or as an integer; a
// missing object leaves everything as it was.
template <auto Field, bool Boolean>
void ObjectSetter(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  if (CObject* object = GetObject(Int(args, 0))) {
    if constexpr (Boolean)
      object->*Field = Flag(args, 1);
    else
      object->*Field = Int(args, 1);
  }
}

void IsAncestor(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  const CObject* object = GetObject(Int(args, 0));
  const int32_t ancestor = Int(args, 1);
  // Three results: -1 for a missing object, 0 when the ancestor index names no object, else the
  // truth of HasAncestor.
  result.SetReal(object == nullptr ? -1 : Truth(ObjectExists(ancestor) && object->HasAncestor(ancestor)));
}

void SetParent(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  const int32_t index = Int(args, 0), parent = Int(args, 1);
  CObject* object = GetObject(index);
  if (object == nullptr) return;
  if (parent >= 0) {
    const CObject* candidate = GetObject(parent);
    if (candidate == nullptr) {
      ShowRuntimeError("Setting a non-existing parent.");
      return;
    }
    // Refuses a parent that is the object itself, or one that already has the object above it.
    // Example: with A the parent of B, setting B as A's parent is refused because B has ancestor
    // A.
    if (parent == index || candidate->HasAncestor(index)) {
      ShowRuntimeError("Creating a cycle in the parent relation.");
      return;
    }
  }
  // Any negative parent means no parent and is stored as -1, so -5 is stored as -1.
  object->SetParent(parent < 0 ? -1 : parent);
  ParentsChanged();
}

void Add(CVariableOwner*, CVariableOwner*, int, RValue& result, Args) {
  result.SetReal(NewObjectSlot());
}

void Delete(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  const bool deleted = DeleteObject(Int(args, 0));
  if (!deleted) {
    ShowRuntimeError("Trying to delete non-existing object.");
  } else {
    // The object's children now have a parent that does not exist: their chains end there.
    ParentsChanged();
  }
  result.SetReal(Truth(deleted));
}

void EventClear(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  const CObject* object = GetObject(Int(args, 0));
  if (object == nullptr) return;
  // Only an event the object defines is cleared, and the event lists are rebuilt only then.
  if (CEvent* event = object->DefinedEvent(Int(args, 1), Int(args, 2))) {
    event->Clear();
    BuildEventLists();
  }
}

void EventAdd(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  const int32_t index = Int(args, 0), type = Int(args, 1), number = Int(args, 2);
  CObject* object = GetObject(index);
  CEvent* event = object != nullptr ? object->EventAt(type, number) : nullptr;
  if (event == nullptr) return;
  event->AddCodeAction(StringArgument(args[3]));
  // The new action is compiled before the lists are rebuilt, with the object, type and number it
  // belongs to.
  CompileAddedAction(*event, index, type, number);
  BuildEventLists();
}

// Each entry holds the script name, the function and its argument count.
constexpr FunctionDefinition kObjectFunctions[] = {
    {"object_get_sprite", ObjectGetter<&CObject::spriteIndex>, 1},
    {"object_get_solid", ObjectGetter<&CObject::solid>, 1},
    {"object_get_visible", ObjectGetter<&CObject::visible>, 1},
    {"object_get_depth", ObjectGetter<&CObject::depth>, 1},
    {"object_get_persistent", ObjectGetter<&CObject::persistent>, 1},
    {"object_get_mask", ObjectGetter<&CObject::maskIndex>, 1},
    {"object_get_parent", ObjectGetter<&CObject::parentIndex>, 1},
    {"object_is_ancestor", IsAncestor, 2},
    {"object_set_sprite", ObjectSetter<&CObject::spriteIndex, false>, 2},
    {"object_set_depth", ObjectSetter<&CObject::depth, false>, 2},
    {"object_set_mask", ObjectSetter<&CObject::maskIndex, false>, 2},
    {"object_set_solid", ObjectSetter<&CObject::solid, true>, 2},
    {"object_set_visible", ObjectSetter<&CObject::visible, true>, 2},
    {"object_set_persistent", ObjectSetter<&CObject::persistent, true>, 2},
    {"object_set_parent", SetParent, 2},
    {"object_add", Add, 0},
    {"object_delete", Delete, 1},
    {"object_event_clear", EventClear, 3},
    {"object_event_add", EventAdd, 4},
};

}  // namespace

void RegisterObjectFunctions() {
  RegisterNames<CObject, Objects>("object");
  RegisterFunctions(kObjectFunctions);
}
