#include "platform/Platform.h"

#include <cassert>
#include <utility>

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

DialogAnswerSource ScriptAnswers(InputScript* script) {
  if (script == nullptr) return {};
  return [script] { return script->NextAnswer(); };
}

RPlatform::RPlatform(RPlatformParts parts) : parts_(std::move(parts)) {
  assert(parts_.window && parts_.device && parts_.audio && parts_.clock && parts_.dialogs && parts_.loadView);
}

RPlatform& Platform() { return *Current(); }

void InstallPlatform(std::unique_ptr<RPlatform> platform) {
  Current().reset();
  Current() = std::move(platform);
}

RPlatformParts HeadlessParts(RPlatformSetup setup) {
  RPlatformParts parts;
  parts.script = std::move(setup.script);
  parts.window = MakeHeadlessWindow(parts.script.get(), std::move(setup.stepsDone));
  parts.device = MakeNullDevice();
  parts.audio = MakeNullAudioOutput();
  parts.clock = MakeVirtualClock();
  parts.dialogs = MakeHeadlessDialogs(ScriptAnswers(parts.script.get()));
  parts.loadView = MakeHeadlessLoadWindowView();
  return parts;
}

std::unique_ptr<RPlatform> MakeHeadlessPlatform(RPlatformSetup setup) {
  return std::make_unique<RPlatform>(HeadlessParts(std::move(setup)));
}
