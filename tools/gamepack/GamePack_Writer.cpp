/*
 * Builds the game file's bytes. The stub is padded with zeros to kGameDataOffset, followed by the
 * magic and version Integers, the debug flag, the settings record, the library name and block, and
 * the compressed content. The content holds the filler counts, the fillers around the seed, the
 * game id and GUID, then each section of kSections with its version in front. It is scrambled from
 * just after the fillers. Damage lets a caller truncate parts, corrupt a block, or change the
 * magic and versions to produce broken files.
 */
#include "GamePack_Writer.h"

#include <algorithm>

#include "GamePack_LibraryInit.h"
#include "base/Graphics_Bitmap32.h"
#include "base/Support_Stream.h"
#include "base/Support_Sync.h"

namespace gamepack {

namespace {

// The settings record under the given version (tests write others).
void WriteSettings(CStream& s, const GameSettings& settings, int32_t version) {
  // Works on a copy so the project's settings keep their version.
  GameSettings written = settings;
  written.version = version;
  SaveRecord(s, written);
}

// A compressed block; a damaged one has its Adler-32 trailer inverted, which every inflater rejects.
void WriteMaybeDamagedBlock(CStream& s, std::span<const uint8_t> bytes, bool damaged) {
  s.WriteCompressedBlock(bytes);
  if (!damaged) return;
  // The block ends at the stream's current position, so the last four bytes written are its
  // trailer.
  uint8_t* end = s.Memory() + s.Position();
  for (uint8_t* p = end - 4; p < end; ++p) *p = static_cast<uint8_t>(~*p);
}

// One writer per section.
void WriteGameInformation(CStream& s, const GameProject& project) { SaveRecord(s, project.information); }

void WriteRoomOrder(CStream& s, const GameProject& project) { SaveList(s, project.roomOrder); }

// The writer receives the whole project and picks out its own list.
struct Section {
  int32_t version;
  void (*write)(CStream&, const GameProject&);
};

// The sections in file order, each with its version.
constexpr Section kSections[] = {
    {700, [](CStream& s, const GameProject& p) { WriteExtensionPackages(s, p.extensionPackages); }},
    {400, [](CStream& s, const GameProject& p) { WriteSlotList(s, p.sounds, WriteSoundRecord); }},
    {400, [](CStream& s, const GameProject& p) { WriteSlotList(s, p.sprites, WriteSpriteRecord); }},
    {400, [](CStream& s, const GameProject& p) { WriteSlotList(s, p.backgrounds, WriteBackgroundRecord); }},
    {420, [](CStream& s, const GameProject& p) { WriteSlotList(s, p.paths, WritePathRecord); }},
    {400, [](CStream& s, const GameProject& p) { WriteSlotList(s, p.scripts, WriteScriptRecord); }},
    {540, [](CStream& s, const GameProject& p) { WriteSlotList(s, p.fonts, WriteFontRecord); }},
    {500, [](CStream& s, const GameProject& p) { WriteSlotList(s, p.timeLines, WriteTimeLineRecord); }},
    {400, [](CStream& s, const GameProject& p) { WriteSlotList(s, p.objects, WriteObjectRecord); }},
    {420, WriteRoomSection},
    {620, [](CStream& s, const GameProject& p) { WriteIncludedFiles(s, p.includedFiles); }},
    {600, WriteGameInformation},  // game information: the section's version is the record's own
    {500, [](CStream& s, const GameProject& p) { WriteLibraryInitCode(s, p.libraryInitCode); }},
    {700, WriteRoomOrder},        // room order
};

}  // namespace

std::vector<uint8_t> EncodeBmp(const CBitmap32& image) {
  const uint32_t width = static_cast<uint32_t>(image.Width()), height = static_cast<uint32_t>(image.Height());
  // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, rounded up to 16.
  const uint32_t rowBytes = (width * 3 + 3) & ~3u;
  // The pixels follow the 14-byte file header and the 40-byte info header.
  const uint32_t pixelOffset = 14 + 40, fileSize = pixelOffset + rowBytes * height;
  CStream s;
  s.WriteBytes("BM", 2);
  s.WriteInteger(static_cast<int32_t>(fileSize));
  s.WriteInteger(0);  // reserved
  s.WriteInteger(static_cast<int32_t>(pixelOffset));
  s.WriteInteger(40);  // info header size
  s.WriteInteger(static_cast<int32_t>(width));
  s.WriteInteger(static_cast<int32_t>(height));  // positive: rows stored from the bottom up
  const uint8_t planesAndDepth[4] = {1, 0, 24, 0};
  s.WriteBytes(planesAndDepth, 4);
  s.WriteInteger(0);  // no compression
  s.WriteInteger(static_cast<int32_t>(rowBytes * height));
  s.WriteInteger(2835);  // 72 dots per inch, horizontally and vertically
  s.WriteInteger(2835);
  s.WriteInteger(0);  // colours used
  s.WriteInteger(0);  // important colours
  std::vector<uint8_t> row(rowBytes, 0);
  // Counts y from height − 1 down to 0, so the bottom row is written first. The y-- > 0 form ends
  // after row 0 without wrapping around.
  for (uint32_t y = height; y-- > 0;) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t c = image.Pixel(static_cast<int32_t>(x), static_cast<int32_t>(y));
      // The pixel's low byte comes first, then bits 8 to 15, then bits 16 to 23. Padding bytes
      // stay zero because only the first 3 × width bytes are overwritten.
      row[3 * x] = static_cast<uint8_t>(c);
      row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
    }
    s.WriteBytes(row.data(), row.size());
  }
  return s.TakeBytes();
}

