// What the open-file dialog knows and does, apart from its window: the folder being looked at, the folders
// and matching files in it, the file type filter, and what the typed name means when OK is pressed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of a dialog filter "Name|pattern;pattern|Name|pattern...".
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;
};

// Pairs of name and patterns; a trailing name without patterns gets "*". An empty filter is one "All files"
// entry matching everything.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);
// Matches a file name against a pattern with * and ?, ignoring ASCII case as the game's platform does;
// "*.*" matches every name.
bool MatchesPattern(std::string_view name, std::string_view pattern);

class FileBrowser {
 public:
  struct Entry {
    std::string name;
    bool folder = false;
  };

  // Starts in the given folder (the current folder when empty or unreadable).
  FileBrowser(std::string_view filter, std::string_view defaultExtension, const std::string& folder);

  const std::string& Folder() const { return folder_; }
  // Folders first, then the files the current filter matches, each group sorted ignoring case. Hidden
  // entries (names starting with a dot) are left out.
  const std::vector<Entry>& Entries() const { return entries_; }
  const std::vector<FileFilter>& Filters() const { return filters_; }
  size_t FilterIndex() const { return filterIndex_; }

  void SetFilter(size_t index);
  // Lists a folder (relative names are taken from the current one); false, and nothing changes, when it
  // cannot be read.
  bool Enter(const std::string& folder);
  // Goes to the parent folder; false at the root.
  bool Up();
  // Re-reads the current folder.
  void Refresh();
  // What OK does with the typed name: a folder is entered and nothing is chosen; anything else (relative
  // to the current folder) is the chosen file, with the default extension added when the name has none and
  // no file of that name exists. Nothing is chosen for an empty name.
  std::optional<std::string> Accept(std::string_view typed);

 private:
  bool List(const std::string& folder);

  std::vector<FileFilter> filters_;
  size_t filterIndex_ = 0;
  std::string defaultExtension_;
  std::string folder_;
  std::vector<Entry> entries_;
};
