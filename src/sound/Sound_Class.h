// CSound: a sound resource as the game data holds it (kind, source file name and bytes, effects, volume,
// pan), and the sound list. Playing is done by the sound engine, which loads a sound into a sample the first
// time it is needed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resources/Resource_List.h"

class CStream;

class CSound {
 public:
  static constexpr int32_t kNormal = 0;
  static constexpr int32_t kBackgroundMusic = 1;
  static constexpr int32_t k3D = 2;
  static constexpr int32_t kMultimedia = 3;

  // Reads the sound record; false for a wrong version.
  bool ReadSound(CStream& stream);

  int32_t Kind() const { return kind_; }
  // The extension of the source file, dot included.
  const std::string& FileType() const { return fileType_; }
  // The source file's name without folder.
  const std::string& FileName() const { return fileName_; }
  bool HasData() const { return hasData_; }
  // The sound file's bytes; empty when the sound has none.
  const std::vector<uint8_t>& Data() const { return data_; }
  bool Preload() const { return preload_; }
  // The effect bit set (chorus 1, echo 2, flanger 4, gargle 8, reverb 16, compressor 32, equaliser 64).
  int32_t Effects() const { return effects_; }
  double Volume() const { return volume_; }
  double Pan() const { return pan_; }
  // The sample slot of the sound engine, -1 while the sound is not loaded.
  int32_t Sample() const { return sample_; }

 private:
  int32_t kind_ = kNormal;
  std::string fileType_;
  std::string fileName_;
  bool hasData_ = false;
  std::vector<uint8_t> data_;
  bool preload_ = true;
  int32_t effects_ = 0;
  double volume_ = 1.0;
  double pan_ = 0.0;
  int32_t sample_ = -1;
};

CResourceList<CSound>& Sounds();

// Reads the sounds section's list of slots, from its count on (the section version is checked by the
// caller). False when a record is damaged; the list is then empty.
bool ReadSoundSection(CStream& stream);

inline bool SoundExists(int32_t index) { return Sounds().Exists(index); }
inline CSound* GetSound(int32_t index) { return Sounds().Get(index); }
inline std::string SoundName(int32_t index) { return Sounds().Name(index); }
inline int32_t FindSound(std::string_view name) { return Sounds().Find(name); }
