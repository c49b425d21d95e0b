/*
 * Plays each game in a child process running the runner binary, and collects what it leaves
 * behind. SetUp gives every test a fresh folder named by process id, suite and test. Pack writes
 * game.exe into it, Spawn makes it the working folder and sends standard output and error to its
 * files stdout and stderr, and Launch or Finish read them back after the child ends.
 * StartOnDesktop returns at once, so Finish must follow with its id.
 */
#include "GameRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>

#include "GamePack_Project.h"
#include "GamePack_Writer.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty, so a runner that wrote nothing gives an empty out
// or err.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

void GameRunTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = fs::temp_directory_path() /
         ("game_e2e_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
  // Cleared first so that nothing an earlier run of the same name left is seen; tmp becomes the
  // runner's TMPDIR.
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "tmp");
}

void GameRunTest::TearDown() { fs::remove_all(dir_); }

fs::path GameRunTest::WriteFile(const std::string& name, const std::string& text) {
  const fs::path path = dir_ / name;
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

fs::path GameRunTest::Pack(const std::string& projectJson) {
  const fs::path project = WriteFile("project.json", projectJson);
  const fs::path game = dir_ / "game.exe";
  try {
    gamepack::SaveGameFile(gamepack::LoadProject(project.string()), game.string());
  } catch (const std::exception& e) {
    // Not fatal: the path is still returned.
    ADD_FAILURE() << "the project does not pack: " << e.what();
  }
  return game;
}

GameRunResult GameRunTest::Run(const fs::path& game, const std::vector<std::string>& options) {
  std::vector<std::string> args = {"--headless"};
  args.insert(args.end(), options.begin(), options.end());
  return Launch(game, std::move(args), "offscreen");
}

GameRunResult GameRunTest::RunOnDesktop(const fs::path& game, const std::vector<std::string>& options,
                                        const std::string& videoDriver) {
  return Launch(game, options, videoDriver);
}

pid_t GameRunTest::StartOnDesktop(const fs::path& game, const std::vector<std::string>& options,
                                  const std::string& videoDriver) {
  return Spawn(game, options, videoDriver);
}

GameRunResult GameRunTest::Finish(pid_t pid) {
  // Only the wait from this call on is timed.
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(pid, &status, 0);
  GameRunResult r;
  // A runner ended by a signal, such as the alarm set in Spawn, gives -1.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadText(dir_ / "stdout");
  r.err = ReadText(dir_ / "stderr");
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

pid_t GameRunTest::Spawn(const fs::path& game, std::vector<std::string> args, const std::string& videoDriver) {
  // The output of an earlier run must not count as this run's first line.
  fs::remove(dir_ / "stdout");
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    for (const auto& [name, value] : environment_) setenv(name.c_str(), value.c_str(), 1);
    setenv("SDL_VIDEODRIVER", videoDriver.c_str(), 1);
    // _exit skips the exit handlers and the buffers copied by fork; 126 marks a failed chdir, 127
    // a failed execv.
    if (chdir(dir_.c_str()) != 0) _exit(126);
    const int o = open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    dup2(e, 2);
    if (memoryLimit_ != 0) {
      const rlimit limit{memoryLimit_, memoryLimit_};
      setrlimit(RLIMIT_AS, &limit);
    }
    // The alarm survives execv; unless the runner handles SIGALRM, it is ended after 60 seconds.
    alarm(60);
    args.insert(args.begin(), RUNNER_EXE);
    if (!game.empty()) args.push_back(game.string());  // none: the runner asks for one
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(RUNNER_EXE, argv.data());
    _exit(127);
  }
  return pid;
}

GameRunResult GameRunTest::Launch(const fs::path& game, std::vector<std::string> args, const std::string& videoDriver) {
  const pid_t pid = Spawn(game, std::move(args), videoDriver);
  int status = 0;
  bool ended = false;
  auto signalled = std::chrono::steady_clock::now();
  if (!signals_.empty()) {
    // A runner that ends before its first line gets no signal.
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) && ReadText(dir_ / "stdout").find('\n') == std::string::npos)
      usleep(5000);
    signalled = std::chrono::steady_clock::now();
    for (size_t i = 0; i < signals_.size() && !ended; ++i) kill(pid, signals_[i]);
    while (repeatLastSignal_ && !ended && !(ended = waitpid(pid, &status, WNOHANG) == pid)) {
      usleep(10000);
      kill(pid, signals_.back());
    }
  }
  if (!ended) waitpid(pid, &status, 0);
  GameRunResult r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadText(dir_ / "stdout");
  r.err = ReadText(dir_ / "stderr");
  // With no signals, timing starts right after the spawn.
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  return r;
}

GameRunResult GameRunTest::Play(const std::string& projectJson, const std::vector<std::string>& options) {
  return Run(Pack(projectJson), options);
}

// Traced: "a\n\nb" gives a, an empty line and b; a final line feed adds no empty line, and \r
// stays.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}
