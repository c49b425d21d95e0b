// The platform tests run on: the headless platform on real time, a registry in memory, with dialogs of the test's choosing
// (recording ones, mostly). Installing it replaces the whole platform, so nothing a previous test did to
// the window, the device or the clock is seen by the next.
#pragma once

#include <memory>

#include "platform/GraphicsDevice_GL.h"
#include "platform/Platform.h"

// The parts of the test platform, for a test that replaces one more of them (the clock, the loading view).
inline RPlatformParts TestPlatformParts(std::unique_ptr<Dialogs> dialogs = MakeHeadlessDialogs()) {
  RPlatformParts parts = HeadlessParts({});
  parts.clock = MakeSystemClock();
  parts.dialogs = std::move(dialogs);
  parts.registry = MakeMemoryRegistryStore();
  return parts;
}

inline void InstallTestPlatform(RPlatformParts parts) {
  InstallPlatform(std::make_unique<RPlatform>(std::move(parts)));
}

// Installs the test platform drawing through `device` (a recording device, mostly).
inline void InstallTestPlatform(std::unique_ptr<GraphicsDevice> device,
                                std::unique_ptr<Dialogs> dialogs = MakeHeadlessDialogs()) {
  RPlatformParts parts = TestPlatformParts(std::move(dialogs));
  parts.device = std::move(device);
  InstallTestPlatform(std::move(parts));
}

// Installs the test platform with `dialogs`; a fixture's tear-down installs it again without arguments.
inline void InstallTestPlatform(std::unique_ptr<Dialogs> dialogs = MakeHeadlessDialogs()) {
  InstallTestPlatform(TestPlatformParts(std::move(dialogs)));
}

// The test platform keeps the null device; a test that looks at pixels makes the GL device on a hidden window
// of the environment's video driver (the offscreen one under the test command). nullptr when no GL context
// can be made: the test then skips.
inline std::unique_ptr<GLDevice> MakeTestGLDevice() { return MakeGLDevice(MakeOffscreenGLHost(false)); }
