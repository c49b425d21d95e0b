#include <SDL.h>
#include <SDL_shape.h>

#include <algorithm>

#include "platform/DesktopVideo.h"
#include "platform/FontRaster.h"
#include "platform/LoadWindow.h"
#include "platform/LoadWindow_Render.h"

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Input and window events of the loading window: the window has no use for them, and they must not reach
// whatever reads the event queue after loading.
int DropOwnEvents(void* windowId, SDL_Event* e) {
  const Uint32 id = *static_cast<Uint32*>(windowId);
  switch (e->type) {
    case SDL_WINDOWEVENT: return e->window.windowID != id;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e->key.windowID != id;
    case SDL_TEXTINPUT: return e->text.windowID != id;
    case SDL_MOUSEMOTION: return e->motion.windowID != id;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e->button.windowID != id;
    case SDL_MOUSEWHEEL: return e->wheel.windowID != id;
    default: return 1;
  }
}

class DesktopLoadWindowView final : public LoadWindowView {
 public:
  DesktopLoadWindowView() : font_(OpenLoadFormFont()) {}
  ~DesktopLoadWindowView() override { Hide(); }

  void Show(const LoadFormState& state) override {
    Hide();
    const CBitmap32 pixels = RenderLoadForm(state, font_.get());
    const int w = std::max(pixels.Width(), 1), h = std::max(pixels.Height(), 1);
    const Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    // A shaped window where the desktop has them; elsewhere the colour key is not shown.
    if (state.hasTransparentColor) window_ = SDL_CreateShapedWindow("", state.left, state.top, w, h, flags);
    if (window_ == nullptr) window_ = SDL_CreateWindow("", state.left, state.top, w, h, flags);
    if (window_ == nullptr) return;
    windowId_ = SDL_GetWindowID(window_);
    if (state.alpha < 255) SDL_SetWindowOpacity(window_, std::clamp(state.alpha, 0, 254) / 255.0f);
    waitCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    if (waitCursor_ != nullptr) SDL_SetCursor(waitCursor_);
    // The shape is set before the window appears, so the unshaped window never flashes; the pixels are
    // drawn again once it is on screen, since a window that is not yet mapped keeps none.
    Present(pixels);
    SDL_SetWindowPosition(window_, state.left, state.top);
    SDL_ShowWindow(window_);
    Present(pixels);
    HandleMessages();
  }

  void Update(const LoadFormState& state) override {
    if (window_ == nullptr) return;
    Present(RenderLoadForm(state, font_.get()));
    HandleMessages();
  }

  void Hide() override {
    if (window_ == nullptr) return;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (waitCursor_ != nullptr) {
      SDL_SetCursor(SDL_GetDefaultCursor());
      SDL_FreeCursor(waitCursor_);
      waitCursor_ = nullptr;
    }
    HandleMessages();
  }

  void ScreenSize(int& width, int& height) const override { DesktopScreenSize(width, height); }

 private:
  void Present(const CBitmap32& pixels) {
    if (pixels.Pixels().empty()) return;
    SurfacePtr source(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels.Pixels().data()), pixels.Width(), pixels.Height(), 32,
        pixels.Width() * 4, SDL_PIXELFORMAT_ARGB8888));
    if (source == nullptr) return;
    if (SDL_IsShapedWindow(window_)) {
      SDL_WindowShapeMode mode{};
      mode.mode = ShapeModeBinarizeAlpha;
      mode.parameters.binarizationCutoff = 128;
      SDL_SetWindowShape(window_, source.get(), &mode);
    }
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source.get(), nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window_);
  }

  // Lets the desktop process what is pending (exposure, moves) and drops what was meant for this window.
  void HandleMessages() {
    SDL_PumpEvents();
    SDL_FilterEvents(DropOwnEvents, &windowId_);
  }

  std::unique_ptr<FontRaster> font_;
  SDL_Window* window_ = nullptr;
  Uint32 windowId_ = 0;
  SDL_Cursor* waitCursor_ = nullptr;
};

}  // namespace

std::unique_ptr<LoadWindowView> MakeDesktopLoadWindowView() {
  if (!StartDesktopVideo()) return nullptr;
  return std::make_unique<DesktopLoadWindowView>();
}

void DesktopScreenSize(int& width, int& height) {
  width = 1024;
  height = 768;
  SDL_DisplayMode mode;
  if (StartDesktopVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    width = mode.w;
    height = mode.h;
  }
}
