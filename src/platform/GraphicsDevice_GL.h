// The rendering device drawn with OpenGL 3.3 core: a small shader program stands in for texture stage 0
// (GraphicsDevice_GLShader), the back buffer and the render-target textures are framebuffer objects of our
// own, and presenting blits the back buffer into the drawable of the GL host (a window, or a hidden window of
// the offscreen driver). GL hears only of states that differ from what it has (GraphicsDevice_GLState).
//
// Consecutive draws that share every state but their texture are collected and drawn with one GL draw call,
// in their order (GraphicsDevice_GLBatch).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/GraphicsDevice.h"

struct SDL_Window;

// Where the device's GL context lives and where presented frames go.
class GLHost {
 public:
  virtual ~GLHost() = default;
  // Makes the host's context current on this thread; false when it cannot be.
  virtual bool MakeCurrent() = 0;
  // Shows what was drawn into the drawable, waiting for the vertical blank when asked.
  virtual void Swap(bool waitVSync) = 0;
  virtual void DrawableSize(int& width, int& height) const = 0;
};

// A hidden window with its own OpenGL 3.3 core context, under the video driver that runs (the offscreen one
// in tests and headless runs); nullptr when none can be made. `offscreenDriver` asks for the offscreen driver
// when the video subsystem has not been started yet.
std::unique_ptr<GLHost> MakeOffscreenGLHost(bool offscreenDriver);
// A context of its own on `window`, which was made with SDL_WINDOW_OPENGL and outlives the host; nullptr
// when no OpenGL 3.3 core context can be made on it.
std::unique_ptr<GLHost> MakeWindowGLHost(SDL_Window* window);

class GLDevice : public GraphicsDevice {
 public:
  // Batching is on unless the environment sets RUNNER_NO_BATCHING=1; off, every draw is its own GL draw.
  virtual void SetBatching(bool on) = 0;
  virtual bool Batching() const = 0;
  // The GL draw calls issued for primitives since the device was made.
  virtual uint64_t DrawCalls() const = 0;
};

// A device drawing with the host's context, with a back buffer of the default present parameters; nullptr
// for no host, or when the context lacks what the device needs.
std::unique_ptr<GLDevice> MakeGLDevice(std::unique_ptr<GLHost> host);
// The GL device on `host`, writing its frames into `framesFolder` (see FrameFiles.h) unless that is empty;
// when none can be made, the null device, said once on standard error.
std::unique_ptr<GraphicsDevice> MakeGLDeviceOrNull(std::unique_ptr<GLHost> host, const std::string& framesFolder);
