/*
 * Maps game-written paths to native ones. NativePath turns separators into '/', replaces a drive
 * letter with a drive_x folder under RunnerDataFolder, and then walks the components.
 * MatchComponent resolves each component against the folder built so far, trying the exact name
 * first and then a case-insensitive scan of that folder's entries.
 */
#include "platform/GamePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <memory>

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  // lstat makes a dangling symlink count as existing, so it is kept rather than replaced by a
  // case-insensitive match.
  return ::lstat(path.c_str(), &info) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The entry of `folder` named `component` exactly, else one matching it ignoring case, else `component`.
std::string MatchComponent(const std::string& folder, std::string_view component) {
  const std::string exact = folder + std::string(component);
  if (component == "." || component == ".." || Exists(exact)) return std::string(component);
  // NativePath passes a folder that is either empty or ends in '/'; an empty one means a relative
  // path's first component, which is looked up in the current directory.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return std::string(component);
  while (const dirent* entry = ::readdir(dir.get()))
    if (SameIgnoringCase(entry->d_name, component)) return entry->d_name;
  return std::string(component);
}

}  // namespace

std::string RunnerDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && *data != '\0') return std::string(data) + "/runner";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/runner";
}

std::string NativePath(std::string_view gamePath) {
  std::string path(gamePath);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string result;
  size_t from = 0;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    // For example, "C:\Games\a.ini" starts from "<data folder>/runner/drive_c", and the components
    // Games and a.ini are matched under it.
    result = RunnerDataFolder() + "/drive_" + static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    from = 2;
  } else if (!path.empty() && path[0] == '/') {
    result = "/";
    from = 1;
  }
  // Each component is looked up in the folder built so far.
  while (from <= path.size()) {
    size_t end = path.find('/', from);
    if (end == std::string::npos) end = path.size();
    const std::string_view component = std::string_view(path).substr(from, end - from);
    if (!component.empty()) {
      if (!result.empty() && result.back() != '/') result += '/';
      result += MatchComponent(result, component);
    }
    // A trailing separator leaves an empty last component, which is skipped before this break ends
    // the loop.
    if (end == path.size()) break;
    from = end + 1;
  }
  if (result.empty() && !path.empty()) result = ".";
  return result;
}
