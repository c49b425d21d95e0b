// A window of our own drawn with the immediate-mode toolkit: an SDL window with an OpenGL 3.3 core context,
// a toolkit context of its own and a frame loop. The dialogs, the error window and the debugger are built
// on it.
#pragma once

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;
struct ImFont;

class UiWindow {
 public:
  // A hidden window of the given client size with a UTF-8 title; nullptr when there is no video driver or
  // no OpenGL 3.3 (the reason is in SDL_GetError).
  static std::unique_ptr<UiWindow> Create(const std::string& utf8Title, int width, int height);
  ~UiWindow();
  UiWindow(const UiWindow&) = delete;
  UiWindow& operator=(const UiWindow&) = delete;

  // Shows the window and runs frames: each frame handles the pending events and calls `frame`, which
  // issues the toolkit's calls for the window's content and returns false when the window is done. Returns
  // true when `frame` ended the loop, false when the window was closed or the program was told to quit
  // (that request stays queued for the rest of the program). Events of other windows are dropped while the
  // loop runs, as input to a modal window's owners is.
  bool Run(const std::function<bool()>& frame);

  // Leaves the window open beside the program's other windows (shown and raised, again when it is open
  // already): whoever takes the program's events hands this window's to it (DeliverToOpenWindow), and each
  // Frame draws it once.
  void Open();
  bool IsOpen() const;
  // One frame of an open window: the events handed to it, then `frame` as in Run. The window is hidden and
  // no longer open when its close button was pressed or `frame` returned false; false then.
  bool Frame(const std::function<bool()>& frame);

  SDL_Window* Window() const;
  // What sees each event of the window while Run handles it, before the toolkit (the window's close button
  // included): for content that takes the raw input itself.
  void SetEventHandler(std::function<void(const SDL_Event&)> handler);

  // The window's SDL and toolkit state; opaque outside UiWindow.cpp.
  struct Impl;

 private:
  explicit UiWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Hands an event of an open window to it, to be seen at its next Frame; false when it is no such window's.
bool DeliverToOpenWindow(const SDL_Event& event);

// The face of styled text (rich text runs) in the current toolkit window: the face "Arial" is matched with,
// regular or bold, upright or italic, at 16 pixels; nullptr outside a toolkit window's frame.
ImFont* StyledTextFont(bool bold, bool italic);
