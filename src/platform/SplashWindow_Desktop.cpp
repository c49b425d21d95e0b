/*
 * Implements the splash window on SDL, with an OpenGL context and the immediate-mode toolkit that
 * UiWindow provides. OpenDesktopSplashWindow makes the window, sets its size, border, stacking and
 * placement, and opens it beside the game window. Each Show then runs one frame of it through
 * UiWindow::Frame: it uploads the picture into a texture and reads Escape, mouse clicks and the
 * close button from that frame's events.
 */
#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include "base/Graphics_Bitmap32.h"
#include "platform/SplashWindow.h"
#include "platform/TextEncoding.h"
#include "platform/UiWindow.h"

namespace {

// The toolkit window the picture fills, black where the picture does not reach, without padding, border or scroll bars.
constexpr ImGuiWindowFlags kPictureFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;

class DesktopSplashWindow final : public SplashWindow {
 public:
  DesktopSplashWindow(std::unique_ptr<UiWindow> window, bool cursor) : window_(std::move(window)), cursor_(cursor) {
    window_->Open();
  }

  RClientSize ClientSize() const override {
    RClientSize size;
    SDL_GetWindowSize(window_->Window(), &size.width, &size.height);
    return size;
  }

  void SetClientSize(int width, int height) override {
    // Both sides pass through ClampClientSide, and the window is centred again at its new size.
    SDL_SetWindowSize(window_->Window(), ClampClientSide(width), ClampClientSide(height));
    SDL_SetWindowPosition(window_->Window(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }

  RSplashWindowInput Show(const CBitmap32& picture) override {
    RSplashWindowInput input;
    // Once the window has been closed it is not drawn again, and every later Show reports close.
    if (!window_->IsOpen()) {
      input.close = true;
      return input;
    }
    input.close = !window_->Frame([&] {
      Draw(picture);
      // Repeat is off, so holding Escape counts only once; a press of any mouse button in this
      // frame counts as a click.
      input.escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
      for (int b = 0; b < ImGuiMouseButton_COUNT; ++b) input.click = input.click || ImGui::IsMouseClicked(b);
      // The toolkit sets the cursor afresh each frame, so hiding it has to be repeated every
      // frame.
      if (!cursor_) ImGui::SetMouseCursor(ImGuiMouseCursor_None);
      return true;
    });
    return input;
  }

 private:
  // The picture goes into the window's one texture (made in the window's own context, which frees it with
  // itself) and fills a toolkit window at the top left.
  void Draw(const CBitmap32& picture) {
    // The texture is made on the first draw only and is refilled with the whole picture every
    // frame, so a picture of another size needs no extra step.
    if (texture_ == 0) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Rows of 32-bit pixels are always a multiple of 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Device colours 0xAARRGGBB are the bytes blue, green, red, alpha in memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.Width(), picture.Height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 picture.Pixels().data());
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 255));
    // The toolkit window covers the main viewport. The picture is drawn at its own pixel size from
    // the top left, and the black background shows wherever it does not reach.
    ImGui::Begin("splash", nullptr, kPictureFlags);
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_)),
                 ImVec2(static_cast<float>(picture.Width()), static_cast<float>(picture.Height())));
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
  }

  std::unique_ptr<UiWindow> window_;
  bool cursor_;
  GLuint texture_ = 0;
};

}  // namespace

std::unique_ptr<SplashWindow> OpenDesktopSplashWindow(const RSplashWindowSetup& setup) {
  std::string caption;
  // Line breaks are dropped from the caption before it is converted to UTF-8.
  for (char c : setup.caption)
    if (c != '\r' && c != '\n') caption += c;
  auto window = UiWindow::Create(Cp1252ToUtf8(caption), ClampClientSide(setup.width), ClampClientSide(setup.height));
  if (window == nullptr) return nullptr;
  SDL_Window* sdl = window->Window();
  SDL_SetWindowResizable(sdl, SDL_FALSE);
  SDL_SetWindowAlwaysOnTop(sdl, setup.stayOnTop ? SDL_TRUE : SDL_FALSE);
  SDL_Rect screen{0, 0, setup.width, setup.height};
  // Full screen takes the bounds of the display the window is on and drops the border. If those
  // bounds cannot be read, the window keeps the setup size, framed according to setup.border, and
  // is centred.
  if (setup.fullScreen && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &screen) == 0) {
    SDL_SetWindowBordered(sdl, SDL_FALSE);
    SDL_SetWindowSize(sdl, screen.w, screen.h);
    SDL_SetWindowPosition(sdl, screen.x, screen.y);
  } else {
    SDL_SetWindowBordered(sdl, setup.border ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowPosition(sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  return std::make_unique<DesktopSplashWindow>(std::move(window), setup.cursor);
}
