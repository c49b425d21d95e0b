#include "platform/Platform.h"

#include <cassert>
#include <utility>

#include "platform/GraphicsDevice_GL.h"

namespace {

std::unique_ptr<RPlatform>& Current() {
  static std::unique_ptr<RPlatform> platform = [] {
    RPlatformParts parts = HeadlessParts({});
    parts.clock = MakeSystemClock();
    return std::make_unique<RPlatform>(std::move(parts));
  }();
  return platform;
}

}  // namespace

int64_t AudioClock() { return Platform().Clock().TickMilliseconds(); }

DialogAnswerSource ScriptAnswers(InputScript* script, StepCounter stepsDone) {
  if (script == nullptr) return {};
  return [script, stepsDone = std::move(stepsDone)] {
    return script->NextAnswer(stepsDone ? std::optional<int64_t>(stepsDone()) : std::nullopt);
  };
}

RPlatform::RPlatform(RPlatformParts parts) : parts_(std::move(parts)) {
  assert(parts_.window && (parts_.device || parts_.makeDevice) && parts_.audio && parts_.cd && parts_.clock &&
         parts_.dialogs && parts_.loadView && parts_.registry);
  parts_.cd->PlayThrough(*parts_.audio);
}

GraphicsDevice& RPlatform::Device() const {
  if (!parts_.device) parts_.device = parts_.makeDevice();
  return *parts_.device;
}

std::optional<RJoystickReport> RPlatform::Joystick(int index) const {
  if (index < 0 || index > 1) return std::nullopt;
  std::optional<RJoystickReport> report = parts_.script ? parts_.script->Joystick(index) : ReadJoystick(index);
  if (parts_.recorder) parts_.recorder->SeeJoystick(index, report);
  return report;
}

RPlatform& Platform() { return *Current(); }

void InstallPlatform(std::unique_ptr<RPlatform> platform) {
  Current().reset();
  Current() = std::move(platform);
}

RPlatformParts HeadlessParts(RPlatformSetup setup) {
  RPlatformParts parts;
  parts.script = std::move(setup.script);
  const StepCounter stepsDone = setup.stepsDone;
  parts.window = MakeHeadlessWindow(parts.script.get(), std::move(setup.stepsDone));
  if (setup.drawing) {
    parts.makeDevice = [folder = setup.framesFolder] { return MakeGLDeviceOrNull(MakeOffscreenGLHost(true), folder); };
  } else {
    parts.device = MakeNullDevice();
  }
  parts.audio = std::make_unique<LoopbackAudioOutput>(AudioClock);
  parts.cd = MakeCdDevice(setup.cdDrive);
  parts.clock = MakeVirtualClock();
  parts.dialogs = MakeHeadlessDialogs(ScriptAnswers(parts.script.get(), stepsDone));
  parts.recorder = std::move(setup.recorder);
  if (parts.recorder) parts.dialogs = MakeRecordingDialogs(std::move(parts.dialogs), *parts.recorder);
  parts.loadView = MakeHeadlessLoadWindowView();
  parts.registry = MakeUserRegistryStore();
  return parts;
}

std::unique_ptr<RPlatform> MakeHeadlessPlatform(RPlatformSetup setup) {
  return std::make_unique<RPlatform>(HeadlessParts(std::move(setup)));
}
