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

// The script's answers for the dialogs; none without a script.
DialogAnswerSource ScriptAnswers(InputScript* script) {
  if (script == nullptr) return {};
  return [script] { return script->NextAnswer(); };
}

}  // namespace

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

std::unique_ptr<RPlatform> MakeDesktopPlatform(RPlatformSetup setup) {
  const std::string title = setup.title;
  const StepCounter stepsDone = setup.stepsDone;
  RPlatformParts parts = HeadlessParts(std::move(setup));
  InputScript* script = parts.script.get();
  if (auto window = MakeDesktopWindow(script, stepsDone)) parts.window = std::move(window);
  if (auto view = MakeDesktopLoadWindowView()) parts.loadView = std::move(view);
  parts.clock = MakeSystemClock();
  parts.dialogs = MakeDesktopDialogs(title, ScriptAnswers(script));
  return std::make_unique<RPlatform>(std::move(parts));
}