// Must match the layout WriteContent writes. With the default fillers of 2 and 3, this is 4 × 8 +
// 24 = 56.
size_t SectionsOffset(const GameProject& project) {
  // f1, f2, the fillers and the seed, then the unused Integer, the game id and the GUID.
  return 4 * (2 + project.fillerBefore.size() + 1 + project.fillerAfter.size()) + 4 + 4 + 16;
}

std::vector<uint8_t> WriteContent(const GameProject& project) {
  CStream s;
  s.WriteInteger(static_cast<int32_t>(project.fillerBefore.size()));
  s.WriteInteger(static_cast<int32_t>(project.fillerAfter.size()));
  for (int32_t v : project.fillerBefore) s.WriteInteger(v);
  s.WriteInteger(project.seed);
  for (int32_t v : project.fillerAfter) s.WriteInteger(v);
  // With the default fillers the position is 32 here, so scrambling starts at byte 33.
  const size_t scrambleFrom = s.Position() + 1;  // the first byte after the fillers stays plain
  s.WriteInteger(0);                             // not used
  s.WriteInteger(project.gameId);
  s.WriteBytes(project.guid.data(), project.guid.size());
  for (const Section& section : kSections) {
    s.WriteInteger(section.version);
    section.write(s, project);
  }
  // Scrambling runs after every section is written, so it covers everything from scrambleFrom to
  // the end.
  s.ScramblePositional(project.seed, static_cast<int64_t>(scrambleFrom), 0);
  return s.TakeBytes();
}

std::vector<uint8_t> WriteGameFile(const GameProject& project, const Damage& damage) {
  // Checked so that the padding size below cannot wrap around.
  if (project.stub.size() > kGameDataOffset)
    throw GamePackError("the stub is " + std::to_string(project.stub.size()) + " bytes long; at most " +
                        std::to_string(kGameDataOffset) + " bytes fit before the game data");
  std::vector<uint8_t> content = WriteContent(project);
  // The content is truncated before compression, so the block itself stays valid while its content
  // is short.
  if (damage.contentLength) content.resize(std::min(content.size(), *damage.contentLength));

  CStream s;
  s.WriteBytes(project.stub.data(), project.stub.size());
  const std::vector<uint8_t> padding(kGameDataOffset - project.stub.size(), 0);
  s.WriteBytes(padding.data(), padding.size());
  s.WriteInteger(damage.magic);
  s.WriteInteger(damage.version);
  s.WriteBoolean(project.debug);
  WriteSettings(s, project.settings, damage.settingsVersion);
  s.WriteString(project.libraryName);
  WriteMaybeDamagedBlock(s, project.library, damage.damagedBlock == DamagedBlock::Library);
  // Each block can be damaged on its own, chosen by damage.damagedBlock.
  WriteMaybeDamagedBlock(s, content, damage.damagedBlock == DamagedBlock::Content);

  std::vector<uint8_t> bytes = s.TakeBytes();
  // Truncation is applied last and can cut into any part, the stub included.
  if (damage.fileLength) bytes.resize(std::min(bytes.size(), *damage.fileLength));
  return bytes;
}

void SaveGameFile(const GameProject& project, const std::string& path, const Damage& damage) {
  CStream file(WriteGameFile(project, damage));
  // A failed save becomes a GamePackError that names the path.
  if (!file.SaveToFile(path)) throw GamePackError("cannot write " + path);
}

}  // namespace gamepack
