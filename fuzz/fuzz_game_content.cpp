// The game file reader on the settings record and the game content as it is after inflating and
// de-scrambling, so that every mutation reaches the readers instead of spoiling a zlib checksum: the settings
// record with its loading-window pictures (decoded as the loading window takes them), then the sections.
// Seeds: game_content_seed.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "FuzzSupport.h"
#include "base/Option_Main.h"
#include "startup/Runner_Load.h"
#include "base/Support_Reset.h"
#include "base/Support_Stream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetRunnerState();
  CStream content(std::vector<uint8_t>(data, data + size));
  // As the loading sequence does: any exception is a corrupted game file, with its message.
  try {
    if (!ReadGameSettings(content, GameSettings())) return 0;
    LoadForm().ShowLoadForm(false, GameSettings());
    LoadForm().HideLoadForm();
    ReadDescrambledContent(content);
  } catch (const std::exception&) {
  }
  return 0;
}
