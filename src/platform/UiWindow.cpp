#include "platform/UiWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <utility>
#include <vector>

#include "platform/DesktopVideo.h"
#include "platform/FontRaster.h"
#include "platform/Signals.h"

namespace {

// The characters game text can hold (code page 1252) and common punctuation.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x017F, 0x0192, 0x0192, 0x02C6, 0x02DC,
                                    0x2013, 0x203A, 0x20AC, 0x20AC, 0x2122, 0x2122, 0};
constexpr float kFontPixels = 15.0f;
// The faces of styled text, after the window's own font in the atlas: regular, bold, italic, bold italic. The
// family is the one rich text is written in, which fontconfig matches with a face of the same metrics.
constexpr const char* kStyledTextPatterns[] = {"Arial", "Arial:bold", "Arial:italic", "Arial:bold:italic"};
constexpr float kStyledTextPixels = 16.0f;
// How long an idle window waits for an event before drawing the next frame anyway.
constexpr int kIdleWaitMs = 100;
// Events an open window keeps for its next frame.
constexpr size_t kMaxDelivered = 256;

Uint32 EventWindowId(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
  }
}

}  // namespace

namespace {

// The windows open beside the others, which are handed their events.
std::vector<UiWindow::Impl*>& OpenWindows() {
  static std::vector<UiWindow::Impl*> windows;
  return windows;
}

}  // namespace

struct UiWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ImGuiContext* imgui = nullptr;
  bool platformInit = false, rendererInit = false;
  // What was current before this window, given back whenever the window stops drawing.
  SDL_Window* previousWindow = nullptr;
  SDL_GLContext previousGl = nullptr;
  ImGuiContext* previousImgui = nullptr;
  // Open beside the other windows: the events handed to it since its last frame.
  bool open = false;
  std::vector<SDL_Event> delivered;
  // Sees the window's own events before the toolkit does.
  std::function<void(const SDL_Event&)> onEvent;

  void MakeCurrent() {
    previousWindow = SDL_GL_GetCurrentWindow();
    previousGl = SDL_GL_GetCurrentContext();
    previousImgui = ImGui::GetCurrentContext();
    SDL_GL_MakeCurrent(window, gl);
    ImGui::SetCurrentContext(imgui);
  }
  void RestorePrevious() {
    ImGui::SetCurrentContext(previousImgui);
    SDL_GL_MakeCurrent(previousWindow, previousGl);  // with none before, ours is released
  }

  ~Impl() {
    SetOpen(false);
    if (imgui != nullptr) {
      MakeCurrent();
      if (rendererInit) ImGui_ImplOpenGL3_Shutdown();
      if (platformInit) ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext(imgui);
      if (previousImgui == imgui) previousImgui = nullptr;
      RestorePrevious();
    }
    if (gl != nullptr) SDL_GL_DeleteContext(gl);
    if (window != nullptr) SDL_DestroyWindow(window);
  }

  // The toolkit's context with our font and no settings file (it would be written into the game's folder).
  void SetUpToolkit() {
    imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    const std::string font = FindFontFile("sans-serif");
    if (font.empty() || io.Fonts->AddFontFromFileTTF(font.c_str(), kFontPixels, nullptr, kGlyphRanges) == nullptr)
      io.Fonts->AddFontDefault();
    // The styled text faces follow, each in its place even where its face is missing.
    for (const char* pattern : kStyledTextPatterns) {
      const std::string file = FindFontFile(pattern);
      if (file.empty() ||
          io.Fonts->AddFontFromFileTTF(file.c_str(), kStyledTextPixels, nullptr, kGlyphRanges) == nullptr)
        io.Fonts->AddFontDefault();
    }
    ImGui::StyleColorsLight();
    platformInit = ImGui_ImplSDL2_InitForOpenGL(window, gl);
    rendererInit = ImGui_ImplOpenGL3_Init("#version 330 core");
  }

  void SetOpen(bool on) {
    std::vector<Impl*>& all = OpenWindows();
    std::erase(all, this);
    if (on) all.push_back(this);
    open = on;
    if (!on) delivered.clear();
  }

  // Returns false when the window is closed or the program is told to quit.
  bool HandleEvents(bool& quitRequested) {
    const Uint32 id = SDL_GetWindowID(window);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        quitRequested = true;
        open = false;
      } else if (EventWindowId(e) == id) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (onEvent) onEvent(e);
        ImGui_ImplSDL2_ProcessEvent(&e);
      }
    }
    return open;
  }

  // One frame of the toolkit: `frame` issues its calls; true when it asked to go on.
  bool DrawFrame(const std::function<bool()>& frame) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const bool more = frame();
    Render();
    return more;
  }

  void Render() {
    ImGui::Render();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window);
  }
};

