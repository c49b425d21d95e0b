// The game window: shown or hidden, its caption, client size, full screen and cursor, and its messages
// (keyboard, characters, mouse, wheel, close) handed to an input sink whenever the runner processes them.
// On a desktop it is a real window; headless it keeps its state without showing anything, and an input
// script stands in for its messages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/InputSink.h"

class InputScript;

// The client area's size in pixels.
struct RClientSize {
  int width = 0, height = 0;
  bool operator==(const RClientSize&) const = default;
};

// Cursor shapes are the game's cursor constants: cr_default 0, cr_none -1 (no cursor), cr_arrow -2 down to
// cr_size_all -22.
inline constexpr int kCursorDefault = 0;
inline constexpr int kCursorNone = -1;

class GameWindow {
 public:
  virtual ~GameWindow() = default;
  virtual void Show(bool visible) = 0;
  virtual bool Visible() const = 0;
  // The caption in 8-bit game text.
  virtual void SetCaption(std::string_view caption) = 0;
  virtual const std::string& Caption() const = 0;
  // Sizes of 0 or less are taken as 1.
  virtual void SetClientSize(int width, int height) = 0;
  virtual RClientSize ClientSize() const = 0;
  // Full screen is a borderless window covering the screen.
  virtual void SetFullScreen(bool fullScreen) = 0;
  virtual bool FullScreen() const = 0;
  virtual void SetCursor(int shape) = 0;
  virtual int Cursor() const = 0;
  // Hands every message that has arrived to `sink`, in order.
  virtual void PumpEvents(InputSink& sink) = 0;
};

// The number of steps run so far: what an input script's events are keyed by.
using StepCounter = std::function<int64_t()>;

// The client size a window starts with.
inline constexpr RClientSize kInitialClientSize{640, 480};

// A window that shows nothing. Its messages are the events of `script` (nullptr for none; it outlives the
// window) that are due at the step `stepsDone` gives.
std::unique_ptr<GameWindow> MakeHeadlessWindow(InputScript* script, StepCounter stepsDone);
// A hidden SDL window whose keyboard, mouse and close messages are mapped to the sink, followed by the
// script's events as the headless window delivers them; nullptr when no video driver starts.
std::unique_ptr<GameWindow> MakeDesktopWindow(InputScript* script, StepCounter stepsDone);
