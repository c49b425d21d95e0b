// A virtual X display of a test's own (Xvfb), and xdotool to act on it as a player would: real X events that
// the runner's desktop window receives.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class XDisplay {
 public:
  XDisplay() = default;
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  ~XDisplay();

  // Starts the server on a free display number; false with `error` when it cannot.
  bool Start(std::string& error);
  // ":N".
  const std::string& Name() const { return name_; }
  // Runs xdotool on the display; its exit status, standard output in `out`.
  int Xdotool(const std::vector<std::string>& args, std::string* out = nullptr) const;
  // The id of a window named `name`, waiting up to `seconds` for it; empty when none came.
  std::string WaitForWindow(const std::string& name, double seconds) const;
  // What the screen shows of a window now: its pixels (rows from the top, 0xFFRRGGBB), read from the
  // server's own frame buffer; empty when the window or the buffer cannot be found.
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
  };
  Picture Capture(const std::string& window) const;
  // Kills the server at once.
  void Kill();

 private:
  pid_t server_ = -1;
  std::string name_;
  std::string frameFolder_;  // where the server keeps its screen as a file
};
