// The desktop platform, apart from the rest so that a program that never builds it (the script runner, the
// tests of the language) does not load the desktop libraries at start.
#include <string>
#include <utility>

#include "platform/GameWindow_Desktop.h"
#include "platform/GraphicsDevice_GL.h"
#include "platform/Platform.h"

std::unique_ptr<RPlatform> MakeDesktopPlatform(RPlatformSetup setup) {
  const std::string title = setup.title;
  const bool drawing = setup.drawing;
  const std::string framesFolder = setup.framesFolder;
  const bool soundIntoFile = setup.audioFile != nullptr;
  setup.drawing = false;  // not under the offscreen driver
  RPlatformParts parts = HeadlessParts(std::move(setup));
  InputScript* script = parts.script.get();
  if (auto window = MakeDesktopWindow(script, parts.points->Clock())) parts.window = std::move(window);
  if (drawing) {
    // The device draws into the game window; without one (no video driver), into a hidden window of its own.
    // The window outlives the device: the platform releases its device first.
    SDL_Window* window = DesktopSdlWindow(*parts.window);
    parts.device = nullptr;
    parts.makeDevice = [window, framesFolder] {
      return MakeGLDeviceOrNull(window != nullptr ? MakeWindowGLHost(window) : MakeOffscreenGLHost(false),
                                framesFolder);
    };
  }
  if (auto view = MakeDesktopLoadWindowView()) parts.loadView = std::move(view);
  parts.clock = MakeSystemClock();
  if (!soundIntoFile) parts.audio = MakeDeviceAudioOutput(AudioClock);
  parts.dialogs = MakeDesktopDialogs(title, ScriptAnswers(script, *parts.points));
  if (parts.recorder) parts.dialogs = MakeRecordingDialogs(std::move(parts.dialogs), *parts.recorder);
  return std::make_unique<RPlatform>(std::move(parts));
}