UiWindow::UiWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
UiWindow::~UiWindow() = default;

std::unique_ptr<UiWindow> UiWindow::Create(const std::string& utf8Title, int width, int height) {
  if (!StartDesktopVideo()) return nullptr;
  auto impl = std::make_unique<Impl>();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  impl->window = SDL_CreateWindow(utf8Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (impl->window == nullptr) return nullptr;
  impl->previousWindow = SDL_GL_GetCurrentWindow();
  impl->previousGl = SDL_GL_GetCurrentContext();
  impl->previousImgui = ImGui::GetCurrentContext();
  impl->gl = SDL_GL_CreateContext(impl->window);  // also makes it current
  if (impl->gl == nullptr) {
    impl->RestorePrevious();
    return nullptr;
  }
  impl->SetUpToolkit();
  const bool ok = impl->platformInit && impl->rendererInit;
  impl->RestorePrevious();
  if (!ok) return nullptr;
  return std::unique_ptr<UiWindow>(new UiWindow(std::move(impl)));
}

SDL_Window* UiWindow::Window() const { return impl_->window; }

void UiWindow::SetEventHandler(std::function<void(const SDL_Event&)> handler) { impl_->onEvent = std::move(handler); }

bool UiWindow::Run(const std::function<bool()>& frame) {
  Impl& d = *impl_;
  d.MakeCurrent();
  SDL_ShowWindow(d.window);
  SDL_RaiseWindow(d.window);
  bool quitRequested = false, finished = false;
  // The toolkit settles hover and layout over a few frames; after that an idle window waits for input.
  for (int idleFrames = 0;; ++idleFrames) {
    if (idleFrames > 2 && SDL_WaitEventTimeout(nullptr, kIdleWaitMs) == 1) idleFrames = 0;
    // Told to end, or the display gone: the window counts as closed by the player, so that whatever asked
    // carries on to the end of the game.
    if (EndSignalled() || DisplayLost()) break;
    if (!d.HandleEvents(quitRequested)) break;
    finished = !d.DrawFrame(frame);
    if (finished) break;
  }
  SDL_HideWindow(d.window);
  d.RestorePrevious();
  if (quitRequested) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  return finished;
}

void UiWindow::Open() {
  Impl& d = *impl_;
  d.SetOpen(true);
  SDL_ShowWindow(d.window);
  SDL_RaiseWindow(d.window);
}

bool UiWindow::IsOpen() const { return impl_->open; }

bool UiWindow::Frame(const std::function<bool()>& frame) {
  Impl& d = *impl_;
  if (!d.open) return false;
  d.MakeCurrent();
  // A window beside the game must not hold the game's frames to the display's refresh.
  SDL_GL_SetSwapInterval(0);
  bool closed = false;
  for (const SDL_Event& e : std::exchange(d.delivered, {})) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
    ImGui_ImplSDL2_ProcessEvent(&e);
  }
  if (!closed) closed = !d.DrawFrame(frame);
  d.RestorePrevious();
  if (closed) {
    d.SetOpen(false);
    SDL_HideWindow(d.window);
  }
  return !closed;
}

bool DeliverToOpenWindow(const SDL_Event& event) {
  const Uint32 id = EventWindowId(event);
  if (id == 0) return false;
  for (UiWindow::Impl* window : OpenWindows()) {
    if (SDL_GetWindowID(window->window) != id) continue;
    // Events pile up only while nobody draws the window; the oldest are the ones that matter least.
    if (window->delivered.size() >= kMaxDelivered) window->delivered.erase(window->delivered.begin());
    window->delivered.push_back(event);
    return true;
  }
  return false;
}

ImFont* StyledTextFont(bool bold, bool italic) {
  if (ImGui::GetCurrentContext() == nullptr) return nullptr;
  const ImVector<ImFont*>& fonts = ImGui::GetIO().Fonts->Fonts;
  const int index = 1 + (bold ? 1 : 0) + (italic ? 2 : 0);
  return index < fonts.Size ? fonts[index] : nullptr;
}
