// Sound records: the sound's kind, the name and bytes of its file, effects, volume, pan.
#pragma once

#include <cstdint>
#include <vector>

#include "GamePack_Slots.h"
#include "sound/Sound_Class.h"

namespace gamepack {

class ObjectReader;

using SoundRecord = RSoundRecord;

void WriteSoundRecord(CStream& stream, const SoundRecord& record);
// The project's "sounds" list.
void ReadSounds(ObjectReader& project, std::vector<Slot<SoundRecord>>& sounds);

}  // namespace gamepack
