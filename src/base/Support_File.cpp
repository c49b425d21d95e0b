#include "base/Support_File.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>


extern char** environ;

namespace {

std::string& TempDirPath() {
  static std::string path;
  return path;
}

std::function<void()>& PendingMessageHandler() {
  static std::function<void()> handler;
  return handler;
}

// Numbers for folder and file names. Drawn from a generator of our own so that the game's random sequence
// does not depend on how many names were tried.
int DrawNameNumber() {
  static std::mt19937 generator{std::random_device{}() ^
                                static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
  return std::uniform_int_distribution<int>(0, 99999)(generator);
}

// A folder name is drawn again while the name is taken; all 100000 names taken is a failure, not a hang.
constexpr int kMaxNameDraws = 100000;

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Makes one "pv_ttt_N" folder in `base`. mkdir fails on a name that exists, so a folder that is already
// there is never taken over. `lastTried` receives each name drawn.
// A running runner holds a lock on a file beside its temporary folder (the folder's name + ".lock", out of
// the game's sight) for as long as it runs: a folder whose lock can be taken belongs to a run that is gone
// (killed before it could remove it).
std::string LockFileOf(const std::string& folder) { return folder + ".lock"; }

// Takes the lock of the temporary folder `folder`, the descriptor left open for the rest of the program
// (closed on exec, so that programs the game starts do not hold it); -1 when it cannot be had.
int TakeFolderLock(const std::string& folder, bool create) {
  const int fd = open(LockFileOf(folder).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  close(fd);
  return -1;
}

bool MakeTempFolderIn(const std::string& base, std::string& lastTried) {
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  for (int draw = 0; draw < kMaxNameDraws; ++draw) {
    lastTried = (std::filesystem::path(base) / ("pv_ttt_" + std::to_string(DrawNameNumber()))).string();
    if (mkdir(lastTried.c_str(), 0700) == 0) {
      TakeFolderLock(lastTried, true);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void DeleteTreeAt(int parentFd, const char* name, int dirFd, bool deleteFiles);

// Removes the temporary folders in `base` that runs killed before their end left behind: ours (owned by this
// user), with a lock nobody holds. Folders without a lock are left alone: they may be another program's.
void RemoveStaleTempFolders(const std::string& base) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    struct stat st;
    if (!name.starts_with("pv_ttt_") || name.ends_with(".lock") || lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != getuid())
      continue;
    const int lock = TakeFolderLock(entry.path().string(), false);
    if (lock < 0) continue;
    const int dirFd = open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd >= 0) DeleteTreeAt(AT_FDCWD, entry.path().c_str(), dirFd, true);
    unlink(LockFileOf(entry.path().string()).c_str());
    close(lock);
  }
}

// Whether `folder` is TempDir or lies below it. Whole path components must match ("/tmp/pv_ttt_1" does
// not contain "/tmp/pv_ttt_12"), and ".." is resolved first ("/tmp/pv_ttt_1/../x" is not inside).
bool IsInTempDir(const std::string& folder) {
  const std::string& temp = TempDirPath();
  if (temp.empty()) return false;
  const std::filesystem::path relative = std::filesystem::path(folder).lexically_normal().lexically_relative(
      std::filesystem::path(temp).lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
}

// Empties the folder open as `dirFd` (which this function closes), then removes it as `name` in `parentFd`.
// Entries are examined without following links; a link is removed as a link.
void DeleteTreeAt(int parentFd, const char* name, int dirFd, bool deleteFiles) {
  DIR* dir = fdopendir(dirFd);
  if (!dir) {
    close(dirFd);
    return;
  }
  std::vector<std::string> folders, files;
  while (dirent* entry = readdir(dir)) {
    const std::string entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    (S_ISDIR(st.st_mode) ? folders : files).push_back(entryName);
  }
  for (const std::string& sub : folders) {
    const int subFd = openat(dirfd(dir), sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (subFd >= 0) DeleteTreeAt(dirfd(dir), sub.c_str(), subFd, deleteFiles);
  }
  if (deleteFiles)
    for (const std::string& file : files) unlinkat(dirfd(dir), file.c_str(), 0);
  closedir(dir);
  unlinkat(parentFd, name, AT_REMOVEDIR);  // fails, harmlessly, when something is left
}

// Children started without waiting are reaped later so that they do not stay behind as zombies.
std::vector<pid_t>& UnwaitedChildren() {
  static std::vector<pid_t> children;
  return children;
}

void ReapFinishedChildren() {
  auto& children = UnwaitedChildren();
  std::erase_if(children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Starts argv[0] (searched in PATH when it has no '/') in `workingFolder`. 0 when it could not start.
pid_t Spawn(const std::vector<std::string>& args, const std::string& workingFolder) {
  ReapFinishedChildren();
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

bool SpawnAndLeave(const std::vector<std::string>& args, const std::string& workingFolder) {
  const pid_t pid = Spawn(args, workingFolder);
  if (pid == 0) return false;
  UnwaitedChildren().push_back(pid);
  return true;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

const std::string& TempDir() { return TempDirPath(); }

std::string ToGamePath(std::string_view path) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

bool CreateTempDirIn(const std::vector<std::string>& bases) {
  std::string lastTried;
  for (const std::string& given : bases) {
    // Absolute, so that the folder stays the same whatever the current folder becomes later.
    std::error_code ec;
    const std::string base = std::filesystem::absolute(given, ec).lexically_normal().string();
    RemoveStaleTempFolders(base);
    if (MakeTempFolderIn(base, lastTried)) {
      TempDirPath() = lastTried;
      return true;
    }
  }
  TempDirPath() = lastTried;
  return false;
}

bool CreateTempDir() {
  std::vector<std::string> bases;
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp) bases.emplace_back(tmp);
  bases.emplace_back("/tmp");
  std::error_code ec;
  const std::filesystem::path current = std::filesystem::current_path(ec);
  if (!ec) bases.push_back(current.string());
  return CreateTempDirIn(bases);
}

void RemoveTempDir() {
  if (TempDir().empty()) return;
  DeleteFolderTree(TempDir());
  if (!std::filesystem::exists(TempDir())) unlink(LockFileOf(TempDir()).c_str());
}

void DeleteFolderTree(const std::string& folder) {
  const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return;
  DeleteTreeAt(AT_FDCWD, folder.c_str(), dirFd, IsInTempDir(folder));
}

std::string UniqueTempFileName(std::string_view suffix) {
  std::string name;
  for (int draw = 0; draw < kMaxNameDraws; ++draw) {
    name = TempDir() + "/a" + std::to_string(DrawNameNumber()) + std::string(suffix);
    if (!Exists(name)) break;
  }
  return name;
}

std::vector<std::string> SplitCommandArguments(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      current += '"';
      inArgument = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) args.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(std::move(current));
  return args;
}

bool OpenWithShell(const std::string& file, std::string_view parameters, const std::string& workingFolder) {
  // A web address goes to the desktop as it is; a file must be there (the desktop's opener would only
  // report a missing one after we have returned).
  const bool isAddress = file.find("://") != std::string::npos || file.starts_with("mailto:");
  // A relative name is found in the working folder, where the opened program starts.
  const std::string path = file.starts_with('/') || workingFolder.empty() ? file : workingFolder + "/" + file;
  if (!isAddress && !Exists(path)) return false;
  if (!isAddress && IsExecutableFile(path)) {
    std::error_code ec;  // absolute: the program is started after the move into the working folder
    std::vector<std::string> args{std::filesystem::absolute(path, ec).string()};
    for (std::string& a : SplitCommandArguments(parameters)) args.push_back(std::move(a));
    return SpawnAndLeave(args, workingFolder);
  }
  return SpawnAndLeave({"xdg-open", file}, workingFolder);
}

bool RunProgram(const std::string& program, std::string_view arguments, const std::string& workingFolder,
                bool wait) {
  std::vector<std::string> args{program};
  for (std::string& a : SplitCommandArguments(arguments)) args.push_back(std::move(a));
  if (!wait) return SpawnAndLeave(args, workingFolder);
  const pid_t pid = Spawn(args, workingFolder);
  if (pid == 0) return false;
  for (;;) {
    const pid_t done = waitpid(pid, nullptr, WNOHANG);
    if (done < 0 && errno == EINTR) continue;
    if (done != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (PendingMessageHandler()) PendingMessageHandler()();
  }
}

void SetPendingMessageHandler(std::function<void()> handler) { PendingMessageHandler() = std::move(handler); }
