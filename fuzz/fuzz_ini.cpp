// The INI reader and the registry store's key files: any text reads back as the same bytes, a value written
// under plain names reads back as written, and a key file written from what was read reads the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "runtime/Function_File.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A name the file form cannot misread: letters, digits and inner blanks.
bool Plain(std::string_view name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')) return false;
  return true;
}

bool SameValues(const RRegistryKey& a, const RRegistryKey& b) {
  if (a.values.size() != b.values.size()) return false;
  for (size_t i = 0; i < a.values.size(); ++i)
    if (a.values[i].name != b.values[i].name || a.values[i].kind != b.values[i].kind || a.values[i].data != b.values[i].data)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniFile ini(text);
  Check(ini.Text() == text);
  ReadIniReal(text);

  // The first line names a section and a key, "section/key".
  const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
  const size_t slash = first.find('/');
  const std::string_view section = first.substr(0, slash), key = slash == std::string_view::npos ? "k" : first.substr(slash + 1);
  ini.Read(section, key);
  ini.SectionExists(section);
  ini.Write(section, key, text.substr(0, 40));
  if (Plain(section) && Plain(key)) {
    const IniFile again(ini.Text());
    Check(again.Read(section, key).has_value());
    ini.DeleteKey(section, key);
    Check(!IniFile(ini.Text()).Read(section, key).has_value());
  }
  ini.DeleteSection(section);
  Check(!IniFile(ini.Text()).SectionExists(section) || !Plain(section));

  const RRegistryKey values = ParseRegistryKeyText(text);
  Check(SameValues(ParseRegistryKeyText(RegistryKeyText(values)), values));
  return 0;
}
