/*
 * Starts an Xvfb server as a child process, learns its display number through a pipe, and runs
 * xdotool and xwininfo against that display as further child processes. Every child goes through
 * Spawn, which points its standard streams at a pipe or /dev/null and closes the other inherited
 * descriptors. Start must come first, since it sets name_ and frameFolder_, which every other call
 * reads. Capture joins two sources: the window's place and size from xdotool, and the pixels from
 * the frame buffer file that Xvfb keeps in frameFolder_ because of -fbdir. The destructor kills
 * the server and then removes that folder.
 */
#include "XDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

// Runs `argv` with DISPLAY set, standard output to `outFd` (-1: nowhere); the child's process id.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display, int outFd, int keepFd = -1) {
  // In the parent, fork returns the child's id (or -1) and the parent returns at once, so every
  // line below runs only in the child.
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  // Standard error and input always go to /dev/null; standard output goes to outFd when one is
  // given.
  const int null = open("/dev/null", O_RDWR);
  dup2(outFd >= 0 ? outFd : null, 1);
  dup2(null, 2);
  dup2(null, 0);
  // Closing the inherited descriptors keeps a child from holding the write end of some other pipe
  // open, which would stop that pipe's reader from ever seeing end of file. keepFd survives so
  // Xvfb can write to it.
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // execvp searches PATH for args[0] and returns only when it fails; _exit(127) then ends the
  // child without running the parent's exit handlers.
  execvp(args[0], args.data());
  _exit(127);
}

// waitpid reaps the killed child. Setting pid to -1 makes a second Stop, such as Kill followed by
// the destructor, do nothing.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

}  // namespace

// The server is stopped first so that nothing is still writing the screen file when its folder is
// removed.
XDisplay::~XDisplay() {
  Kill();
  if (!frameFolder_.empty()) std::filesystem::remove_all(frameFolder_);
}

bool XDisplay::Start(std::string& error) {
  int pipeFds[2];
  // The comma operator stores the message and then returns false.
  if (pipe(pipeFds) != 0) return error = "no pipe", false;
  // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer.
  std::string folder = (std::filesystem::temp_directory_path() / "xscreen_XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return error = "no folder for the screen", false;
  frameFolder_ = folder;
  // The server writes the display number it took to the descriptor once it accepts connections.
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1024x768x24", "-nolisten",
                   "tcp", "-noreset", "-fbdir", frameFolder_},
                  "", -1, pipeFds[1]);
  // The parent closes its copy of the write end. Otherwise read below would block forever if the
  // server died without writing a number.
  close(pipeFds[1]);
  std::string number;
  char c;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  // An empty number means end of file came before any digit. For example, when the server writes
  // "1\n", name_ becomes ":1".
  if (number.empty()) {
    Stop(server_);
    return error = "Xvfb did not start", false;
  }
  name_ = ":" + number;
  return true;
}

int XDisplay::Xdotool(const std::vector<std::string>& args, std::string* out) const {
  // With no out, pipeFds[1] stays -1, so Spawn sends the child's output to /dev/null.
  int pipeFds[2] = {-1, -1};
  if (out != nullptr && pipe(pipeFds) != 0) return -1;
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = Spawn(argv, name_, pipeFds[1]);
  if (out != nullptr) {
    // Closing the write end here lets the read loop end when xdotool exits.
    close(pipeFds[1]);
    out->clear();
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out->append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reports -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The window tree names every window, the ones without a class (a native message box) too.
std::string XDisplay::WaitForWindow(const std::string& name, double seconds) const {
  // The tree is fetched again every 20 ms until the deadline passes.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Spaces, quotes and the colon around the name match only the whole name, so " \"Game\": " does
  // not match a window named "Game 2".
  const std::string quoted = " \"" + name + "\": ";
  while (std::chrono::steady_clock::now() < until) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "";
    const pid_t pid = Spawn({"xwininfo", "-root", "-tree"}, name_, pipeFds[1]);
    close(pipeFds[1]);
    std::string tree;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) tree.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    waitpid(pid, nullptr, 0);
    // Every occurrence is checked because several windows can carry the same name.
    for (size_t at = tree.find(quoted); at != std::string::npos; at = tree.find(quoted, at + 1)) {
      // When no newline precedes the match, rfind gives npos, and npos + 1 wraps to 0, the start
      // of the tree.
      const size_t lineStart = tree.rfind('\n', at) + 1;
      const size_t idStart = tree.find_first_not_of(' ', lineStart);
      const std::string line = tree.substr(idStart, tree.find('\n', at) - idStart);
      // A mapped window has its size and place after the name; the id is the first word.
      if (line.find("x") != std::string::npos) return line.substr(0, line.find(' '));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

namespace {

// Bytes 00 00 01 02 at `at` give 258.
uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

}  // namespace

// The screen file is a window dump: a header of big-endian 32-bit fields, the colour map, then the pixels.
XDisplay::Picture XDisplay::Capture(const std::string& window) const {
  std::string geometry;
  // The --shell output is KEY=value lines. Any of X, Y, WIDTH or HEIGHT that is missing stays 0,
  // and a zero size makes the check below return an empty picture.
  if (Xdotool({"getwindowgeometry", "--shell", window}, &geometry) != 0) return {};
  std::istringstream lines(geometry);
  int x = 0, y = 0, width = 0, height = 0;
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (key == "X") x = value;
    else if (key == "Y") y = value;
    else if (key == "WIDTH") width = value;
    else if (key == "HEIGHT") height = value;
  }
  std::ifstream in(frameFolder_ + "/Xvfb_screen0", std::ios::binary);
  const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 25 fields of 4 bytes each make a header of at least 100 bytes.
  constexpr size_t kHeaderFields = 25;
  if (dump.size() < kHeaderFields * 4) return {};
  // Offsets 0, 16, 20, 44, 48 and 76 are header fields 0, 4, 5, 11, 12 and 19.
  const uint32_t headerSize = BigEndian(dump, 0), screenWidth = BigEndian(dump, 16), screenHeight = BigEndian(dump, 20);
  const uint32_t bitsPerPixel = BigEndian(dump, 44), bytesPerLine = BigEndian(dump, 48), colors = BigEndian(dump, 76);
  // Each colour map entry takes 12 bytes, and the pixels start right after the header and the map.
  const size_t start = headerSize + size_t{colors} * 12;
  // The whole window must lie on the screen, and every screen row must be present in the file,
  // before any pixel is read.
  if (bitsPerPixel != 32 || x < 0 || y < 0 || width <= 0 || height <= 0 || uint32_t(x + width) > screenWidth ||
      uint32_t(y + height) > screenHeight || dump.size() < start + size_t{bytesPerLine} * screenHeight)
    return {};
  Picture picture{width, height, std::vector<uint32_t>(size_t(width) * height)};
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      uint32_t pixel;
      // memcpy reads the 4 bytes without an unaligned access; the value is taken in host byte
      // order.
      std::memcpy(&pixel, dump.data() + start + size_t(y + row) * bytesPerLine + size_t(x + column) * 4, 4);
      // The low 24 bits are kept and alpha is forced opaque, so 0x00ABCDEF becomes 0xFFABCDEF.
      picture.pixels[size_t(row) * width + column] = 0xFF000000 | (pixel & 0xFFFFFF);
    }
  return picture;
}

void XDisplay::Kill() { Stop(server_); }
