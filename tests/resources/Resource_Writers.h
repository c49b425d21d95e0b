// Writers of resource records: the exact inverse of the readers. Each record is described by a plain struct
// whose defaults are those of a new resource; a version or count can be set to anything so that damaged
// records can be written on purpose.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/Graphics_Bitmap32.h"
#include "resources/Font_Class.h"
#include "resources/Path_Class.h"
#include "resources/Sprite_Class.h"
#include "startup/Support_Stream.h"

struct SpriteRecord {
  int32_t version = 542;
  int32_t width = 1;
  int32_t height = 1;
  RRect box;  // written left, right, bottom, top
  bool transparent = true;
  bool smooth = false;
  bool preload = true;
  int32_t boxMode = 0;
  bool precise = true;
  int32_t xOrigin = 0;
  int32_t yOrigin = 0;
  std::optional<int32_t> imageCount;  // written instead of the number of frames when set
  std::vector<CBitmap32> frames;
};

struct BackgroundRecord {
  int32_t version = 543;
  int32_t width = 0;
  int32_t height = 0;
  bool transparent = false;
  bool smooth = false;
  bool preload = false;
  std::optional<CBitmap32> image;
};

struct PathRecord {
  int32_t version = 530;
  int32_t kind = 0;
  bool closed = true;
  int32_t precision = 4;
  std::optional<int32_t> pointCount;  // written instead of the number of points when set
  std::vector<RPathPoint> points;
};

struct FontRecord {
  int32_t version = 540;
  std::string name;
  int32_t size = 12;
  bool bold = false;
  bool italic = false;
  int32_t first = 32;
  int32_t last = 128;
  std::array<RGlyph, 256> glyphs{};
  int32_t atlasWidth = 0;
  int32_t atlasHeight = 0;
  std::vector<uint8_t> atlas;  // compressed as it is, whatever its size
};

struct SoundRecord {
  int32_t version = 600;
  int32_t kind = 0;
  std::string fileType = ".wav";
  std::string fileName;
  std::optional<std::vector<uint8_t>> data;
  int32_t effects = 0;
  double volume = 1.0;
  double pan = 0.0;
  bool preload = true;
};

void WriteSpriteRecord(CStream& stream, const SpriteRecord& record);
void WriteBackgroundRecord(CStream& stream, const BackgroundRecord& record);
void WritePathRecord(CStream& stream, const PathRecord& record);
void WriteFontRecord(CStream& stream, const FontRecord& record);
void WriteSoundRecord(CStream& stream, const SoundRecord& record);

// A slot of a list: a named record, or nothing for an empty slot.
template <class Record>
using Slot = std::optional<std::pair<std::string, Record>>;

// A list of slots: the count, then per slot "exists" and, when it exists, the name and the record.
template <class Record>
void WriteSlotList(CStream& stream, const std::vector<Slot<Record>>& slots,
                   void (*writeRecord)(CStream&, const Record&)) {
  stream.WriteInteger(static_cast<int32_t>(slots.size()));
  for (const Slot<Record>& slot : slots) {
    stream.WriteBoolean(slot.has_value());
    if (!slot) continue;
    stream.WriteString(slot->first);
    writeRecord(stream, slot->second);
  }
}
