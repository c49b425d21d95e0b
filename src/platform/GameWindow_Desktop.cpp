#include <SDL.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/UiWindow.h"
#include "platform/DesktopVideo.h"
#include "platform/GameWindow.h"
#include "platform/GameWindow_Desktop.h"
#include "platform/LoadWindow.h"
#include "platform/MouseTrackingSink.h"
#include "platform/TextEncoding.h"

namespace {

// Keys whose virtual-key code is not their own character. Letters and digits are their upper-case
// character; keys not listed and not letters or digits have no code and are not delivered.
constexpr std::pair<SDL_Keycode, int> kVirtualKeys[] = {
    {SDLK_BACKSPACE, 8},    {SDLK_TAB, 9},           {SDLK_RETURN, 13},      {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},      {SDLK_RSHIFT, 16},       {SDLK_LCTRL, 17},       {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},        {SDLK_RALT, 18},         {SDLK_PAUSE, 19},       {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},      {SDLK_SPACE, 32},        {SDLK_PAGEUP, 33},      {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},         {SDLK_HOME, 36},         {SDLK_LEFT, 37},        {SDLK_UP, 38},
    {SDLK_RIGHT, 39},       {SDLK_DOWN, 40},         {SDLK_PRINTSCREEN, 44}, {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},      {SDLK_KP_0, 96},         {SDLK_KP_1, 97},        {SDLK_KP_2, 98},
    {SDLK_KP_3, 99},        {SDLK_KP_4, 100},        {SDLK_KP_5, 101},       {SDLK_KP_6, 102},
    {SDLK_KP_7, 103},       {SDLK_KP_8, 104},        {SDLK_KP_9, 105},       {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},    {SDLK_KP_MINUS, 109},    {SDLK_KP_PERIOD, 110},  {SDLK_KP_DIVIDE, 111},
    {SDLK_F1, 112},         {SDLK_F2, 113},          {SDLK_F3, 114},         {SDLK_F4, 115},
    {SDLK_F5, 116},         {SDLK_F6, 117},          {SDLK_F7, 118},         {SDLK_F8, 119},
    {SDLK_F9, 120},         {SDLK_F10, 121},         {SDLK_F11, 122},        {SDLK_F12, 123},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145}, {SDLK_SEMICOLON, 186},  {SDLK_EQUALS, 187},
    {SDLK_COMMA, 188},      {SDLK_MINUS, 189},       {SDLK_PERIOD, 190},     {SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, 192},  {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220},  {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},
};

constexpr std::pair<int, SDL_SystemCursor> kCursors[] = {
    {0, SDL_SYSTEM_CURSOR_ARROW},       {-2, SDL_SYSTEM_CURSOR_ARROW},     {-3, SDL_SYSTEM_CURSOR_CROSSHAIR},
    {-4, SDL_SYSTEM_CURSOR_IBEAM},      {-6, SDL_SYSTEM_CURSOR_SIZENESW},  {-7, SDL_SYSTEM_CURSOR_SIZENS},
    {-8, SDL_SYSTEM_CURSOR_SIZENWSE},   {-9, SDL_SYSTEM_CURSOR_SIZEWE},    {-10, SDL_SYSTEM_CURSOR_ARROW},
    {-11, SDL_SYSTEM_CURSOR_WAIT},      {-12, SDL_SYSTEM_CURSOR_ARROW},    {-13, SDL_SYSTEM_CURSOR_NO},
    {-14, SDL_SYSTEM_CURSOR_SIZEWE},    {-15, SDL_SYSTEM_CURSOR_SIZENS},   {-16, SDL_SYSTEM_CURSOR_ARROW},
    {-17, SDL_SYSTEM_CURSOR_WAITARROW}, {-18, SDL_SYSTEM_CURSOR_NO},       {-19, SDL_SYSTEM_CURSOR_WAITARROW},
    {-20, SDL_SYSTEM_CURSOR_ARROW},     {-21, SDL_SYSTEM_CURSOR_HAND},     {-22, SDL_SYSTEM_CURSOR_SIZEALL},
};

// The keypad with Num Lock off: the navigation keys printed on it (5 is Clear).
constexpr std::pair<SDL_Keycode, int> kKeypadNavigation[] = {
    {SDLK_KP_0, 45}, {SDLK_KP_1, 35}, {SDLK_KP_2, 40}, {SDLK_KP_3, 34}, {SDLK_KP_4, 37},     {SDLK_KP_5, 12},
    {SDLK_KP_6, 39}, {SDLK_KP_7, 36}, {SDLK_KP_8, 38}, {SDLK_KP_9, 33}, {SDLK_KP_PERIOD, 46},
};

int VirtualKey(SDL_Keycode key, Uint16 mod) {
  if ((mod & KMOD_NUM) == 0)
    for (const auto& [sdl, vk] : kKeypadNavigation)
      if (sdl == key) return vk;
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  if (key >= '0' && key <= '9') return key;
  for (const auto& [sdl, vk] : kVirtualKeys)
    if (sdl == key) return vk;
  return 0;
}

