// What the resource function families share (the sprite, background, sound, path, script, time line,
// object and room functions of game code): argument conversions, the name and existence functions and the
// getters of every kind, file names, and compiling code added to an event.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "resources/Resource_List.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"

class CEvent;

namespace resource_args {

inline int32_t Int(const RValue* args, int i) { return Int32Argument(args[i]); }
inline double Real(const RValue* args, int i) { return RealArgument(args[i]); }
// A flag true at 0.5 or more; a strict flag only above 0.5.
inline bool Flag(const RValue* args, int i) { return RealArgument(args[i]) >= 0.5; }
inline bool StrictFlag(const RValue* args, int i) { return RealArgument(args[i]) > 0.5; }
inline double Truth(bool b) { return b ? 1.0 : 0.0; }
// A file name from game code as a path of this system.
std::string FilePath(const RValue& v);
// Compiles the last action of the event, which game code has just added as code, with the event context
// naming it as (owner, type, number) while it compiles, so that a compile error is reported as that action's.
void CompileAddedAction(CEvent& event, int32_t owner, int32_t type, int32_t number);

// Name and existence of a slot of the list, for the functions registered under three names per kind.
template <class T, CResourceList<T>& (*List)()>
void NameOf(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result = RValue(List().Name(Int(args, 0)));
}
template <class T, CResourceList<T>& (*List)()>
void ExistsOf(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(Truth(List().Exists(Int(args, 0))));
}
// The rows kind_name, kind_exists and kind_get_name of a kind.
template <class T, CResourceList<T>& (*List)()>
void RegisterNames(const std::string& kind) {
  RegisterFunction(kind + "_name", NameOf<T, List>, 1);
  RegisterFunction(kind + "_exists", ExistsOf<T, List>, 1);
  RegisterFunction(kind + "_get_name", NameOf<T, List>, 1);
}

// A getter of the first argument's resource: the field as a real, -1 when the resource does not exist.
template <class T, CResourceList<T>& (*List)(), auto Field>
void Getter(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const T* resource = List().Get(Int(args, 0));
  if (resource == nullptr) {
    result.SetReal(-1);
  } else if constexpr (std::is_member_function_pointer_v<decltype(Field)>) {
    result.SetReal(static_cast<double>((resource->*Field)()));
  } else {
    result.SetReal(static_cast<double>(resource->*Field));
  }
}

// The list operations that report a fixed message when they fail: deleting (1 or 0), duplicating (the new
// index, or 0), assigning (nothing).
template <bool (*Delete)(int32_t), const char* Message>
void DeleteOrReport(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const bool deleted = Delete(Int(args, 0));
  if (!deleted) ShowRuntimeError(Message);
  result.SetReal(Truth(deleted));
}
template <int32_t (*Duplicate)(int32_t), const char* Message>
void DuplicateOrReport(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int32_t index = Duplicate(Int(args, 0));
  if (index < 0) ShowRuntimeError(Message);
  result.SetReal(index < 0 ? 0 : index);
}
template <bool (*Assign)(int32_t, int32_t), const char* Message>
void AssignOrReport(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (!Assign(Int(args, 0), Int(args, 1))) ShowRuntimeError(Message);
}

}  // namespace resource_args
