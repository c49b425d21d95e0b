#include "script/Support_DLL.h"

#include <dlfcn.h>
#include <elf.h>
#include <ffi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/GamePath.h"
#include "script/Code_Function.h"
#include "base/Support_Reset.h"

namespace {

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
#else
constexpr uint16_t kMachine = EM_NONE;  // not checked
#endif
constexpr unsigned char kElfClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// A library loaded by a definition; `handle` is null once freed.
struct RLibrary {
  std::string name;  // as the first definition gave it
  void* handle = nullptr;
};

// One definition. The call description is prepared once, at definition.
struct RFunction {
  size_t library;  // position in the library list
  void* entry;
  RExternalSignature signature;
  std::array<ffi_type*, kMaxExternalArguments> types{};
  ffi_cif cif{};
};

struct ExternalTable {
  std::vector<RLibrary> libraries;
  std::vector<std::unique_ptr<RFunction>> functions;  // the cif points into its record, so records stay put
  std::set<std::string> reported;  // libraries whose failure to load was said on standard error

  ExternalTable() = default;
  ExternalTable(const ExternalTable&) = delete;
  ExternalTable& operator=(ExternalTable&& other) noexcept {
    CloseAll();
    libraries = std::move(other.libraries);
    functions = std::move(other.functions);
    reported = std::move(other.reported);
    other.libraries.clear();
    return *this;
  }
  ~ExternalTable() { CloseAll(); }

  void CloseAll() {
    for (RLibrary& library : libraries)
      if (library.handle != nullptr) dlclose(std::exchange(library.handle, nullptr));
  }
};

ExternalTable& Table() {
  static CRunnerState<ExternalTable> table;
  return *table;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Why the file at `path` cannot be a shared object for this machine, or empty when it may be one (or is not a
// file here, and the system's search is left to say).
std::string WhyNotLoadable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  unsigned char head[20] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const auto got = in.gcount();
  if (got >= 2 && head[0] == 'M' && head[1] == 'Z') return "a Windows library, not an ELF shared object";
  if (got < 20 || std::memcmp(head, ELFMAG, SELFMAG) != 0) return "not an ELF shared object";
  uint16_t machine = 0;
  std::memcpy(&machine, head + 18, 2);
  if (head[EI_CLASS] != kElfClass || (kMachine != EM_NONE && machine != kMachine))
    return "an ELF object for another machine";
  return {};
}

// Loads the library a game names: a file found through the game's path rules, else a name the system's
// library search finds. Null when it does not load; the reason is said once per library name.
void* LoadLibrary(std::string_view name) {
  const std::string native = NativePath(name);
  std::ifstream probe(native, std::ios::binary);
  const bool isFile = probe.good();
  std::string why = isFile ? WhyNotLoadable(native) : std::string();
  void* handle = nullptr;
  if (why.empty()) {
    // A file here is loaded by its path, so that the system's search never picks another of that name.
    const std::string path = isFile && native.find('/') == std::string::npos ? "./" + native : native;
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = dlerror();
      why = error != nullptr ? error : "it does not load";
    }
  }
  if (handle == nullptr && Table().reported.insert(std::string(name)).second)
    std::fprintf(stderr, "external library %.*s cannot be loaded: %s\n", static_cast<int>(name.size()), name.data(),
                 why.c_str());
  return handle;
}

// The library of that name still held, else a new load; its position, or -1.
int64_t HeldOrLoaded(std::string_view name) {
  std::vector<RLibrary>& libraries = Table().libraries;
  for (size_t i = libraries.size(); i-- > 0;)
    if (libraries[i].handle != nullptr && SameName(libraries[i].name, name)) return static_cast<int64_t>(i);
  void* handle = LoadLibrary(name);
  if (handle == nullptr) return -1;
  libraries.push_back({std::string(name), handle});
  return static_cast<int64_t>(libraries.size()) - 1;
}

ffi_type* FfiType(ExternalType type) { return type == ExternalType::String ? &ffi_type_pointer : &ffi_type_double; }

}  // namespace

bool ValidExternalSignature(const RExternalSignature& signature) {
  const int n = signature.argumentCount;
  if (n < 0 || n > kMaxExternalArguments) return false;
  if (n <= kMaxExternalStringArguments) return true;
  return std::all_of(signature.arguments.begin(), signature.arguments.begin() + n,
                     [](ExternalType t) { return t == ExternalType::Real; });
}

int DefineExternal(std::string_view library, std::string_view function, const RExternalSignature& signature) {
  if (!ValidExternalSignature(signature)) return -1;
  const int64_t position = HeldOrLoaded(library);
  if (position < 0) return -1;
  ExternalTable& table = Table();
  void* entry = dlsym(table.libraries[position].handle, std::string(function).c_str());
  if (entry == nullptr) return -1;
  auto record = std::make_unique<RFunction>();
  record->library = static_cast<size_t>(position);
  record->entry = entry;
  record->signature = signature;
  for (int i = 0; i < signature.argumentCount; ++i) record->types[i] = FfiType(signature.arguments[i]);
  // The platform has one C calling convention; a definition's stdcall names the same one.
  if (ffi_prep_cif(&record->cif, FFI_DEFAULT_ABI, static_cast<unsigned>(signature.argumentCount),
                   FfiType(signature.result), record->types.data()) != FFI_OK)
    return -1;
  table.functions.push_back(std::move(record));
  return static_cast<int>(table.functions.size()) - 1;
}

void CallExternal(int id, std::span<const RValue> args, RValue& result) {
  result.SetReal(0);
  ExternalTable& table = Table();
  if (id < 0 || static_cast<size_t>(id) >= table.functions.size()) return;
  RFunction& function = *table.functions[id];
  const RExternalSignature& signature = function.signature;
  if (table.libraries[function.library].handle == nullptr) return;
  if (static_cast<int>(args.size()) != signature.argumentCount) return;

  // Each string goes as a copy of its own, which the function may write into up to its terminator. Only
  // functions of at most 4 arguments take strings.
  std::array<double, kMaxExternalArguments> reals;
  std::array<std::string, kMaxExternalStringArguments> strings;
  std::array<char*, kMaxExternalStringArguments> pointers;
  std::array<void*, kMaxExternalArguments> values;
  for (int i = 0; i < signature.argumentCount; ++i) {
    if (signature.arguments[i] == ExternalType::String) {
      strings[i] = StringArgument(args[i]);
      pointers[i] = strings[i].data();
      values[i] = &pointers[i];
    } else {
      reals[i] = RealArgument(args[i]);
      values[i] = &reals[i];
    }
  }
  if (signature.result == ExternalType::String) {
    const char* text = nullptr;
    ffi_call(&function.cif, FFI_FN(function.entry), &text, values.data());
    result = RValue(std::string(text != nullptr ? text : ""));
  } else {
    double real = 0;
    ffi_call(&function.cif, FFI_FN(function.entry), &real, values.data());
    result.SetReal(real);
  }
}

void FreeExternal(std::string_view library) {
  for (RLibrary& held : Table().libraries)
    if (held.handle != nullptr && SameName(held.name, library)) dlclose(std::exchange(held.handle, nullptr));
}
