/*
 * Parses dialog filter strings, matches file names against wildcard patterns and keeps the
 * open-file dialog's listing. All navigation goes through List, which reads a folder completely
 * into local vectors and only then replaces the entries and current folder, so a failed read
 * leaves the earlier state as it was. The filter index chooses which patterns List applies, so
 * changing it re-lists the same folder.
 */
#include "platform/FileBrowser.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Only A to Z are folded; bytes outside ASCII compare as they are.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

// Always returns at least one part: empty text gives one empty part, and "a||b" gives "a", "" and
// "b".
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<FileFilter> result;
  const std::vector<std::string_view> parts = Split(filter, '|');
  // Parts alternate name and pattern list; for example "Text|*.txt;*.log|All|*" gives Text with
  // two patterns and All with "*".
  for (size_t i = 0; i < parts.size(); i += 2) {
    // An odd part count whose last part is empty comes from a trailing '|', not from a name.
    if (i + 1 == parts.size() && parts[i].empty()) break;  // a trailing '|'
    FileFilter f{std::string(parts[i]), {}};
    if (i + 1 < parts.size())
      for (std::string_view p : Split(parts[i + 1], ';'))
        if (!p.empty()) f.patterns.emplace_back(p);
    // A name with an empty pattern list, as in "Text||", matches everything.
    if (f.patterns.empty()) f.patterns.emplace_back("*");
    result.push_back(std::move(f));
  }
  if (result.empty()) result.push_back({"All files", {"*"}});
  return result;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") return true;  // by the platform's convention also names without a dot
  // Iterative matching with one backtrack point: linear in practice, never exponential.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Remembers the star's place and where in the name it began, having taken no characters yet.
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch after a star, the star takes one more name character and the rest of the
      // pattern is retried; "a*c" on "abbc" grows the star over both b's until "c" matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

FileBrowser::FileBrowser(std::string_view filter, std::string_view defaultExtension, const std::string& folder)
    : filters_(ParseFileFilter(filter)), defaultExtension_(defaultExtension) {
  std::error_code ec;
  if (folder.empty() || !List(folder)) List(fs::current_path(ec).string());
}

void FileBrowser::SetFilter(size_t index) {
  // An index that is out of range or unchanged does nothing, so there is no needless re-read.
  if (index >= filters_.size() || index == filterIndex_) return;
  filterIndex_ = index;
  Refresh();
}

// Joining an absolute name replaces folder_ entirely, so Enter takes both relative and absolute
// names; Accept passes full paths.
bool FileBrowser::Enter(const std::string& folder) { return List((fs::path(folder_) / folder).string()); }

bool FileBrowser::Up() {
  const fs::path current(folder_);
  // At the root the path has no relative part, so Up fails instead of listing the root again.
  return current.has_relative_path() && List(current.parent_path().string());
}

void FileBrowser::Refresh() { List(folder_); }

bool FileBrowser::List(const std::string& folder) {
  std::error_code ec;
  // absolute bases relative names on the process's current folder, and weakly_canonical resolves
  // ".." and links so Up works on a clean path; one error code carries either failure.
  fs::path path = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) return false;
  fs::directory_iterator it(path, ec);
  if (ec) return false;
  std::vector<Entry> folders, files;
  const auto& patterns = filters_[filterIndex_].patterns;
  // increment with an error code turns the iterator into the end iterator on failure; the error is
  // checked after the loop.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Dot names are left out, which also drops "." and "..".
    if (name.empty() || name[0] == '.') continue;
    std::error_code typeError;
    // A type check that fails counts as not a folder, so the entry is tried against the file
    // patterns.
    if (it->is_directory(typeError)) {
      folders.push_back({std::move(name), true});
    } else if (std::any_of(patterns.begin(), patterns.end(),
                           [&](const std::string& p) { return MatchesPattern(name, p); })) {
      files.push_back({std::move(name), false});
    }
  }
  // An error partway through discards the partial listing.
  if (ec) return false;
  const auto byName = [](const Entry& a, const Entry& b) { return LessIgnoringCase(a.name, b.name); };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  // Folders first, then files, appended after them.
  folders.insert(folders.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  entries_ = std::move(folders);
  folder_ = path.string();
  return true;
}

std::optional<std::string> FileBrowser::Accept(std::string_view typed) {
  if (typed.empty()) return std::nullopt;
  fs::path chosen = fs::path(folder_) / fs::path(typed);
  std::error_code ec;
  // A typed folder is entered rather than chosen; if it cannot be listed nothing changes, and
  // still nothing is chosen.
  if (fs::is_directory(chosen, ec)) {
    Enter(chosen.string());
    return std::nullopt;
  }
  if (!chosen.has_extension() && !defaultExtension_.empty() && !fs::exists(chosen, ec))
    chosen += defaultExtension_;
  // lexically_normal removes "." and "name/.." parts without touching the disk.
  return chosen.lexically_normal().string();
}
