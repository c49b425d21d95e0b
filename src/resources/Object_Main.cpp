#include "resources/Object_Main.h"

#include <vector>

#include "script/Event_Name.h"
#include "base/Support_Reset.h"

CResourceList<CObject>& Objects() {
  static CRunnerState<CResourceList<CObject>> list("object");
  return *list;
}

namespace {

// Whether following parents from some object comes back to an object of its own chain. Every object is
// entered once: a walk stops at an object that an earlier walk has finished.
bool AnyParentChainLoops() {
  enum : uint8_t { kNew, kOnPath, kDone };
  std::vector<uint8_t> state(static_cast<size_t>(ObjectCount()), kNew);
  for (int32_t start = 0; start < ObjectCount(); ++start) {
    int32_t o = start;
    for (; ObjectExists(o) && state[o] == kNew; o = GetObject(o)->parentIndex) state[o] = kOnPath;
    if (ObjectExists(o) && state[o] == kOnPath) return true;
    for (o = start; ObjectExists(o) && state[o] == kOnPath; o = GetObject(o)->parentIndex) state[o] = kDone;
  }
  return false;
}

}  // namespace

int32_t ObjectParent(int32_t index) {
  const CObject* object = GetObject(index);
  return object != nullptr ? object->parentIndex : -1;
}

bool ReadObjectSection(CStream& stream) {
  if (!Objects().ReadSlots(stream, [](CStream& s, CObject& object) { return object.ReadObject(s); })) return false;
  // Everything that walks parents (event inheritance, object families) relies on chains that end.
  if (!AnyParentChainLoops()) return true;
  Objects().Clear();
  return false;
}

bool CompileObjects() {
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    CObject* object = GetObject(i);
    if (object == nullptr) continue;
    CurrentEventContext().object = i;
    if (!object->CompileObject()) return false;
  }
  return true;
}

bool DeleteObject(int32_t index) {
  std::unique_ptr<CObject> object = Objects().Take(index);
  if (!object) return false;
  object->ClearEvents();
  Retire(std::move(object));
  return true;
}
