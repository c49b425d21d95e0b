// A store with the semantics of the Windows registry: four roots, keys named by paths of "\"-separated
// components, each key holding named values. Key and value names match without regard to ASCII letter case.
//
// The real store keeps each key as a folder under the runner's configuration folder
// ($XDG_CONFIG_HOME/runner/registry, else ~/.config/runner/registry), one folder per root and per key
// component, and the key's values in one small text file in it, replaced whole by rename, so that a crash or a
// full disk never loses what was there. The file reads like a registry export, one value a line:
//   "Name"="text"    "Name"=hex:00,00,00,00,00,00,f0,3f    "Name"=dword:00000001
// with \\, \" and \xHH escapes inside quotes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class RegistryRoot { CurrentUser, LocalMachine, ClassesRoot, Users };

enum class RegistryKind { String, Binary, Dword };

struct RRegistryValue {
  std::string name;
  RegistryKind kind = RegistryKind::String;
  std::string data;  // the text, the bytes, or the 4 bytes of a dword (little-endian)
};

// The values of one key.
struct RRegistryKey {
  std::vector<RRegistryValue> values;

  const RRegistryValue* Find(std::string_view name) const;
  // Replaces the value of that name (keeping the name as first written) or adds it.
  void Set(RRegistryValue value);
};

class RegistryStore {
 public:
  virtual ~RegistryStore() = default;
  // The key's values; none when the key does not exist.
  virtual std::optional<RRegistryKey> Read(RegistryRoot root, std::string_view key) const = 0;
  // Creates the key and its missing parents; false when it cannot be made.
  virtual bool Create(RegistryRoot root, std::string_view key) = 0;
  // Creates the key when missing and replaces its values whole; false (and the key as it was) on failure.
  virtual bool Write(RegistryRoot root, std::string_view key, const RRegistryKey& values) = 0;
};

// The store kept under `folder` (made when first written).
std::unique_ptr<RegistryStore> MakeFileRegistryStore(std::string folder);
// The runner's own store under its configuration folder.
std::unique_ptr<RegistryStore> MakeUserRegistryStore();
// A store in memory that starts empty (tests).
std::unique_ptr<RegistryStore> MakeMemoryRegistryStore();

// The text of a key's value file, and the values read from one (lines that cannot be read are skipped).
std::string RegistryKeyText(const RRegistryKey& key);
RRegistryKey ParseRegistryKeyText(std::string_view text);
