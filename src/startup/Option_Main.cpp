#include "startup/Option_Main.h"

#include <sys/resource.h>

#include "startup/Support_Reset.h"
#include "startup/Support_Stream.h"

RGameSettings& GameSettings() {
  static CRunnerState<RGameSettings> settings;
  return *settings;
}

bool ReadGameSettings(CStream& stream, RGameSettings& settings) {
  settings = RGameSettings{};
  if (stream.ReadInteger() != kGameSettingsVersion) return false;
  RGameSettings& s = settings;
  s.StartFullScreen = stream.ReadBoolean();
  s.InterpolatePixels = stream.ReadBoolean();
  s.NoBorder = stream.ReadBoolean();
  s.ShowCursor = stream.ReadBoolean();
  s.Scaling = stream.ReadInteger();
  s.AllowResize = stream.ReadBoolean();
  s.StayOnTop = stream.ReadBoolean();
  s.OutsideColor = stream.ReadInteger();
  s.SetResolution = stream.ReadBoolean();
  s.ColorDepth = stream.ReadInteger();
  s.Resolution = stream.ReadInteger();
  s.Frequency = stream.ReadInteger();
  s.NoButtons = stream.ReadBoolean();
  s.WaitVSync = stream.ReadBoolean();
  s.F4SwitchesScreen = stream.ReadBoolean();
  s.F1ShowsInfo = stream.ReadBoolean();
  s.EscEndsGame = stream.ReadBoolean();
  s.F5F6SaveLoad = stream.ReadBoolean();
  s.F9Screenshot = stream.ReadBoolean();
  s.CloseAsEsc = stream.ReadBoolean();
  s.Priority = stream.ReadInteger();
  s.FreezeOnLoseFocus = stream.ReadBoolean();
  s.ShowProgressBar = stream.ReadBoolean();
  if (s.ShowProgressBar) {  // the bar pictures are in the record only when the bar is shown
    s.BackBarImage = stream.ReadBitmap();
    s.FrontBarImage = stream.ReadBitmap();
  }
  s.LoadingImage = stream.ReadBitmap();
  s.ImageTransparent = stream.ReadBoolean();
  s.ImageAlpha = stream.ReadInteger();
  s.ScaleProgressBar = stream.ReadBoolean();
  s.ShowErrors = stream.ReadBoolean();
  s.LogErrors = stream.ReadBoolean();
  s.AbortOnErrors = stream.ReadBoolean();
  s.UninitializedAsZero = stream.ReadBoolean();
  const int32_t count = stream.ReadInteger();
  // Each pair takes at least two length Integers: a count beyond what is left is a damaged record, found
  // before anything is reserved for it.
  if (count > 0 && static_cast<size_t>(count) > stream.Remaining() / 8)
    throw CStreamError("constant count beyond the end of the data");
  for (int32_t i = 0; i < count; ++i) {
    std::string name = stream.ReadString();
    std::string value = stream.ReadString();
    s.Constants.emplace_back(std::move(name), std::move(value));
  }
  return true;
}

void ApplyPriority(const RGameSettings& settings) {
  // Niceness of the runner's (single) thread for priority 1 (above normal) and 2 (high class, highest
  // thread). Lowering niceness needs a privilege or a nice limit; without it the call fails and nothing
  // changes, which is what the game expects on a system that does not grant it.
  static constexpr int kNiceness[] = {0, -5, -15};
  if (settings.Priority < 1 || settings.Priority > 2) return;
  setpriority(PRIO_PROCESS, 0, kNiceness[settings.Priority]);
}
