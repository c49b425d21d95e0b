#include "XDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Runs `argv` with DISPLAY set, standard output to `outFd` (-1: nowhere); the child's process id.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display, int outFd, int keepFd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  const int null = open("/dev/null", O_RDWR);
  dup2(outFd >= 0 ? outFd : null, 1);
  dup2(null, 2);
  dup2(null, 0);
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

}  // namespace

XDisplay::~XDisplay() { Kill(); }

bool XDisplay::Start(std::string& error) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return error = "no pipe", false;
  // The server writes the display number it took to the descriptor once it accepts connections.
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1024x768x24", "-nolisten",
                   "tcp", "-noreset"},
                  "", -1, pipeFds[1]);
  close(pipeFds[1]);
  std::string number;
  char c;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  if (number.empty()) {
    Stop(server_);
    return error = "Xvfb did not start", false;
  }
  name_ = ":" + number;
  return true;
}

int XDisplay::Xdotool(const std::vector<std::string>& args, std::string* out) const {
  int pipeFds[2] = {-1, -1};
  if (out != nullptr && pipe(pipeFds) != 0) return -1;
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = Spawn(argv, name_, pipeFds[1]);
  if (out != nullptr) {
    close(pipeFds[1]);
    out->clear();
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out->append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The window tree names every window, the ones without a class (a native message box) too.
std::string XDisplay::WaitForWindow(const std::string& name, double seconds) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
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
    for (size_t at = tree.find(quoted); at != std::string::npos; at = tree.find(quoted, at + 1)) {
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

void XDisplay::Kill() { Stop(server_); }
