#include "base/Option_Main.h"

#include <sys/resource.h>

#include <algorithm>

#include "base/Support_Reset.h"
#include "base/Support_Stream.h"
#include "base/Support_Sync.h"

RGameSettings& GameSettings() {
  static CRunnerState<RGameSettings> settings;
  return *settings;
}

RRunnerOptions& RunnerOptions() {
  static RRunnerOptions options;
  return options;
}

RLoadedGame& LoadedGame() {
  static CRunnerState<RLoadedGame> game;
  return *game;
}

std::span<const RGameSettingField> GameSettingFields() {
  using G = RGameSettings;
  static const RGameSettingField kFields[] = {
      {"StartFullScreen", &G::StartFullScreen},
      {"InterpolatePixels", &G::InterpolatePixels},
      {"NoBorder", &G::NoBorder},
      {"ShowCursor", &G::ShowCursor},
      {"Scaling", &G::Scaling},
      {"AllowResize", &G::AllowResize},
      {"StayOnTop", &G::StayOnTop},
      {"OutsideColor", &G::OutsideColor},
      {"SetResolution", &G::SetResolution},
      {"ColorDepth", &G::ColorDepth},
      {"Resolution", &G::Resolution},
      {"Frequency", &G::Frequency},
      {"NoButtons", &G::NoButtons},
      {"WaitVSync", &G::WaitVSync},
      {"F4SwitchesScreen", &G::F4SwitchesScreen},
      {"F1ShowsInfo", &G::F1ShowsInfo},
      {"EscEndsGame", &G::EscEndsGame},
      {"F5F6SaveLoad", &G::F5F6SaveLoad},
      {"F9Screenshot", &G::F9Screenshot},
      {"CloseAsEsc", &G::CloseAsEsc},
      {"Priority", &G::Priority},
      {"FreezeOnLoseFocus", &G::FreezeOnLoseFocus},
      {"ShowProgressBar", &G::ShowProgressBar},
      {"BackBarImage", &G::BackBarImage, true},
      {"FrontBarImage", &G::FrontBarImage, true},
      {"LoadingImage", &G::LoadingImage},
      {"ImageTransparent", &G::ImageTransparent},
      {"ImageAlpha", &G::ImageAlpha},
      {"ScaleProgressBar", &G::ScaleProgressBar},
      {"ShowErrors", &G::ShowErrors},
      {"LogErrors", &G::LogErrors},
      {"AbortOnErrors", &G::AbortOnErrors},
      {"UninitializedAsZero", &G::UninitializedAsZero},
  };
  return kFields;
}

namespace {

// A picture is a Boolean "present" and, when present, the file's bytes as a compressed block.
void SyncField(CSync& s, RStoredPicture& picture) { SyncCompressed(s, picture); }
template <class T>
void SyncField(CSync& s, T& v) {
  Sync(s, v);
}

void SyncConstants(CSync& s, std::vector<std::pair<std::string, std::string>>& constants) {
  int32_t count = static_cast<int32_t>(constants.size());
  Sync(s, count);
  if (!s.Active() || s.Sizing()) return;
  if (s.Loading()) {
    // Each pair takes at least two length Integers: a count beyond what is left is a damaged record, found
    // before anything is reserved for it.
    if (count > 0 && static_cast<size_t>(count) > s.Stream().Remaining() / 8)
      throw CStreamError("constant count beyond the end of the data");
    constants.resize(static_cast<size_t>(std::max(count, 0)));
  }
  for (auto& [name, value] : constants) {
    Sync(s, name);
    Sync(s, value);
  }
}

}  // namespace

void Sync(CSync& s, RGameSettings& settings) {
  SyncVersion(s, settings.version, kGameSettingsVersion);
  for (const RGameSettingField& field : GameSettingFields()) {
    // ShowProgressBar comes before the bar pictures, so when loading it is already read here. The fewest
    // bytes are those of a record without them.
    if (field.onlyWithProgressBar && (!settings.ShowProgressBar || s.Sizing())) continue;
    std::visit([&](auto member) { SyncField(s, settings.*member); }, field.member);
  }
  SyncConstants(s, settings.Constants);
}

bool ReadGameSettings(CStream& stream, RGameSettings& settings) {
  settings = RGameSettings{};
  return LoadRecord(stream, settings);
}

void ApplyPriority(const RGameSettings& settings) {
  // Niceness of the runner's (single) thread for priority 1 (above normal) and 2 (high class, highest
  // thread). Lowering niceness needs a privilege or a nice limit; without it the call fails and nothing
  // changes, which is what the game expects on a system that does not grant it.
  static constexpr int kNiceness[] = {0, -5, -15};
  if (settings.Priority < 1 || settings.Priority > 2) return;
  setpriority(PRIO_PROCESS, 0, kNiceness[settings.Priority]);
}
