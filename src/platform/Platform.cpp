/*
 * Holds the one platform that the program reaches through Platform(), and builds the parts of a
 * headless run. RPlatform checks its parts once and routes the CD drive through the sound output.
 * It makes the graphics device on first use. Unless a script supplies joystick readings, it
 * samples each joystick once per input position.
 */
#include "platform/Platform.h"

#include <cassert>
#include <utility>

#include "platform/GraphicsDevice_GL.h"

namespace {

std::unique_ptr<RPlatform>& Current() {
  // Made on the first call: headless parts with no setup, but with the real-time clock in place of
  // the virtual one.
  static std::unique_ptr<RPlatform> platform = [] {
    RPlatformParts parts = HeadlessParts({});
    parts.clock = MakeSystemClock();
    return std::make_unique<RPlatform>(std::move(parts));
  }();
  return platform;
}

}  // namespace

int64_t AudioClock() { return Platform().Clock().TickMilliseconds(); }

DialogAnswerSource ScriptAnswers(InputScript* script, const MessagePoints& points) {
  if (script == nullptr) return {};
  // The lambda keeps a reference to points, so that MessagePoints must outlive the answer source;
  // HeadlessParts passes the one the parts own.
  return [script, &points] {
    return script->NextAnswer(points.Now());
  };
}

RPlatform::RPlatform(RPlatformParts parts) : parts_(std::move(parts)) {
  assert(parts_.points && parts_.window && (parts_.device || parts_.makeDevice) && parts_.audio && parts_.cd && parts_.clock &&
         parts_.dialogs && parts_.loadView && parts_.registry);
  parts_.cd->PlayThrough(*parts_.audio);
}

GraphicsDevice& RPlatform::Device() const {
  if (!parts_.device) parts_.device = parts_.makeDevice();
  return *parts_.device;
}

std::optional<RJoystickReport> RPlatform::Joystick(int index) const {
  if (index < 0 || index > 1) return std::nullopt;
  const RInputPosition now = parts_.points->Now();
  std::optional<RJoystickReport> report;
  if (parts_.script) {
    parts_.script->TakeDue(now);
    report = parts_.script->Joystick(index);
  } else {
    RJoystickSample& sample = joysticks_[index];
    // A reading from an earlier position, or no reading yet, is replaced. Later calls at the same
    // position return the stored report, so two reads between two message points see the same
    // value.
    if (sample.at != now) sample = {now, ReadJoystick(index)};
    report = sample.report;
  }
  if (parts_.recorder) parts_.recorder->SeeJoystick(index, report);
  return report;
}

RPlatform& Platform() { return *Current(); }

void InstallPlatform(std::unique_ptr<RPlatform> platform) {
  // Resetting first destroys the old platform before the move assignment, rather than after the
  // new one is already in place.
  Current().reset();
  Current() = std::move(platform);
}

RPlatformParts HeadlessParts(RPlatformSetup setup) {
  RPlatformParts parts;
  parts.points = std::make_unique<MessagePoints>(std::move(setup.stepsDone));
  parts.script = std::move(setup.script);
  parts.window = MakeHeadlessWindow(parts.script.get(), parts.points->Clock());
  if (setup.drawing) {
    parts.makeDevice = [folder = setup.framesFolder] { return MakeGLDeviceOrNull(MakeOffscreenGLHost(true), folder); };
  } else {
    parts.device = MakeNullDevice();
  }
  auto audio = std::make_unique<LoopbackAudioOutput>(AudioClock);
  if (setup.audioFile) audio->RecordInto(std::move(setup.audioFile));
  parts.audio = std::move(audio);
  parts.cd = MakeCdDevice(setup.cdDrive);
  parts.clock = MakeVirtualClock();
  parts.dialogs = MakeHeadlessDialogs(ScriptAnswers(parts.script.get(), *parts.points));
  parts.recorder = std::move(setup.recorder);
  if (parts.recorder) parts.recorder->KeyBy(parts.points->Clock());
  // The recording dialogs wrap the script-answered ones, once the recorder is keyed by the points'
  // clock.
  if (parts.recorder) parts.dialogs = MakeRecordingDialogs(std::move(parts.dialogs), *parts.recorder);
  parts.loadView = MakeHeadlessLoadWindowView();
  parts.registry = MakeUserRegistryStore();
  return parts;
}

std::unique_ptr<RPlatform> MakeHeadlessPlatform(RPlatformSetup setup) {
  return std::make_unique<RPlatform>(HeadlessParts(std::move(setup)));
}
