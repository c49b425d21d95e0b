#include "runtime/Function_Resource.h"

void RegisterResourceFunctions() {
  RegisterSpriteFunctions();
  RegisterBackgroundFunctions();
  RegisterPathFunctions();
  RegisterScriptFunctions();
  RegisterObjectFunctions();
  RegisterRoomFunctions();
}
