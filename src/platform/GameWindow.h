// The game window: shown or hidden, its caption, client area (origin on the screen and size), frame (border,
// caption buttons, resizing, staying on top), full screen, cursor and mouse position, the display it is on,
// and its messages (keyboard, characters, mouse, wheel, close) handed to an input sink as input events whenever
// the runner processes them. On a desktop it is a real window; headless it keeps its state without showing anything, on
// a screen of its own, and an input script stands in for its messages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/InputEvent.h"
#include "platform/InputPosition.h"

class InputScript;

// The client area's size in pixels.
struct RClientSize {
  int width = 0, height = 0;
  bool operator==(const RClientSize&) const = default;
};

// A pixel position: on the screen, or relative to the client area's origin.
struct RPixelPoint {
  int x = 0, y = 0;
  bool operator==(const RPixelPoint&) const = default;
};

// A display mode: size in pixels, colour depth in bits per pixel, refresh rate in Hz (0 when unknown).
struct RDisplayMode {
  int32_t width = 0, height = 0, depth = 0, frequency = 0;
  bool operator==(const RDisplayMode&) const = default;
};

// The bounds every window keeps to whatever it is asked: client sides from 1 to kMaxClientSide, positions
// within kMaxWindowCoordinate of the screen's origin (what desktops can place a window at).
inline constexpr int kMaxClientSide = 16384;
inline constexpr int kMaxWindowCoordinate = 32767;
inline int ClampClientSide(int side) { return std::clamp(side, 1, kMaxClientSide); }
inline int ClampWindowCoordinate(int c) { return std::clamp(c, -kMaxWindowCoordinate, kMaxWindowCoordinate); }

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
  // Sizes are kept within 1..kMaxClientSide.
  virtual void SetClientSize(int width, int height) = 0;
  virtual RClientSize ClientSize() const = 0;
  // The client area's origin on the screen, kept within kMaxWindowCoordinate.
  virtual void SetClientOrigin(int x, int y) = 0;
  virtual RPixelPoint ClientOrigin() const = 0;
  // Full screen is a borderless window covering the screen; leaving it gives back the window as it was.
  virtual void SetFullScreen(bool fullScreen) = 0;
  virtual bool FullScreen() const = 0;
  // The frame in windowed mode: a border with a caption, buttons in the caption, resizing by the player.
  virtual void SetBordered(bool bordered) = 0;
  virtual bool Bordered() const = 0;
  virtual void SetCaptionButtons(bool shown) = 0;
  virtual bool CaptionButtons() const = 0;
  virtual void SetResizable(bool resizable) = 0;
  virtual bool Resizable() const = 0;
  // The smallest client size the player can drag the window to (a desktop may hold the program's sizes to it
  // as well).
  virtual void SetMinimumClientSize(int width, int height) = 0;
  virtual RClientSize MinimumClientSize() const = 0;
  virtual void SetStayOnTop(bool onTop) = 0;
  virtual bool StayOnTop() const = 0;
  virtual void SetCursor(int shape) = 0;
  virtual int Cursor() const = 0;
  // The mouse relative to the client origin (the last position the window saw), and on the screen.
  virtual RPixelPoint MousePosition() const = 0;
  virtual void SetMousePosition(int x, int y) = 0;
  virtual RPixelPoint ScreenMousePosition() const = 0;
  virtual void SetScreenMousePosition(int x, int y) = 0;
  // The current mode of the display the window is on. The runner never changes it: Linux gives no program
  // the desktop's mode to change.
  virtual RDisplayMode DisplayMode() const = 0;
  // Called while events are pumped, after the player moved or resized the window.
  virtual void SetGeometryHandler(std::function<void()> handler) = 0;
  // Hands every message that has arrived to `sink`, in order.
  virtual void PumpEvents(InputSink& sink) = 0;
  // Whether a message may still arrive while the game waits within the step: always from a person; from a
  // script only while it has messages left for a later point of the step.
  virtual bool Interactive() const = 0;
  // Whether any message may still arrive: always from a person; from a script only while it has events
  // left to deliver. What waits for the player's answer stops waiting when none can come.
  virtual bool MoreMessagesCanCome() const = 0;
};

// The client size a window starts with; it starts centred on its screen.
inline constexpr RClientSize kInitialClientSize{640, 480};

// The screen of a headless window unless a test gives another.
inline constexpr RDisplayMode kHeadlessScreen{1024, 768, 32, 60};

// A window that shows nothing, on a screen in `screen` mode. Its messages are the events of `script`
// (nullptr for none; it outlives the window) that are due at the position `where` gives; their mouse moves
// are where the window sees the mouse.
std::unique_ptr<GameWindow> MakeHeadlessWindow(InputScript* script, InputClock where,
                                               const RDisplayMode& screen = kHeadlessScreen);
// A hidden SDL window whose keyboard, mouse and close messages are mapped to the sink, followed by the
// script's events as the headless window delivers them; nullptr when no video driver starts.
std::unique_ptr<GameWindow> MakeDesktopWindow(InputScript* script, InputClock where);
