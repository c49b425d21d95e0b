/*
 * Keeps registry keys either as folders on disk or in one in-memory map, and turns a key's values
 * to and from text with one value per line. Both stores first normalise a key path the same way:
 * KeyComponents lowers ASCII letters and drops empty components, so keys match without regard to
 * case or stray backslashes. The file store escapes each component with FolderName into a folder
 * name and keeps the values in the kValuesFile file, written through RegistryKeyText and read back
 * through ParseRegistryKeyText. The memory store joins the components into one map key, and value
 * names inside a key match through SameName in Find and Set.
 */
#include "platform/Registry.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/FileReplace.h"

namespace {

// Indexed by the RegistryRoot's numeric value, so this order must follow the enum's: CurrentUser,
// LocalMachine, ClassesRoot, Users. These names are the folders under registry/ and the first part
// of every memory-store path.
constexpr std::array<const char*, 4> kRootNames = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT",
                                                   "HKEY_USERS"};
// The name of a key's value file: '@' is escaped in every key component, so no key folder can be named so.
constexpr char kValuesFile[] = "@values";
// A key file larger than this is not read: values are meant to be small.
constexpr size_t kMaxKeyFile = size_t{1} << 30;
// Lower-case only, so written escapes and hex values are always lower case, while HexDigit reads
// either case.
constexpr char kHex[] = "0123456789abcdef";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters fold; bytes from 0x80 up must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// A key's components in lower case, the empty ones (leading, trailing or doubled "\") left out.
std::vector<std::string> KeyComponents(std::string_view key) {
  std::vector<std::string> components;
  size_t from = 0;
  // Loops while from <= size so that the text after the last backslash is taken too:
  // "\Software\\Game\" gives {"software", "game"}, and an empty key gives no components, which
  // names the root itself.
  while (from <= key.size()) {
    size_t end = key.find('\\', from);
    if (end == std::string_view::npos) end = key.size();
    if (end > from) {
      std::string component(key.substr(from, end - from));
      for (char& c : component) c = LowerAscii(c);
      components.push_back(std::move(component));
    }
    from = end + 1;
  }
  return components;
}

