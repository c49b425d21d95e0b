/*
 * Reads sound records from the project's "sounds" list and saves each one to a stream as a record.
 */
#include "GamePack_Sound.h"

#include "GamePack_Json.h"
#include "base/Support_Sync.h"

namespace gamepack {

void WriteSoundRecord(CStream& stream, const SoundRecord& record) { SaveRecord(stream, record); }

void ReadSounds(ObjectReader& project, std::vector<Slot<SoundRecord>>& sounds) {
  project.ReadSlots("sounds", sounds, [](ObjectReader& r, SoundRecord& sound) {
    std::string file;
    if (const auto* v = r.Find("file")) file = ObjectReader::Text(*v, r.Where("file"));
    // The file name and type come from the path: "sfx/hit.wav" gives fileName "hit.wav" and
    // fileType ".wav", and the bytes are read from beside the project.
    if (!file.empty()) {
      sound.data = ReadWholeFile(r.Folder() / file);
      const std::filesystem::path path(file);
      sound.fileName = path.filename().string();
      sound.fileType = path.extension().string();
    }
    // Read after the file, so explicit keys override the derived name and type.
    r.Read("fileName", sound.fileName);
    r.Read("fileType", sound.fileType);
    r.Read("kind", sound.kind);
    r.Read("effects", sound.effects);
    r.Read("volume", sound.volume);
    r.Read("pan", sound.pan);
    r.Read("preload", sound.preload);
  });
}

}  // namespace gamepack
