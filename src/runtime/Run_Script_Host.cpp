/*
 * Gives the script language its view of the runtime: instances of the current room, scripts and
 * extension functions, resource names, the main loop's room change request, input and waiting.
 * Instance lookups go to the current room and skip destroyed instances; with no room they give
 * null or visit nothing. Script calls are routed by id range, either to an extension function or
 * to a script.
 */
#include "runtime/Run_Script_Host.h"

#include <cstdint>
#include <vector>

#include "base/Option_Main.h"
#include "resources/Background_Main.h"
#include "resources/Font_Main.h"
#include "resources/Object_Main.h"
#include "resources/Path_Main.h"
#include "resources/Room_Main.h"
#include "resources/Script_Main.h"
#include "resources/Sprite_Main.h"
#include "resources/TimeLine_Main.h"
#include "runtime/Extension_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"
#include "script/Code_Function.h"
#include "sound/Sound_Class.h"

namespace {

// The resource lists in the order their names hide one another.
constexpr int32_t (*kFinders[])(std::string_view) = {
    FindObject, FindSprite, FindSound, FindBackground, FindPath, FindFont, FindTimeLine, ::FindScript, FindRoom,
};

}  // namespace

// Owner::All gives the first live instance. Ids at or above kInstanceIdBase name one instance, and
// a destroyed one reads as absent. Other non-negative values go to FirstOfFamily. Negative values
// give null.
CVariableOwner* CRunScriptHost::InstanceToRead(int owner) {
  const CRoomInstances* room = CurrentInstances();
  if (room == nullptr) return nullptr;
  if (owner == Owner::All) return room->FirstLive();
  if (owner >= kInstanceIdBase) {
    CInstance* instance = room->FindById(owner);
    return instance != nullptr && !instance->destroyed ? instance : nullptr;
  }
  return owner >= 0 ? room->FirstOfFamily(owner) : nullptr;
}

// Owner::All walks every slot by index and skips destroyed instances. The count is read once,
// before the loop starts.
void CRunScriptHost::ForEachInstanceToWrite(int owner, FunctionRef<void(CVariableOwner&)> write) {
  const CRoomInstances* room = CurrentInstances();
  if (room == nullptr) return;
  if (owner == Owner::All) {
    const int count = room->Count();
    for (int i = 0; i < count; ++i) {
      CInstance* instance = room->At(i);
      if (!instance->destroyed) write(*instance);
    }
    return;
  }
  // A copy: a setter may not change the room's tables while they are walked.
  const std::vector<CInstance*> family = room->Family(owner);
  for (CInstance* instance : family)
    if (!instance->destroyed) write(*instance);
}

void CRunScriptHost::ForEachWithInstance(int selector, FunctionRef<bool(CVariableOwner&)> visit) {
  const bool all = selector == Owner::All;
  // Owner::All walks the active table from key 0; any other selector walks the family table under
  // that selector.
  ForEachCountedInstance(all ? CRoomInstances::Table::Active : CRoomInstances::Table::Family,
                         all ? 0 : selector, [&](CInstance* instance) { return visit(*instance); });
}

CVariableOwner* CRunScriptHost::WithInstanceById(int id) {
  const CRoomInstances* room = CurrentInstances();
  CInstance* instance = room != nullptr ? room->FindFirstById(id) : nullptr;
  return instance != nullptr && !instance->destroyed ? instance : nullptr;
}

std::unique_ptr<CVariableOwner> CRunScriptHost::TemporaryInstance(int objectIndex) {
  // The new instance has id 0 and belongs to the caller; nothing here adds it to the room.
  return std::make_unique<CInstance>(0, objectIndex);
}

bool CRunScriptHost::FindScript(std::string_view name, int& index) {
  // The out parameter is set even on failure, to the negative result.
  index = ::FindScript(name);
  return index >= 0;
}

bool CRunScriptHost::FindExtensionFunction(std::string_view name, int& number) {
  number = ::FindExtensionFunction(name);
  return number >= 0;
}

int CRunScriptHost::ExtensionArgumentCount(int number) { return ::ExtensionArgumentCount(number); }

bool CRunScriptHost::CallScript(int id, CVariableOwner* self, CVariableOwner* other, int argc, RValue* args,
                                RValue& result) {
  // Extension ids are rebased to their own numbering, so kExtensionIdBase + 3 calls extension 3.
  // Any other id is rebased by kScriptIdBase. Both callees take result before args.
  if (id >= kExtensionIdBase) return CallExtension(id - kExtensionIdBase, self, other, result, args, argc);
  return ::CallScript(id - kScriptIdBase, self, other, result, args, argc);
}

bool CRunScriptHost::SecureMode() { return LoadedGame().secureMode; }

bool CRunScriptHost::FindResourceName(std::string_view name, int& index) {
  // The first finder with a non-negative result wins. On failure, index keeps FindRoom's result.
  for (auto find : kFinders) {
    index = find(name);
    if (index >= 0) return true;
  }
  return false;
}

std::string CRunScriptHost::ResourceName(NamedResource kind, int index) {
  // Any kind other than Object is looked up as a time line.
  return kind == NamedResource::Object ? ObjectName(index) : TimeLineName(index);
}

// This only records the request for the main loop to act on.
void CRunScriptHost::RequestRoomChange(int request) { GameFlow().roomChangeRequest = request; }

void CRunScriptHost::ClearInput() { ::ClearInput(); }
void CRunScriptHost::Wait(int64_t microseconds) { WaitMicroseconds(microseconds); }