// A component as a folder name: letters, digits, blank, '_', '-' and '.' as they are, every other byte as
// %HH, so that no name reaches outside the store ("..", "/") or onto a value file.
std::string FolderName(std::string_view component) {
  // "." and ".." on their own are escaped whole (".." becomes "%2e%2e"), while a dot inside a
  // longer name stays. Upper-case letters would be escaped, but KeyComponents has already lowered
  // them. Because '%' is escaped too ("%25"), two different components never give the same folder
  // name.
  const bool dots = component == "." || component == "..";
  std::string name;
  for (unsigned char c : component) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-' ||
                       (c == '.' && !dots);
    if (plain) {
      name += static_cast<char>(c);
    } else {
      name += '%';
      name += kHex[c >> 4];
      name += kHex[c & 15];
    }
  }
  return name;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      // Control bytes and DEL become \xHH (a tab is \x09), so no value can break its line; bytes
      // from 0x80 up pass through unchanged.
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// Reads a quoted text at the start of `line`, moving past it.
std::optional<std::string> TakeQuoted(std::string_view& line) {
  // On any failure (no opening quote, an unknown escape, or no closing quote) `line` is left as it
  // was.
  if (line.empty() || line[0] != '"') return std::nullopt;
  std::string text;
  for (size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      line.remove_prefix(i + 1);
      return text;
    }
    if (c != '\\') {
      text += c;
    } else if (i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
      text += line[++i];
    } else if (i + 3 < line.size() && line[i + 1] == 'x' && HexDigit(line[i + 2]) >= 0 && HexDigit(line[i + 3]) >= 0) {
      text += static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Bytes written as pairs of hex digits, separated by commas.
std::optional<std::string> ParseHexBytes(std::string_view text) {
  std::string bytes;
  size_t i = 0;
  while (i < text.size()) {
    // A lone digit or a non-hex byte rejects the whole value; "00,ff" gives two bytes, and an
    // empty text gives none.
    if (i + 1 >= text.size() || HexDigit(text[i]) < 0 || HexDigit(text[i + 1]) < 0) return std::nullopt;
    bytes += static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
    i += 2;
    if (i < text.size() && text[i++] != ',') return std::nullopt;
  }
  return bytes;
}

std::optional<RRegistryValue> ParseValueLine(std::string_view line) {
  std::optional<std::string> name = TakeQuoted(line);
  if (!name || line.empty() || line[0] != '=') return std::nullopt;
  line.remove_prefix(1);
  // A quoted value must end the line; anything after it rejects the line instead of trying the
  // other forms.
  if (std::optional<std::string> text = TakeQuoted(line))
    return line.empty() ? std::optional(RRegistryValue{*name, RegistryKind::String, *text}) : std::nullopt;
  if (line.starts_with("hex:")) {
    if (std::optional<std::string> bytes = ParseHexBytes(line.substr(4)))
      return RRegistryValue{*name, RegistryKind::Binary, *bytes};
  } else if (line.starts_with("dword:") && line.size() == 14) {
    // Eight hex digits, most significant first; kept as the 4 bytes little-endian.
    std::string bytes(4, '\0');
    // The size check of 14 means "dword:" plus exactly eight digits. Digit i goes to byte 3 - i/2,
    // in the high nibble when i is even, so "dword:12345678" gives the bytes 78 56 34 12.
    for (size_t i = 0; i < 8; ++i) {
      const int digit = HexDigit(line[6 + i]);
      if (digit < 0) return std::nullopt;
      bytes[3 - i / 2] = static_cast<char>(bytes[3 - i / 2] | (digit << (i % 2 == 0 ? 4 : 0)));
    }
    return RRegistryValue{*name, RegistryKind::Dword, bytes};
  }
  // Any other form, such as an unknown type prefix, rejects the line.
  return std::nullopt;
}

// Maps a root and key to folder_/registry/<root>/<escaped components>. A key exists exactly when
// its folder does, whether or not it has a value file.
class FileRegistryStore final : public RegistryStore {
 public:
  explicit FileRegistryStore(std::string folder) : folder_(std::move(folder)) {}

  std::optional<RRegistryKey> Read(RegistryRoot root, std::string_view key) const override {
    const std::string folder = KeyFolder(root, key);
    struct stat info;
    // No folder, or a path that is not a folder, means the key does not exist; a folder whose
    // value file cannot be read is a key with no values.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    std::string text;
    if (!ReadWholeFile(folder + "/" + kValuesFile, text, kMaxKeyFile)) return RRegistryKey{};
    return ParseRegistryKeyText(text);
  }

  bool Create(RegistryRoot root, std::string_view key) override {
    // The root folder and its parents come from create_directories. Each component is then made
    // one level at a time with mode 0700, and an existing folder counts as success, so creating a
    // key twice succeeds.
    std::string folder = folder_ + "/registry/" + kRootNames[static_cast<int>(root)];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    for (const std::string& component : KeyComponents(key)) {
      folder += "/" + FolderName(component);
      if (!MakeFolder(folder)) return false;
    }
    return true;
  }

  bool Write(RegistryRoot root, std::string_view key, const RRegistryKey& values) override {
    // Create runs first so that the key's folder exists before its value file is replaced; the
    // file gets mode 0600.
    return Create(root, key) && ReplaceFileContent(KeyFolder(root, key) + "/" + kValuesFile, RegistryKeyText(values), 0600);
  }

 private:
  static bool MakeFolder(const std::string& folder) { return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST; }

  // Must build the same path as Create, component for component, or Read and Write would look in a
  // folder other than the one Create made.
  std::string KeyFolder(RegistryRoot root, std::string_view key) const {
    std::string folder = folder_ + "/registry/" + kRootNames[static_cast<int>(root)];
    for (const std::string& component : KeyComponents(key)) folder += "/" + FolderName(component);
    return folder;
  }

  std::string folder_;
};

// Keeps every key in one ordered map under its full path text, such as
// "HKEY_CURRENT_USER\software\game"; the lowered components make lookups ignore letter case.
class MemoryRegistryStore final : public RegistryStore {
 public:
  std::optional<RRegistryKey> Read(RegistryRoot root, std::string_view key) const override {
    // SIZE_MAX as the depth takes every component.
    const auto found = keys_.find(Path(root, KeyComponents(key), SIZE_MAX));
    if (found == keys_.end()) return std::nullopt;
    return found->second;
  }

  bool Create(RegistryRoot root, std::string_view key) override {
    const std::vector<std::string> components = KeyComponents(key);
    // Adds the root and every ancestor as well as the key: Create on "a\b" adds
    // "HKEY_CURRENT_USER", "HKEY_CURRENT_USER\a" and "HKEY_CURRENT_USER\a\b". try_emplace leaves
    // the values of keys already present untouched.
    for (size_t depth = 0; depth <= components.size(); ++depth) keys_.try_emplace(Path(root, components, depth));
    return true;
  }

  bool Write(RegistryRoot root, std::string_view key, const RRegistryKey& values) override {
    Create(root, key);
    // Values are replaced whole, not merged with the old ones.
    keys_[Path(root, KeyComponents(key), SIZE_MAX)] = values;
    return true;
  }

 private:
  // The first `depth` components under the root, as one text.
  static std::string Path(RegistryRoot root, const std::vector<std::string>& components, size_t depth) {
    std::string path = kRootNames[static_cast<int>(root)];
    for (size_t i = 0; i < components.size() && i < depth; ++i) path += "\\" + components[i];
    return path;
  }

  std::map<std::string, RRegistryKey> keys_;
};

}  // namespace

const RRegistryValue* RRegistryKey::Find(std::string_view name) const {
  for (const RRegistryValue& value : values)
    if (SameName(value.name, name)) return &value;
  return nullptr;
}

void RRegistryKey::Set(RRegistryValue value) {
  for (RRegistryValue& existing : values) {
    if (SameName(existing.name, value.name)) {
      existing.kind = value.kind;
      existing.data = std::move(value.data);
      return;
    }
  }
  values.push_back(std::move(value));
}

std::string RegistryKeyText(const RRegistryKey& key) {
  std::string text;
  for (const RRegistryValue& value : key.values) {
    AppendQuoted(text, value.name);
    text += '=';
    // A dword is written in the dword: form only when its data is exactly 4 bytes; otherwise it
    // falls through to the hex form and reads back as Binary.
    if (value.kind == RegistryKind::String) {
      AppendQuoted(text, value.data);
    } else if (value.kind == RegistryKind::Dword && value.data.size() == 4) {
      text += "dword:";
      // Bytes are written last to first, the reverse of ParseValueLine, so data 01 00 00 00 gives
      // "dword:00000001".
      for (size_t i = 4; i-- > 0;) {
        text += kHex[static_cast<unsigned char>(value.data[i]) >> 4];
        text += kHex[static_cast<unsigned char>(value.data[i]) & 15];
      }
    } else {
      // Binary values, and any other kind, are written as comma-separated pairs; empty data writes
      // "hex:", which reads back as an empty Binary value.
      text += "hex:";
      for (size_t i = 0; i < value.data.size(); ++i) {
        if (i > 0) text += ',';
        text += kHex[static_cast<unsigned char>(value.data[i]) >> 4];
        text += kHex[static_cast<unsigned char>(value.data[i]) & 15];
      }
    }
    text += '\n';
  }
  return text;
}

RRegistryKey ParseRegistryKeyText(std::string_view text) {
  RRegistryKey key;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    // Strips one carriage return so that files with CR LF line ends read the same; a last line
    // without a line feed is still read.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Values are merged through Set, so when a file names a value twice, in any letter case, the
    // later line's kind and data win under the first line's spelling.
    if (std::optional<RRegistryValue> value = ParseValueLine(line)) key.Set(std::move(*value));
    from = end + 1;
  }
  return key;
}

std::unique_ptr<RegistryStore> MakeFileRegistryStore(std::string folder) {
  return std::make_unique<FileRegistryStore>(std::move(folder));
}

std::unique_ptr<RegistryStore> MakeUserRegistryStore() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is set and non-empty; otherwise HOME/.config is used, and
  // with HOME unset the path begins at "/.config/runner".
  if (config != nullptr && *config != '\0') return MakeFileRegistryStore(std::string(config) + "/runner");
  const char* home = std::getenv("HOME");
  return MakeFileRegistryStore(std::string(home != nullptr ? home : "") + "/.config/runner");
}

std::unique_ptr<RegistryStore> MakeMemoryRegistryStore() { return std::make_unique<MemoryRegistryStore>(); }
