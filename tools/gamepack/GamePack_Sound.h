// Sound records: the sound's kind, the name and bytes of its file, effects, volume, pan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GamePack_Slots.h"

namespace gamepack {

class ObjectReader;

struct SoundRecord {
  int32_t version = 600;
  int32_t kind = 0;  // 0 normal, 1 background music, 2 3D, 3 multimedia player
  std::string fileType = ".wav";
  std::string fileName;
  std::optional<std::vector<uint8_t>> data;
  int32_t effects = 0;
  double volume = 1.0;
  double pan = 0.0;
  bool preload = true;
};

void WriteSoundRecord(CStream& stream, const SoundRecord& record);
// The project's "sounds" list.
void ReadSounds(ObjectReader& project, std::vector<Slot<SoundRecord>>& sounds);

}  // namespace gamepack
