#include "startup/Help_Main.h"

#include "startup/Support_Reset.h"
#include "startup/Support_Stream.h"

RGameInformation& GameInformation() {
  static CRunnerState<RGameInformation> information;
  return *information;
}

bool ReadGameInformation(CStream& stream) {
  RGameInformation info;
  info.backgroundColor = stream.ReadInteger();
  info.showInGameWindow = stream.ReadBoolean();
  info.caption = stream.ReadString();
  info.left = stream.ReadInteger();
  info.top = stream.ReadInteger();
  info.width = stream.ReadInteger();
  info.height = stream.ReadInteger();
  info.showBorder = stream.ReadBoolean();
  info.allowResize = stream.ReadBoolean();
  info.stayOnTop = stream.ReadBoolean();
  info.freezeGame = stream.ReadBoolean();
  const std::vector<uint8_t> text = stream.ReadCompressedBlock()->TakeBytes();
  info.text.assign(text.begin(), text.end());
  GameInformation() = std::move(info);
  return true;
}
