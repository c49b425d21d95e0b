#include "startup/Help_Main.h"

#include "startup/Support_Reset.h"
#include "startup/Support_Sync.h"

RGameInformation& GameInformation() {
  static CRunnerState<RGameInformation> information;
  return *information;
}

void Sync(CSync& s, RGameInformation& information) {
  Sync(s, information.backgroundColor);
  Sync(s, information.showInGameWindow);
  Sync(s, information.caption);
  for (int32_t* v : {&information.left, &information.top, &information.width, &information.height}) Sync(s, *v);
  Sync(s, information.showBorder);
  Sync(s, information.allowResize);
  Sync(s, information.stayOnTop);
  Sync(s, information.freezeGame);
  SyncCompressed(s, information.text);
}

bool ReadGameInformation(CStream& stream) {
  RGameInformation info;
  if (!LoadRecord(stream, info)) return false;
  GameInformation() = std::move(info);
  return true;
}
