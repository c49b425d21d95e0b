// The desktop platform, apart from the rest so that a program that never builds it (the script runner, the
// tests of the language) does not load the desktop libraries at start.
#include <string>
#include <utility>

#include "platform/GraphicsDevice_GL.h"
#include "platform/Platform.h"

std::unique_ptr<RPlatform> MakeDesktopPlatform(RPlatformSetup setup) {
  const std::string title = setup.title;
  const StepCounter stepsDone = setup.stepsDone;
  const bool drawing = setup.drawing;
  const std::string framesFolder = setup.framesFolder;
  setup.drawing = false;  // not under the offscreen driver
  RPlatformParts parts = HeadlessParts(std::move(setup));
  if (drawing) {
    parts.device = nullptr;
    parts.makeDevice = [framesFolder] { return MakeGLDeviceOrNull(MakeOffscreenGLHost(false), framesFolder); };
  }
  InputScript* script = parts.script.get();
  if (auto window = MakeDesktopWindow(script, stepsDone)) parts.window = std::move(window);
  if (auto view = MakeDesktopLoadWindowView()) parts.loadView = std::move(view);
  parts.clock = MakeSystemClock();
  parts.dialogs = MakeDesktopDialogs(title, ScriptAnswers(script));
  return std::make_unique<RPlatform>(std::move(parts));
}
