// The registry and INI functions of game code, and the secure mode read from the registry at start.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "base/Option_Main.h"
#include "base/Support_Reset.h"
#include "platform/FileReplace.h"
#include "platform/GamePath.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "runtime/Function_File.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"

void RegisterRegistryFunctions();

namespace {

constexpr char kPreferencesKey[] = "\\Software\\Parvane\\Version 7\\Preferences";
constexpr char kGameKeyPrefix[] = "\\Software\\Parvane\\";
// An INI file larger than this is not read, and then never written either, so that it is not lost.
constexpr size_t kMaxIniFile = size_t{256} << 20;

constexpr char kIniReadMessage[] = "Trying to read from undefined INI file";
constexpr char kIniWriteMessage[] = "Trying to write to undefined INI file";
constexpr char kIniChangeMessage[] = "Trying to change undefined INI file";

// When the INI file was last read: a change on disk, by anyone, makes it read again.
struct RFileIdentity {
  // A failed stat gives the default identity, so a missing file matches itself and is not read
  // again while it stays missing.
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const RFileIdentity& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

RFileIdentity IdentityOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

struct RIniObject {
  std::string path;  // empty: a name no file can have
  IniFile file;
  // Holds the identity read last; Ini compares it with a fresh one on each access.
  std::optional<RFileIdentity> seen;  // none: not read yet, or to be read again
  bool readable = true;  // false: the file is there but could not be read, so it is not written
};

struct RStoreState {
  std::optional<RIniObject> ini;
  RegistryRoot root = RegistryRoot::CurrentUser;
};

// The open INI object and the registry root for the _ext functions, kept together for the whole
// run.
RStoreState& Stores() {
  static CRunnerState<RStoreState> state;
  return *state;
}

// Set once by SetRegistryGameId; stays 0 until then.
int32_t& GameId() {
  static int32_t id = 0;
  return id;
}

void SetText(RValue& result, std::string text) {
  result.kind = ValueKind::String;
  result.string = std::move(text);
}

// ---- Registry ----

std::string GameKey() { return kGameKeyPrefix + std::to_string(GameId()); }

// Reads the whole key and picks out one value; no value when either the key or the name is
// missing.
std::optional<RRegistryValue> ReadValue(RegistryRoot root, const std::string& key, const std::string& name) {
  const std::optional<RRegistryKey> values = Platform().Registry().Read(root, key);
  if (!values) return std::nullopt;
  const RRegistryValue* value = values->Find(name);
  return value ? std::optional(*value) : std::nullopt;
}

// Writes one value, keeping the key's others; a key that cannot be made or written is skipped silently.
void WriteValue(RegistryRoot root, const std::string& key, RRegistryValue value) {
  RegistryStore& store = Platform().Registry();
  // A missing key starts empty, and the whole key is written back with the one value changed.
  RRegistryKey values = store.Read(root, key).value_or(RRegistryKey{});
  values.Set(std::move(value));
  store.Write(root, key, values);
}

// Stores the double's bytes as a binary value; ReadReal turns them back.
RRegistryValue RealValue(const std::string& name, double x) {
  std::string bytes(sizeof x, '\0');
  std::memcpy(bytes.data(), &x, sizeof x);
  return {name, RegistryKind::Binary, std::move(bytes)};
}

void ReadString(RegistryRoot root, const std::string& key, const std::string& name, RValue& result) {
  const std::optional<RRegistryValue> value = ReadValue(root, key, name);
  // A value of another kind reads as an empty string, like a missing one.
  SetText(result, value && value->kind == RegistryKind::String ? value->data : "");
}

void ReadReal(RegistryRoot root, const std::string& key, const std::string& name, RValue& result) {
  const std::optional<RRegistryValue> value = ReadValue(root, key, name);
  double x = 0;
  // Only a binary value exactly the size of a double is taken; a 4-byte binary value, for example,
  // reads as 0.
  if (value && value->kind == RegistryKind::Binary && value->data.size() == sizeof x)
    std::memcpy(&x, value->data.data(), sizeof x);
  result.SetReal(x);
}

void Exists(RegistryRoot root, const std::string& key, const std::string& name, RValue& result) {
  // Makes the key if missing, then gives 1 when the named value exists, of any kind.
  Platform().Registry().Create(root, key);
  result.SetReal(ReadValue(root, key, name) ? 1 : 0);
}

void RegistryWriteString(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // Plain writes always go under the game's own key in the current user's root, and secure mode
  // does not check them.
  WriteValue(RegistryRoot::CurrentUser, GameKey(), {StringArgument(args[0]), RegistryKind::String, StringArgument(args[1])});
}

void RegistryWriteReal(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  WriteValue(RegistryRoot::CurrentUser, GameKey(), RealValue(StringArgument(args[0]), RealArgument(args[1])));
}

void RegistryReadString(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  ReadString(RegistryRoot::CurrentUser, GameKey(), StringArgument(args[0]), result);
}

void RegistryReadReal(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  ReadReal(RegistryRoot::CurrentUser, GameKey(), StringArgument(args[0]), result);
}

void RegistryExists(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  Exists(RegistryRoot::CurrentUser, GameKey(), StringArgument(args[0]), result);
}

void RegistrySetRoot(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const int64_t root = IntegerArgument(args[0]);
  // Only 0 to 3 name a root; any other number, such as 5 or -1, selects the current user.
  Stores().root = root >= 0 && root <= 3 ? static_cast<RegistryRoot>(root) : RegistryRoot::CurrentUser;
}

void RegistryReadStringExt(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  ReadString(Stores().root, StringArgument(args[0]), StringArgument(args[1]), result);
}

void RegistryReadRealExt(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  ReadReal(Stores().root, StringArgument(args[0]), StringArgument(args[1]), result);
}

void RegistryExistsExt(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  Exists(Stores().root, StringArgument(args[0]), StringArgument(args[1]), result);
}

// Checked by the two _ext writes only; in secure mode each such write shows an error naming the
// key and writes nothing.
bool RefusedRegistryWrite(const std::string& key) {
  if (!LoadedGame().secureMode) return false;
  ShowRuntimeError("In Secure mode you cannot write registry entries in " + key);
  return true;
}

void RegistryWriteStringExt(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const std::string& key = StringArgument(args[0]);
  if (!RefusedRegistryWrite(key))
    WriteValue(Stores().root, key, {StringArgument(args[1]), RegistryKind::String, StringArgument(args[2])});
}

void RegistryWriteRealExt(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const std::string& key = StringArgument(args[0]);
  if (!RefusedRegistryWrite(key)) WriteValue(Stores().root, key, RealValue(StringArgument(args[1]), RealArgument(args[2])));
}

// ---- INI files ----

// The open INI object, read again when the file changed since; else the message and nullptr.
RIniObject* Ini(const char* message) {
  std::optional<RIniObject>& ini = Stores().ini;
  if (!ini) {
    ShowRuntimeError(message);
    return nullptr;
  }
  // With an empty path the default identity is used, and no read is tried, since a file that does
  // not exist counts as readable.
  const RFileIdentity now = ini->path.empty() ? RFileIdentity{} : IdentityOf(ini->path);
  // The first access always reads, because seen starts empty; after that only a change in device,
  // inode, size or time reads again.
  if (ini->seen != now) {
    std::string text;
    // A missing file counts as readable and gives an empty INI; a file that exists but fails or is
    // too large marks the object unreadable.
    ini->readable = !now.exists || ReadWholeFile(ini->path, text, kMaxIniFile);
    ini->file = IniFile(ini->readable ? text : std::string());
    ini->seen = now;
  }
  return &*ini;
}

// Writes the changed INI file at once. When that fails the file keeps what it had, and so does the object,
// which reads it again next time.
void Save(RIniObject& ini) {
  // After a good write the new identity is kept, so the next access does not read the file back;
  // with an empty path nothing is written, and the next access starts again from an empty file.
  if (!ini.path.empty() && ReplaceFileContent(ini.path, ini.file.Text())) ini.seen = IdentityOf(ini.path);
  else ini.seen.reset();
}

void IniOpen(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  const std::string& name = StringArgument(args[0]);
  // Names with a folder part are refused and the current INI object is left as it was.
  if (NameHasPath(name)) return ShowRuntimeError("INI files must be located in the same directory as the program");
  std::error_code error;
  const std::string folder = std::filesystem::current_path(error).string();
  // The path stays empty when the working folder is unknown, the name is empty or it holds a NUL
  // byte.
  const bool possible = !error && !name.empty() && name.find('\0') == std::string::npos;
  RIniObject ini;
  if (possible) ini.path = folder + "/" + NativePath(name);
  // Replaces any open INI object; the file is first read on the next access.
  Stores().ini = std::move(ini);
}

void IniClose(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) { Stores().ini.reset(); }

void IniReadString(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Set first so an undefined INI gives an empty string, while the real reader leaves its result
  // untouched.
  SetText(result, "");
  if (RIniObject* ini = Ini(kIniReadMessage))
    SetText(result, std::string(ini->file.Read(StringArgument(args[0]), StringArgument(args[1]))
                                    .value_or(StringArgument(args[2]))));
}

void IniReadReal(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  RIniObject* ini = Ini(kIniReadMessage);
  if (!ini) return;
  const std::optional<std::string_view> text = ini->file.Read(StringArgument(args[0]), StringArgument(args[1]));
  // The default is written as text with 15 digits and parsed the same way as a value from the
  // file.
  result.SetReal(text ? ReadIniReal(*text) : ReadIniReal(GeneralRealText(RealArgument(args[2]), 15)));
}

void Store(const RValue& section, const RValue& key, std::string_view value) {
  RIniObject* ini = Ini(kIniWriteMessage);
  // An unreadable file is never written, so its contents survive.
  if (!ini || !ini->readable) return;
  ini->file.Write(StringArgument(section), StringArgument(key), value);
  Save(*ini);
}

void IniWriteString(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) { Store(args[0], args[1], StringArgument(args[2])); }

void IniWriteReal(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  Store(args[0], args[1], GeneralRealText(RealArgument(args[2]), 15));
}

void IniKeyExists(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  if (RIniObject* ini = Ini(kIniReadMessage))
    result.SetReal(ini->file.Read(StringArgument(args[0]), StringArgument(args[1])) ? 1 : 0);
}

void IniSectionExists(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  if (RIniObject* ini = Ini(kIniReadMessage)) result.SetReal(ini->file.SectionExists(StringArgument(args[0])) ? 1 : 0);
}

void IniKeyDelete(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  RIniObject* ini = Ini(kIniChangeMessage);
  // Changes only when the key exists, so deleting a missing key does not write the file.
  if (!ini || !ini->readable || !ini->file.Read(StringArgument(args[0]), StringArgument(args[1]))) return;
  ini->file.DeleteKey(StringArgument(args[0]), StringArgument(args[1]));
  Save(*ini);
}

void IniSectionDelete(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  RIniObject* ini = Ini(kIniChangeMessage);
  // As with keys, a missing section leaves the file unwritten.
  if (!ini || !ini->readable || !ini->file.SectionExists(StringArgument(args[0]))) return;
  ini->file.DeleteSection(StringArgument(args[0]));
  Save(*ini);
}

constexpr FunctionDefinition kRegistryFunctions[] = {
    {"registry_write_string", RegistryWriteString, 2},
    {"registry_write_real", RegistryWriteReal, 2},
    {"registry_read_string", RegistryReadString, 1},
    {"registry_read_real", RegistryReadReal, 1},
    {"registry_exists", RegistryExists, 1},
    {"registry_set_root", RegistrySetRoot, 1},
    {"registry_read_string_ext", RegistryReadStringExt, 2},
    {"registry_read_real_ext", RegistryReadRealExt, 2},
    {"registry_exists_ext", RegistryExistsExt, 2},
    {"registry_write_string_ext", RegistryWriteStringExt, 3},
    {"registry_write_real_ext", RegistryWriteRealExt, 3},
    {"ini_open", IniOpen, 1},
    {"ini_close", IniClose, 0},
    {"ini_read_string", IniReadString, 3},
    {"ini_read_real", IniReadReal, 3},
    {"ini_write_string", IniWriteString, 3},
    {"ini_write_real", IniWriteReal, 3},
    {"ini_key_exists", IniKeyExists, 2},
    {"ini_section_exists", IniSectionExists, 1},
    {"ini_key_delete", IniKeyDelete, 2},
    {"ini_section_delete", IniSectionDelete, 1},
};

// A dword value read as a truth: set when not 0. None for a missing value or one of another kind.
std::optional<bool> ReadTruth(const RRegistryKey& key, std::string_view name) {
  const RRegistryValue* value = key.Find(name);
  if (value == nullptr || value->kind != RegistryKind::Dword || value->data.size() != 4) return std::nullopt;
  // Any byte that is not zero makes it set, whatever the byte order.
  return value->data.find_first_not_of('\0') != std::string::npos;
}

}  // namespace

void SetRegistryGameId(int32_t gameId) { GameId() = gameId; }

bool ReadSecureMode(const RegistryStore& store) {
  const std::optional<RRegistryKey> preferences = store.Read(RegistryRoot::CurrentUser, kPreferencesKey);
  if (!preferences) return false;
  // Secure when Warning is set; a running value, if present, must also be set. Example: Warning
  // set and running missing gives true; running 0 gives false.
  bool secure = ReadTruth(*preferences, "Warning").value_or(false);
  if (const std::optional<bool> running = ReadTruth(*preferences, "ParvaneRunning")) secure = secure && *running;
  return secure;
}

void RegisterRegistryFunctions() { RegisterFunctions(kRegistryFunctions); }
