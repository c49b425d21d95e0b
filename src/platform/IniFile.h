// INI files as games keep their settings in them: "[section]" lines, each followed by "key=value" lines.
// Section and key names match without regard to ASCII letter case. Changes touch only the lines they concern,
// so a file written by a person keeps its comments, blank lines, order, spacing and line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniFile {
 public:
  explicit IniFile(std::string_view text = {});

  // The value of the key in the first section of that name: the text after "=" without surrounding blanks
  // and without one pair of enclosing quotes. None when the section or the key is missing.
  std::optional<std::string_view> Read(std::string_view section, std::string_view key) const;
  bool SectionExists(std::string_view section) const;

  // Replaces the value of a key in place, else adds the key after the last key of its section, else adds the
  // section at the end. Line breaks in names and values would make new lines of the file: they become blanks.
  void Write(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key, every line of it, from the first section of that name.
  void DeleteKey(std::string_view section, std::string_view key);
  // Removes every section of that name with all its lines.
  void DeleteSection(std::string_view section);

  // The file's text, byte for byte as read where nothing was changed.
  std::string Text() const;

 private:
  enum class LineKind { Other, Section, Key };
  struct RLine {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r", or "" for a last line without one
    LineKind kind = LineKind::Other;
    std::string name;        // section or key name, lower case
    size_t valueFrom = 0;    // key lines: where the value starts, blanks after "=" skipped
  };

  static RLine Classify(std::string text, std::string end);
  void Index();
  // The line range of the first section of that name: its header and the line after its last line.
  std::optional<std::pair<size_t, size_t>> SectionLines(std::string_view lowerSection) const;

  std::vector<RLine> lines_;
  std::string newLine_ = "\r\n";  // the file's own line end, for lines added
  // First section header by name, and first key line by section name + '\n' + key name.
  std::unordered_map<std::string, size_t> sections_, keys_;
};
