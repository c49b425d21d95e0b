/*
 * Keeps the file as a list of lines, each with its own text and line end and classified as a
 * section header, a key line or anything else, plus two maps from lower-case names to the first
 * matching header and key line. Each change edits the lines and, where positions shift, rebuilds
 * the maps with Index before the next lookup; Text joins the lines back with their ends.
 */
#include "platform/IniFile.h"

#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string lower(s);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Names are matched as they would be read back from the file: without surrounding blanks.
std::string LowerName(std::string_view s) { return Lower(Trim(s)); }

std::string KeyIndex(std::string_view lowerSection, std::string_view lowerKey) {
  std::string index(lowerSection);
  index += '\n';
  index += lowerKey;
  return index;
}

std::string OnOneLine(std::string_view s) {
  std::string line(s);
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return line;
}

}  // namespace

IniFile::IniFile(std::string_view text) {
  size_t from = 0;
  bool endSeen = false;
  while (from < text.size()) {
    // Lines end at "\r\n", "\n" or a lone "\r", and the first end seen is used for added lines.
    // Text that ends in a line end adds no empty last line, and empty text gives no lines.
    size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) {
      lines_.push_back(Classify(std::string(text.substr(from)), ""));
      break;
    }
    const size_t endLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    std::string lineEnd(text.substr(end, endLength));
    if (!endSeen) newLine_ = lineEnd;
    endSeen = true;
    lines_.push_back(Classify(std::string(text.substr(from, end - from)), std::move(lineEnd)));
    from = end + endLength;
  }
  Index();
}

IniFile::RLine IniFile::Classify(std::string text, std::string end) {
  RLine line;
  line.text = std::move(text);
  line.end = std::move(end);
  const std::string_view t = line.text;
  const size_t first = t.find_first_not_of(" \t");
  if (first == std::string_view::npos || t[first] == ';') return line;
  if (t[first] == '[') {
    const size_t close = t.find(']', first);
    line.kind = LineKind::Section;
    line.name = LowerName(t.substr(first + 1, close == std::string_view::npos ? std::string_view::npos : close - first - 1));
    return line;
  }
  const size_t equals = t.find('=');
  // A key line needs '=' with a non-blank name before it: "  Volume = 5" gives the name volume,
  // with valueFrom at the 5.
  if (equals == std::string_view::npos || Trim(t.substr(0, equals)).empty()) return line;
  line.kind = LineKind::Key;
  line.name = LowerName(t.substr(0, equals));
  line.valueFrom = equals + 1;
  while (line.valueFrom < t.size() && IsBlank(t[line.valueFrom])) ++line.valueFrom;
  return line;
}

void IniFile::Index() {
  sections_.clear();
  keys_.clear();
  const std::string* section = nullptr;  // the section the lines belong to, when it is its first occurrence
  for (size_t i = 0; i < lines_.size(); ++i) {
    const RLine& line = lines_[i];
    if (line.kind == LineKind::Section) {
      // Keys are indexed only under the first header of a name. Keys after a repeated header or
      // before any header are not indexed, and among repeated keys the first line wins.
      section = sections_.try_emplace(line.name, i).second ? &line.name : nullptr;
    } else if (line.kind == LineKind::Key && section != nullptr) {
      keys_.try_emplace(KeyIndex(*section, line.name), i);
    }
  }
}

std::optional<std::pair<size_t, size_t>> IniFile::SectionLines(std::string_view lowerSection) const {
  const auto found = sections_.find(std::string(lowerSection));
  if (found == sections_.end()) return std::nullopt;
  size_t end = found->second + 1;
  while (end < lines_.size() && lines_[end].kind != LineKind::Section) ++end;
  return std::pair{found->second, end};
}

std::optional<std::string_view> IniFile::Read(std::string_view section, std::string_view key) const {
  const auto found = keys_.find(KeyIndex(LowerName(section), LowerName(key)));
  if (found == keys_.end()) return std::nullopt;
  const RLine& line = lines_[found->second];
  // The view points into the stored line, so it stays good only until the next change to the file.
  std::string_view value = Trim(std::string_view(line.text).substr(line.valueFrom));
  // One pair of matching quotes is dropped: 'a b' reads as a b, while a lone quote stays.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

bool IniFile::SectionExists(std::string_view section) const { return sections_.contains(LowerName(section)); }

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  const std::string lowerSection = LowerName(section), lowerKey = LowerName(key);
  const std::string text = OnOneLine(value);
  if (const auto found = keys_.find(KeyIndex(lowerSection, lowerKey)); found != keys_.end()) {
    RLine& line = lines_[found->second];
    // Only the value changes. The name and the spacing before the value stay, and no line moves,
    // so the maps need no rebuild.
    line.text.replace(line.valueFrom, std::string::npos, text);
    return;
  }
  std::vector<RLine> added;
  size_t at = lines_.size();
  if (const auto range = SectionLines(lowerSection)) {
    at = range->first + 1;
    for (size_t i = at; i < range->second; ++i)
      if (lines_[i].kind == LineKind::Key) at = i + 1;
  } else {
    // A new section goes at the end, after a blank line unless the last line is already blank.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) added.push_back(Classify("", newLine_));
    added.push_back(Classify("[" + OnOneLine(section) + "]", newLine_));
  }
  added.push_back(Classify(OnOneLine(key) + "=" + text, newLine_));
  // A line without an end would run into the inserted text, so it gets the file's line end first.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = newLine_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  Index();
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  // Every line of the key goes, so that a repeated one does not take its place.
  const std::string index = KeyIndex(LowerName(section), LowerName(key));
  // Each erase shifts the later lines, so the maps are rebuilt and the key looked up again. A
  // repeated key of the section then becomes the first and is removed in turn.
  for (auto found = keys_.find(index); found != keys_.end(); found = keys_.find(index)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(found->second));
    Index();
  }
}

void IniFile::DeleteSection(std::string_view section) {
  const std::string lowerSection = LowerName(section);
  // Once the first occurrence is gone, the next one of that name becomes first, so the loop
  // removes them all.
  while (const auto range = SectionLines(lowerSection)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->first),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->second));
    Index();
  }
}

std::string IniFile::Text() const {
  std::string text;
  for (const RLine& line : lines_) text += line.text + line.end;
  return text;
}
