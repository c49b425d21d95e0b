// A splash's window of its own: framed with a border and caption or without, above other windows or not, of a
// client size or covering the whole screen, showing one picture the size of its client area. It stays open
// beside the game's window, which hands it its events; each Show draws it and tells what the player did to it.
#pragma once

#include <memory>
#include <string>

#include "platform/GameWindow.h"

class CBitmap32;

struct RSplashWindowSetup {
  std::string caption;  // 8-bit game text
  bool border = true, stayOnTop = true, fullScreen = false, cursor = true;
  int width = 640, height = 480;  // the client size unless full screen
};

// What the player did to the window since the last look.
struct RSplashWindowInput {
  bool escape = false;  // Escape went down
  bool click = false;   // a mouse button went down over it
  bool close = false;   // its close button
};

class SplashWindow {
 public:
  virtual ~SplashWindow() = default;
  virtual RClientSize ClientSize() const = 0;
  virtual void SetClientSize(int width, int height) = 0;
  // Draws the picture at the client area's top left (the area beyond it black) and takes the player's input.
  virtual RSplashWindowInput Show(const CBitmap32& picture) = 0;
};

// The window, open on the desktop; nullptr where none can be made.
std::unique_ptr<SplashWindow> OpenDesktopSplashWindow(const RSplashWindowSetup& setup);
