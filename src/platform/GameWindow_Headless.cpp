/*
 * An in-memory GameWindow with no real window behind it: each setter stores its value, clamping
 * sizes and coordinates, and each getter returns what was stored. Input comes only from an
 * optional InputScript, read at the moment the InputClock reports. Without a script or a clock,
 * the window is never interactive and pumping does nothing. Going full screen saves the windowed
 * origin and size and restores them on return. The mouse is held relative to the client origin,
 * and screen positions are derived by adding that origin.
 */
#include <algorithm>

#include "platform/GameWindow.h"
#include "platform/InputScript.h"
#include "platform/MouseTrackingSink.h"

namespace {

// A window without a frame: its client area is the whole window, so a full-screen window is just one at the
// screen's origin and size.
class HeadlessWindow final : public GameWindow {
 public:
  // The first origin centres the initial client area on the screen, e.g. a 1920-wide screen and a
  // 640-wide client give x = (1920 - 640) / 2 = 640. A screen smaller than the initial client area
  // gives a negative origin, which is not clamped here.
  HeadlessWindow(InputScript* script, InputClock where, const RDisplayMode& screen)
      : script_(script), where_(std::move(where)), screen_(screen),
        origin_{(screen.width - kInitialClientSize.width) / 2, (screen.height - kInitialClientSize.height) / 2} {}

  void Show(bool visible) override { visible_ = visible; }
  bool Visible() const override { return visible_; }
  void SetCaption(std::string_view caption) override { caption_ = caption; }
  const std::string& Caption() const override { return caption_; }
  void SetClientSize(int width, int height) override { size_ = {ClampClientSide(width), ClampClientSide(height)}; }
  RClientSize ClientSize() const override { return size_; }
  void SetClientOrigin(int x, int y) override { origin_ = {ClampWindowCoordinate(x), ClampWindowCoordinate(y)}; }
  RPixelPoint ClientOrigin() const override { return origin_; }
  void SetFullScreen(bool fullScreen) override {
    // Returning early on a repeated call keeps windowed_ from being overwritten with the
    // full-screen geometry.
    if (fullScreen == fullScreen_) return;
    fullScreen_ = fullScreen;
    if (fullScreen) {
      // The windowed geometry must be saved before origin_ and size_ are overwritten, or leaving
      // full screen could not restore it.
      windowed_ = {origin_, size_};
      origin_ = {};
      size_ = {ClampClientSide(screen_.width), ClampClientSide(screen_.height)};
    } else {
      // This branch runs only after an earlier switch to full screen, because fullScreen_ starts
      // false, so windowed_ always holds saved values here.
      origin_ = windowed_.origin;
      size_ = windowed_.size;
    }
  }
  bool FullScreen() const override { return fullScreen_; }
  void SetBordered(bool bordered) override { bordered_ = bordered; }
  bool Bordered() const override { return bordered_; }
  void SetCaptionButtons(bool shown) override { captionButtons_ = shown; }
  bool CaptionButtons() const override { return captionButtons_; }
  void SetResizable(bool resizable) override { resizable_ = resizable; }
  bool Resizable() const override { return resizable_; }
  void SetMinimumClientSize(int width, int height) override {
    minimum_ = {ClampClientSide(width), ClampClientSide(height)};
  }
  RClientSize MinimumClientSize() const override { return minimum_; }
  void SetStayOnTop(bool onTop) override { stayOnTop_ = onTop; }
  bool StayOnTop() const override { return stayOnTop_; }
  void SetCursor(int shape) override { cursor_ = shape; }
  int Cursor() const override { return cursor_; }
  RPixelPoint MousePosition() const override { return mouse_; }
  void SetMousePosition(int x, int y) override { mouse_ = {ClampWindowCoordinate(x), ClampWindowCoordinate(y)}; }
  // Screen position is the client origin plus the client-relative mouse, e.g. origin (100, 50) and
  // mouse (10, 20) give (110, 70).
  RPixelPoint ScreenMousePosition() const override { return {origin_.x + mouse_.x, origin_.y + mouse_.y}; }
  void SetScreenMousePosition(int x, int y) override {
    // Subtracting the origin converts screen coordinates back to client coordinates, and
    // SetMousePosition then clamps the result again.
    SetMousePosition(ClampWindowCoordinate(x) - origin_.x, ClampWindowCoordinate(y) - origin_.y);
  }
  RDisplayMode DisplayMode() const override { return screen_; }
  // Nobody drags a window that is not shown.
  void SetGeometryHandler(std::function<void()>) override {}
  // True only with both a script and a clock, and only while the script still has messages in the
  // step the clock names.
  bool Interactive() const override { return script_ != nullptr && where_ && script_->MessagesLeftInStep(where_()); }
  // Unlike Interactive, this asks the script about remaining events in general and never consults
  // the clock.
  bool MoreMessagesCanCome() const override { return script_ != nullptr && script_->EventsLeft(); }
  void PumpEvents(InputSink& sink) override {
    if (script_ == nullptr || !where_) return;
    // Events are delivered through a MouseTrackingSink built on the caller's sink and mouse_, not
    // to `sink` directly.
    MouseTrackingSink tracking(sink, mouse_);
    // Only events due at the clock's current time are delivered.
    script_->Deliver(where_(), tracking);
  }

 private:
  InputScript* script_;
  InputClock where_;
  RDisplayMode screen_;
  bool visible_ = false, fullScreen_ = false;
  bool bordered_ = true, captionButtons_ = true, resizable_ = false, stayOnTop_ = false;
  std::string caption_;
  RPixelPoint origin_;
  RClientSize size_ = kInitialClientSize;
  struct {
    RPixelPoint origin;
    RClientSize size;
  } windowed_;  // the window before it went full screen
  // The minimum starts at 1 x 1 rather than zero.
  RClientSize minimum_{1, 1};
  int cursor_ = kCursorDefault;
  RPixelPoint mouse_;
};

}  // namespace

// `script` may be nullptr, giving a window that never receives input.
std::unique_ptr<GameWindow> MakeHeadlessWindow(InputScript* script, InputClock where,
                                               const RDisplayMode& screen) {
  return std::make_unique<HeadlessWindow>(script, std::move(where), screen);
}
