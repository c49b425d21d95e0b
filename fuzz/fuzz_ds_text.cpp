// The data structures' text forms (ds_*_read): any text is refused or read, and what was read writes a form
// that reads back to the same form. The first byte picks the kind of data structure and whether the rest is
// the text itself or bytes to be put in hexadecimal first (which reaches the records behind the digits).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "runtime/Support_Data_Structures.h"
#include "base/Support_Stream.h"

namespace {

template <class DS, class... Args>
void CheckRoundTrip(std::string_view text, Args... args) {
  DS read(args...);
  if (!read.ReadText(text)) return;
  const std::optional<std::string> written = read.WriteText();
  if (!written) return;  // a form longer than a string may be
  DS again(args...);
  if (!again.ReadText(*written) || again.WriteText() != written) std::abort();
}

using Check = void (*)(std::string_view);
constexpr Check kKinds[] = {
    CheckRoundTrip<CDS_Stack>, CheckRoundTrip<CDS_Queue>,    CheckRoundTrip<CDS_List>,
    CheckRoundTrip<CDS_Map>,   CheckRoundTrip<CDS_Priority>, [](std::string_view t) { CheckRoundTrip<CDS_Grid>(t, 1, 1); },
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Check check = kKinds[data[0] % std::size(kKinds)];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 0x80) {
    check(rest);
    return 0;
  }
  CStream bytes(std::vector<uint8_t>(rest.begin(), rest.end()));
  check(bytes.SaveToHex());
  return 0;
}
