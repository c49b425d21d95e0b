// The loading window's view. The loading sequence decides the layout (TLoadForm in startup/Runner_Load);
// a view only shows it: a borderless centred window on a desktop, nothing when headless.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CBitmap32;

// One image control of the loading window.
struct LoadImageControl {
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  bool stretch = false;                 // the picture is stretched to the control's size
  const CBitmap32* picture = nullptr;   // nullptr: our own plain drawing of the control
};

// Everything the loading window shows.
struct LoadFormState {
  int clientWidth = 332, clientHeight = 92;
  int left = 0, top = 0;                // window position on the screen
  bool hasTransparentColor = false;
  uint32_t transparentColor = 0;        // device colour 0xAARRGGBB (alpha ignored)
  int alpha = 255;                      // 255 opaque, 0..254 blended
  LoadImageControl image, emptyBar, fullBar;
  bool labelVisible = false;
  int labelLeft = 32, labelTop = 72, labelWidth = 273, labelHeight = 17;
  std::string caption;
};

class LoadWindowView {
 public:
  virtual ~LoadWindowView() = default;
  virtual void Show(const LoadFormState& state) = 0;
  // Redraws after a progress change and handles pending window messages.
  virtual void Update(const LoadFormState& state) = 0;
  virtual void Hide() = 0;
  // The size of the screen the window is centred on.
  virtual void ScreenSize(int& width, int& height) const = 0;
};

std::unique_ptr<LoadWindowView> MakeHeadlessLoadWindowView();

// A borderless SDL window that draws the state (shaped by the transparent colour where the desktop can,
// translucent by alpha); nullptr when no video driver can be started.
std::unique_ptr<LoadWindowView> MakeDesktopLoadWindowView();
// The desktop's size; 1024 x 768 when the video driver does not tell.
void DesktopScreenSize(int& width, int& height);
