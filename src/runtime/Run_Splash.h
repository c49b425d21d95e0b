// The splash form: a video, a picture or a text file shown to the player, inside the game window (nothing of
// the game runs until it closes) or in a window of its own (which the game waits for, or which stays up beside
// the running game); closed by Escape, a click, its delay or the end of its video. And the splash functions.
#pragma once

#include <cstdint>
#include <string>

// The splash settings (the splash_set_* functions); they persist across rooms, restarts and loaded games.
struct RSplashSettings {
  bool main = true;        // inside the game window
  bool fullscreen = false;  // own window covering the screen, without border
  bool border = true;
  std::string caption;
  int32_t width = 640, height = 480;  // own window's size
  bool adapt = true;                  // own window takes the size of the picture or video
  bool top = true;
  int32_t color = 0;  // background, a game colour
  double scale = -1;  // 0 or below: fit into the window keeping proportions
  bool cursor = true;
  bool interrupt = true;  // own window is modal
  bool stopKey = true, stopMouse = true;
};
RSplashSettings& SplashSettings();

// Each shows its splash and returns once it is closed (inside the game window or modal) or at once (beside the
// game); false, showing nothing, when the file is missing or cannot be read. A delay in milliseconds above 0
// closes the splash after it. A video name of 127 characters or more is refused.
bool ShowSplashVideo(const std::string& fileName, bool loop);
bool ShowSplashImage(const std::string& fileName, int64_t delayMs);
bool ShowSplashText(const std::string& fileName, int64_t delayMs);
void CloseSplash();
// Whether a splash is shown inside the game window.
bool SplashInWindow();
// Times, plays and draws the splash left up beside the running game: called whenever the window's messages
// are processed.
void ServiceSplash();

// splash_show_*, show_video, show_image, show_text and splash_set_*.
void RegisterSplashFunctions();
