// CSound: a sound resource as the game data holds it (kind, source file name and bytes, effects, volume,
// pan), and the sound list. Playing is done by the sound engine, which loads a sound into a sample the first
// time it is needed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "resources/Resource_List.h"

class CStream;
class CSync;

constexpr int32_t kSoundVersion = 600;

// The sound record as the game data stores it, field by field in stream order.
struct RSoundRecord {
  int32_t version = kSoundVersion;
  int32_t kind = 0;  // CSound::kNormal ... kMultimedia
  std::string fileType = ".wav";  // a new sound's
  std::string fileName;
  std::optional<std::vector<uint8_t>> data;  // the sound file's bytes, when the sound has them
  int32_t effects = 0;
  double volume = 1.0;
  double pan = 0.0;
  bool preload = true;
};
void Sync(CSync& s, RSoundRecord& record);

class CSound {
 public:
  static constexpr int32_t kNormal = 0;
  static constexpr int32_t kBackgroundMusic = 1;
  static constexpr int32_t k3D = 2;
  static constexpr int32_t kMultimedia = 3;

  CSound() = default;
  explicit CSound(RSoundRecord record) : record_(std::move(record)) {}

  // Reads the sound record; false for a wrong version.
  bool ReadSound(CStream& stream);

  int32_t Kind() const { return record_.kind; }
  // The extension of the source file, dot included.
  const std::string& FileType() const { return record_.fileType; }
  // The source file's name without folder.
  const std::string& FileName() const { return record_.fileName; }
  bool HasData() const { return record_.data.has_value(); }
  // The sound file's bytes; empty when the sound has none.
  const std::vector<uint8_t>& Data() const { return record_.data ? *record_.data : kNoData; }
  bool Preload() const { return record_.preload; }
  // The effect bit set (chorus 1, echo 2, flanger 4, gargle 8, reverb 16, compressor 32, equaliser 64).
  int32_t Effects() const { return record_.effects; }
  double Volume() const { return record_.volume; }
  double Pan() const { return record_.pan; }
  // The sample slot of the sound engine, -1 while the sound is not loaded.
  int32_t Sample() const { return sample_; }
  // For the multimedia kind: the file in the temporary folder the data was written to; empty until then.
  const std::string& TemporaryFile() const { return temporaryFile_; }

  // What the sound engine changes as it loads the sound: the kind it could play it as, its sample, and the
  // data moved to a temporary file.
  void SetKind(int32_t kind) { record_.kind = kind; }
  void SetSample(int32_t sample) { sample_ = sample; }
  void MoveDataToFile(std::string file) {
    temporaryFile_ = std::move(file);
    record_.data.reset();
  }

 private:
  static inline const std::vector<uint8_t> kNoData;

  RSoundRecord record_;
  int32_t sample_ = -1;
  std::string temporaryFile_;
};

CResourceList<CSound>& Sounds();

// Reads the sounds section's list of slots, from its count on (the section version is checked by the
// caller). False when a record is damaged; the list is then empty.
bool ReadSoundSection(CStream& stream);

inline bool SoundExists(int32_t index) { return Sounds().Exists(index); }
inline CSound* GetSound(int32_t index) { return Sounds().Get(index); }
inline std::string SoundName(int32_t index) { return Sounds().Name(index); }
inline int32_t FindSound(std::string_view name) { return Sounds().Find(name); }
