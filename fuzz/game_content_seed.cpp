// Writes a game file as the game content fuzz target reads it: the settings record as stored, then the
// content inflated and de-scrambled, from the first plain byte on. Usage: game_content_seed GAME OUTPUT
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "base/Option_Main.h"
#include "startup/Runner_Load.h"
#include "base/Support_Stream.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: game_content_seed GAME OUTPUT\n");
    return 2;
  }
  CStream file;
  if (!file.LoadFromFile(argv[1]) || file.Size() < kGameDataOffset) {
    std::fprintf(stderr, "game_content_seed: %s is no game file\n", argv[1]);
    return 1;
  }
  try {
    file.SetPosition(kGameDataOffset);
    if (file.ReadInteger() != kGameMagic || file.ReadInteger() != kGameVersion) throw CStreamError("no game data");
    file.ReadBoolean();
    const size_t settingsStart = file.Position();
    RGameSettings settings;
    if (!ReadGameSettings(file, settings)) throw CStreamError("damaged settings");
    const auto settingsBytes = file.Bytes().begin() + static_cast<long>(settingsStart);
    std::vector<uint8_t> seed(settingsBytes, file.Bytes().begin() + static_cast<long>(file.Position()));
    std::unique_ptr<CStream> content = ReadContentBlock(file);
    DescrambleContent(*content);
    const std::vector<uint8_t>& bytes = content->Bytes();
    seed.insert(seed.end(), bytes.begin() + static_cast<long>(content->Position()), bytes.end());
    CStream plain(std::move(seed));
    if (!plain.SaveToFile(argv[2])) throw CStreamError("cannot write the output");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game_content_seed: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
