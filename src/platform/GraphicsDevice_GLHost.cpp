// The GL hosts: an SDL window (hidden, or the game's own) with an OpenGL 3.3 core context of the device's.
#include <SDL.h>

#include "platform/DesktopVideo.h"
#include "platform/GraphicsDevice_GL.h"

namespace {

// The size of the hidden window's drawable: presenting has somewhere to go, at little cost.
constexpr int kOffscreenWidth = 640, kOffscreenHeight = 480;

void AskForCoreContext() {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The device draws into framebuffer objects of its own; the drawable only receives finished frames.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

class SdlGLHost final : public GLHost {
 public:
  // `ownsWindow`: the window was made for the host and goes with it.
  SdlGLHost(SDL_Window* window, SDL_GLContext context, bool ownsWindow)
      : window_(window), context_(context), ownsWindow_(ownsWindow) {}
  ~SdlGLHost() override {
    if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context_);
    if (ownsWindow_) SDL_DestroyWindow(window_);
  }
  SdlGLHost(const SdlGLHost&) = delete;
  SdlGLHost& operator=(const SdlGLHost&) = delete;

  bool MakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
  void Swap(bool waitVSync) override {
    const int interval = waitVSync ? 1 : 0;
    if (interval != swapInterval_ && SDL_GL_SetSwapInterval(interval) == 0) swapInterval_ = interval;
    SDL_GL_SwapWindow(window_);
  }
  void DrawableSize(int& width, int& height) const override { SDL_GL_GetDrawableSize(window_, &width, &height); }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
  bool ownsWindow_;
  int swapInterval_ = -2;  // not set yet
};

// The context attributes were asked for before.
std::unique_ptr<GLHost> MakeHost(SDL_Window* window, bool ownsWindow) {
  SDL_GLContext context = SDL_GL_CreateContext(window);  // also makes it current
  if (context == nullptr) {
    if (ownsWindow) SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::make_unique<SdlGLHost>(window, context, ownsWindow);
}

}  // namespace

std::unique_ptr<GLHost> MakeOffscreenGLHost(bool offscreenDriver) {
  // Over the environment's choice too: a run without a window must not reach for a display.
  if (offscreenDriver && SDL_WasInit(SDL_INIT_VIDEO) == 0)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (!StartDesktopVideo()) return nullptr;
  AskForCoreContext();
  SDL_Window* window = SDL_CreateWindow("runner", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kOffscreenWidth,
                                        kOffscreenHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) return nullptr;
  return MakeHost(window, true);
}

std::unique_ptr<GLHost> MakeWindowGLHost(SDL_Window* window) {
  if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) return nullptr;
  AskForCoreContext();
  return MakeHost(window, false);
}