int Button(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

}  // namespace

// Client pixels: room coordinates while the room is shown unscaled from the window's corner. A key going
// down (auto-repeats included, as they repeat the key's message) types its control character as well.
void DeliverWindowInput(const SDL_Event& e, uint32_t windowId, InputSink& sink) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.windowID == windowId) {
        const int key = VirtualKey(e.key.keysym.sym, e.key.keysym.mod);
        if (key == 0) break;
        if (e.type == SDL_KEYDOWN) KeyDownTyping(sink, key);
        else sink.Take(InputEvent::Key(false, key));
      }
      break;
    case SDL_TEXTINPUT:
      if (e.text.windowID == windowId)
        for (char c : Utf8ToCp1252(e.text.text)) sink.Take(InputEvent::Char(static_cast<unsigned char>(c)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.windowID == windowId) sink.Take(InputEvent::MouseMove(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.windowID == windowId && Button(e.button.button) != 0)
        sink.Take(InputEvent::Button(e.type == SDL_MOUSEBUTTONDOWN, Button(e.button.button)));
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.windowID == windowId && e.wheel.y != 0) {
        const bool flipped = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
        sink.Take(InputEvent::Wheel((e.wheel.y > 0) != flipped));
      }
      break;
    default: break;
  }
}

namespace {

SDL_SystemCursor SystemCursor(int shape) {
  for (const auto& [game, sdl] : kCursors)
    if (game == shape) return sdl;
  return SDL_SYSTEM_CURSOR_ARROW;
}

struct CursorDeleter {
  void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
};

class DesktopWindow final : public GameWindow {
 public:
  DesktopWindow(SDL_Window* window, std::unique_ptr<GameWindow> script)
      : window_(window), id_(SDL_GetWindowID(window)), script_(std::move(script)) {}
  ~DesktopWindow() override { SDL_DestroyWindow(window_); }

