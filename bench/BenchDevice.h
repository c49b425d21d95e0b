// The device the frame benchmarks draw on: the GL device of the offscreen driver (Mesa's software rasteriser
// when there is no GPU), installed as the headless platform's.
#pragma once

#include <time.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "BenchTiming.h"
#include "base/Support_Reset.h"
#include "graphics/Graphics_D3D.h"
#include "platform/GraphicsDevice_GL.h"
#include "platform/Platform.h"

namespace benchdevice {

// The installed device, or nullptr (said on standard error) when no OpenGL 3.3 context can be made.
inline GLDevice* InstallGLDevice() {
  std::unique_ptr<GLDevice> gl = MakeGLDevice(MakeOffscreenGLHost(true));
  if (gl == nullptr) {
    std::fprintf(stderr, "no OpenGL 3.3 context: nothing to measure\n");
    return nullptr;
  }
  GLDevice* device = gl.get();
  RPlatformParts parts = HeadlessParts({});
  parts.device = std::move(gl);
  InstallPlatform(std::make_unique<RPlatform>(std::move(parts)));
  return device;
}

// The installed device with the runner's state fresh and a 1024 x 768 windowed device made on it, ready for
// a frame benchmark; nullptr when either fails.
inline GLDevice* StartFrameDevice() {
  GLDevice* device = InstallGLDevice();
  if (device == nullptr) return nullptr;
  ResetRunnerState();
  if (!CreateDevice(1024, 768, false)) return nullptr;
  return device;
}

// The medians of the drawing thread's CPU time and the wall time of `frames` frames drawn by `draw`, after
// `warmUp` frames. A frame ends with a 1 x 1 read of the back buffer, which waits until the device has drawn
// everything.
struct RFrameTimes {
  double cpu = 0, wall = 0;
};
template <class Draw>
RFrameTimes TimeFrames(GLDevice& device, int warmUp, int frames, const Draw& draw) {
  using benchtiming::Seconds;
  std::vector<double> cpu, wall;
  for (int frame = 0; frame < warmUp + frames; ++frame) {
    const double cpu0 = Seconds(CLOCK_THREAD_CPUTIME_ID), wall0 = Seconds(CLOCK_MONOTONIC);
    BeginFrame();
    draw();
    device.EndScene();
    const double cpu1 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    uint32_t pixel = 0;
    device.ReadPixels(nullptr, {0, 0, 1, 1}, {&pixel, 1});
    const double wall1 = Seconds(CLOCK_MONOTONIC);
    if (frame < warmUp) continue;
    cpu.push_back(cpu1 - cpu0);
    wall.push_back(wall1 - wall0);
  }
  return {benchtiming::Median(cpu), benchtiming::Median(wall)};
}

}  // namespace benchdevice