  // A shown window takes typed text: the other windows of the runner may have turned text input off.
  void Show(bool visible) override {
    if (!visible) {
      SDL_HideWindow(window_);
      return;
    }
    SDL_ShowWindow(window_);
    SDL_StartTextInput();
  }
  bool Visible() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }
  void SetCaption(std::string_view caption) override {
    caption_ = caption;
    SDL_SetWindowTitle(window_, Cp1252ToUtf8(caption_).c_str());
  }
  const std::string& Caption() const override { return caption_; }
  void SetClientSize(int width, int height) override {
    SDL_SetWindowSize(window_, ClampClientSide(width), ClampClientSide(height));
  }
  RClientSize ClientSize() const override {
    RClientSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
  }
  void SetClientOrigin(int x, int y) override {
    SDL_SetWindowPosition(window_, ClampWindowCoordinate(x), ClampWindowCoordinate(y));
  }
  RPixelPoint ClientOrigin() const override {
    RPixelPoint origin;
    SDL_GetWindowPosition(window_, &origin.x, &origin.y);
    return origin;
  }
  void SetFullScreen(bool fullScreen) override {
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullScreen_ = fullScreen;
  }
  bool FullScreen() const override { return fullScreen_; }
  // The frame as asked for: drivers without frames (the offscreen one) keep no flags for it.
  void SetBordered(bool bordered) override {
    bordered_ = bordered;
    SDL_SetWindowBordered(window_, bordered ? SDL_TRUE : SDL_FALSE);
  }
  bool Bordered() const override { return bordered_; }
  // Desktops give no way to take the buttons off a caption that stays: the choice is kept, and shows only
  // as the border does.
  void SetCaptionButtons(bool shown) override { captionButtons_ = shown; }
  bool CaptionButtons() const override { return captionButtons_; }
  void SetResizable(bool resizable) override {
    resizable_ = resizable;
    SDL_SetWindowResizable(window_, resizable ? SDL_TRUE : SDL_FALSE);
  }
  bool Resizable() const override { return resizable_; }
  void SetMinimumClientSize(int width, int height) override {
    SDL_SetWindowMinimumSize(window_, ClampClientSide(width), ClampClientSide(height));
  }
  RClientSize MinimumClientSize() const override {
    RClientSize size;
    SDL_GetWindowMinimumSize(window_, &size.width, &size.height);
    return size;
  }
  void SetStayOnTop(bool onTop) override {
    stayOnTop_ = onTop;
    SDL_SetWindowAlwaysOnTop(window_, onTop ? SDL_TRUE : SDL_FALSE);
  }
  bool StayOnTop() const override { return stayOnTop_; }
  void SetCursor(int shape) override {
    cursorShape_ = shape;
    SDL_ShowCursor(shape == kCursorNone ? SDL_DISABLE : SDL_ENABLE);
    if (shape == kCursorNone) return;
    cursor_.reset(SDL_CreateSystemCursor(SystemCursor(shape)));
    if (cursor_ != nullptr) SDL_SetCursor(cursor_.get());
  }
  int Cursor() const override { return cursorShape_; }
  RPixelPoint MousePosition() const override { return mouse_; }
  void SetMousePosition(int x, int y) override {
    mouse_ = {ClampWindowCoordinate(x), ClampWindowCoordinate(y)};
    SDL_WarpMouseInWindow(window_, mouse_.x, mouse_.y);
  }
  RPixelPoint ScreenMousePosition() const override {
    RPixelPoint p;
    SDL_GetGlobalMouseState(&p.x, &p.y);
    return p;
  }
  // Where the desktop does not let a program place the mouse anywhere on the screen, it is placed relative
  // to the window.
  void SetScreenMousePosition(int x, int y) override {
    x = ClampWindowCoordinate(x);
    y = ClampWindowCoordinate(y);
    const RPixelPoint origin = ClientOrigin();
    mouse_ = {x - origin.x, y - origin.y};
    if (SDL_WarpMouseGlobal(x, y) != 0) SDL_WarpMouseInWindow(window_, mouse_.x, mouse_.y);
  }
  // Colour depth in the bits a pixel takes: the desktop's usual 24 colour bits in 4 bytes are 32-bit colour.
  // A driver that does not tell gives the screen size as known and 32 bits, which asks the player nothing.
  RDisplayMode DisplayMode() const override {
    SDL_DisplayMode mode;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) {
      RDisplayMode unknown{0, 0, 32, 0};
      DesktopScreenSize(unknown.width, unknown.height);
      return unknown;
    }
    return {mode.w, mode.h, int32_t(SDL_BYTESPERPIXEL(mode.format) * 8), mode.refresh_rate};
  }
  void SetGeometryHandler(std::function<void()> handler) override { geometryHandler_ = std::move(handler); }

  SDL_Window* Sdl() const { return window_; }

  bool Interactive() const override { return true; }
  bool MoreMessagesCanCome() const override { return true; }
  void PumpEvents(InputSink& sink) override {
    // Closing the last window makes SDL post a quit request right after the close; that is the same
    // request, delivered once.
    bool closed = false;
    SDL_Event e;
    while (DisplayLostNow() == nullptr && SDL_PollEvent(&e) == 1) {
      if (e.type == SDL_QUIT) {
        if (!closed) sink.Take(InputEvent::Close());
      } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == id_ && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        sink.Take(InputEvent::Close());
        closed = true;
      } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == id_) {
        WindowEvent(e.window.event);
      } else if (DeliverToOpenWindow(e)) {
        // A window of ours left open beside the game takes its own events.
      } else {
        Deliver(e, sink);
      }
    }
    MouseTrackingSink tracking(sink, mouse_);
    script_->PumpEvents(tracking);
  }

 private:
  // The player moved or resized the window (or the desktop did, after a change of the program's).
  void WindowEvent(Uint8 event) {
    if ((event == SDL_WINDOWEVENT_MOVED || event == SDL_WINDOWEVENT_SIZE_CHANGED) && geometryHandler_)
      geometryHandler_();
  }

  // Input meant for this window; events of other windows are not the game's.
  void Deliver(const SDL_Event& e, InputSink& sink) {
    if (e.type == SDL_MOUSEMOTION && e.motion.windowID == id_) mouse_ = {e.motion.x, e.motion.y};
    DeliverWindowInput(e, id_, sink);
  }

  SDL_Window* window_;
  Uint32 id_;
  std::unique_ptr<GameWindow> script_;  // the input script's events, after the desktop's
  std::string caption_;
  bool fullScreen_ = false;
  bool bordered_ = true, captionButtons_ = true, resizable_ = false, stayOnTop_ = false;
  int cursorShape_ = kCursorDefault;
  RPixelPoint mouse_;
  std::function<void()> geometryHandler_;
  std::unique_ptr<SDL_Cursor, CursorDeleter> cursor_;
};

}  // namespace

std::unique_ptr<GameWindow> MakeDesktopWindow(InputScript* script, InputClock where) {
  if (!StartDesktopVideo()) return nullptr;
  // A GL window, for the device to draw into; where GL is missing, a plain window still takes the input.
  const Uint32 flags = SDL_WINDOW_HIDDEN;
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kInitialClientSize.width,
                                        kInitialClientSize.height, flags | SDL_WINDOW_OPENGL);
  if (window == nullptr)
    window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kInitialClientSize.width,
                              kInitialClientSize.height, flags);
  if (window == nullptr) return nullptr;
  WatchDisplay(window);
  return std::make_unique<DesktopWindow>(window, MakeHeadlessWindow(script, std::move(where)));
}

SDL_Window* DesktopSdlWindow(GameWindow& window) {
  auto* desktop = dynamic_cast<DesktopWindow*>(&window);
  return desktop != nullptr ? desktop->Sdl() : nullptr;
}
