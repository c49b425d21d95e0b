// Damaged records of every kind: each is refused (the reader returns false) or, where the data ends early
// or a block is damaged, throws CStreamError, and the list is left empty. Never a crash or a huge allocation.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "GamePack_Background.h"
#include "GamePack_Font.h"
#include "GamePack_Path.h"
#include "GamePack_Sound.h"
#include "GamePack_Sprite.h"
#include "resources/Background_Main.h"
#include "resources/Font_Main.h"
#include "resources/Path_Main.h"
#include "resources/Sprite_Main.h"
#include "sound/Sound_Class.h"

using namespace gamepack;

namespace {

// Builds a stream holding a section of exactly one present slot named "damaged", with its record
// written by the given writer. The position is reset to 0 so that a section reader starts at the
// slot count.
template <class Record>
CStream OneSlot(void (*write)(CStream&, const Record&), const Record& record) {
  CStream s;
  WriteSlotList<Record>(s, {{{"damaged", record}}}, write);
  s.SetPosition(0);
  return s;
}

// Overwrites the Integer at a byte offset of the stream.
CStream Patched(CStream s, size_t offset, int32_t value) {
  // The stream is taken by value, so the caller's copy stays as it was; the Integer written here
  // replaces the bytes already at the offset rather than inserting new ones.
  s.SetPosition(offset);
  s.WriteInteger(value);
  s.SetPosition(0);
  return s;
}

// The offset of a record within a one-slot section named "damaged": count, exists, name.
constexpr size_t kRecordStart = 4 + 4 + 4 + 7;

// The valid sprite baseline: width and height match its single frame, whose 12 pixels are 4 × 3.
SpriteRecord Sprite4x3() {
  SpriteRecord r;
  r.width = 4;
  r.height = 3;
  r.frames.emplace_back(4, 3, std::vector<uint32_t>(12, 0xFF000000));
  return r;
}

// The valid background baseline: the 2 × 2 image carries exactly 4 pixels.
BackgroundRecord Background2x2() {
  BackgroundRecord r;
  r.width = 2;
  r.height = 2;
  r.image = CBitmap32(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
  return r;
}

// Two points, so the case that sets the point count to 3 claims one point more than was written.
PathRecord Path2() {
  PathRecord r;
  r.points = {{0, 0, 100}, {10, 0, 100}};
  return r;
}

// The valid font baseline: 'a' covers columns 0 to 1 and 'b' columns 2 to 3, so the two glyphs
// exactly fill the 4 × 2 atlas, and the atlas block holds 4 × 2 = 8 bytes.
FontRecord Font4x2() {
  FontRecord r;
  r.name = "Sans";
  r.first = 'a';
  r.last = 'b';
  // Glyph fields begin x, y, width, height; moving 'b' to x = 3 gives a right edge of 5 > 4, and
  // giving 'a' a height of 3 passes the bottom at 2.
  r.glyphs['a'] = {0, 0, 2, 2, 2, 0};
  r.glyphs['b'] = {2, 0, 2, 2, 2, 0};
  r.atlasWidth = 4;
  r.atlasHeight = 2;
  r.atlas.assign(8, 255);
  return r;
}

// The valid sound baseline: a file name and 16 bytes of data.
SoundRecord WaveSound() {
  SoundRecord r;
  r.fileName = "a.wav";
  r.data = std::vector<uint8_t>(16, 7);
  return r;
}

// Returns a factory rather than a stream. Each call builds a fresh valid record, applies the
// damage to it and writes it as a one-slot section. This lets a case's stream be built only when
// that case runs.
template <class Record>
std::function<CStream()> With(void (*write)(CStream&, const Record&), Record (*make)(),
                              std::function<void(Record&)> damage) {
  return [=] {
    Record r = make();
    damage(r);
    return OneSlot(write, r);
  };
}

// Binds the sprite writer and baseline so that a case only has to supply the damage; the four
// helpers below do the same for their kinds.
std::function<CStream()> Sprite(std::function<void(SpriteRecord&)> damage) {
  return With(WriteSpriteRecord, Sprite4x3, damage);
}
std::function<CStream()> Background(std::function<void(BackgroundRecord&)> damage) {
  return With(WriteBackgroundRecord, Background2x2, damage);
}
std::function<CStream()> Path(std::function<void(PathRecord&)> damage) {
  return With(WritePathRecord, Path2, damage);
}
std::function<CStream()> Font(std::function<void(FontRecord&)> damage) {
  return With(WriteFontRecord, Font4x2, damage);
}
std::function<CStream()> Sound(std::function<void(SoundRecord&)> damage) {
  return With(WriteSoundRecord, WaveSound, damage);
}

// Ties a section reader to the global list it fills, so that one set of checks can run over every
// resource kind.
struct Kind {
  const char* name;
  // Returns false to refuse a section; it may also throw CStreamError.
  bool (*readSection)(CStream&);
  // Counts the slots currently in the global list of this kind.
  int32_t (*count)();
  // Builds a well-formed one-slot section of this kind, ready to read from position 0.
  std::function<CStream()> valid;
};

const Kind kSprites{"sprites", ReadSpriteSection, [] { return Sprites().Count(); },
                    [] { return OneSlot(WriteSpriteRecord, Sprite4x3()); }};
const Kind kBackgrounds{"backgrounds", ReadBackgroundSection, [] { return Backgrounds().Count(); },
                        [] { return OneSlot(WriteBackgroundRecord, Background2x2()); }};
const Kind kPaths{"paths", ReadPathSection, [] { return Paths().Count(); },
                  [] { return OneSlot(WritePathRecord, Path2()); }};
const Kind kFonts{"fonts", ReadFontSection, [] { return Fonts().Count(); },
                  [] { return OneSlot(WriteFontRecord, Font4x2()); }};
const Kind kSounds{"sounds", ReadSoundSection, [] { return Sounds().Count(); },
                   [] { return OneSlot(WriteSoundRecord, WaveSound()); }};
// The kinds looped over by the slot-count and truncation tests.
const Kind* const kKinds[] = {&kSprites, &kBackgrounds, &kPaths, &kFonts, &kSounds};

// Refused means the reader returns false without throwing; Throws means it raises CStreamError.
enum class Outcome { Refused, Throws };

struct DamageCase {
  const char* name;
  const Kind* kind;
  std::function<CStream()> make;
  Outcome outcome;
};

// Fills the list with one good resource first, so that a failure must also empty it.
void Fill(const Kind& kind) {
  CStream good = kind.valid();
  ASSERT_TRUE(kind.readSection(good)) << kind.name;
  ASSERT_EQ(kind.count(), 1) << kind.name;
}

// Filling first means a count of 0 afterwards shows that the failed read cleared the list, not
// just that it added nothing.
void ExpectRefused(const Kind& kind, CStream s, Outcome outcome, const std::string& what) {
  Fill(kind);
  if (outcome == Outcome::Throws) {
    EXPECT_THROW(kind.readSection(s), CStreamError) << what;
  } else {
    // Starts true so that a throw, which skips the assignment, also fails the EXPECT_FALSE below
    // instead of passing as a refusal.
    bool ok = true;
    EXPECT_NO_THROW(ok = kind.readSection(s)) << what;
    EXPECT_FALSE(ok) << what;
  }
  // Checked for both outcomes: a throw must leave the list empty just as a refusal does.
  EXPECT_EQ(kind.count(), 0) << what;
}

TEST(DamagedRecords, AreRefusedAndLeaveTheListEmpty) {
  using R = Outcome;
  const DamageCase cases[] = {
      // Sprites.
      {"sprite version 541", &kSprites, Sprite([](auto& r) { r.version = 541; }), R::Refused},
      {"sprite version 543", &kSprites, Sprite([](auto& r) { r.version = 543; }), R::Refused},
      {"frame image version 541", &kSprites, [] { return Patched(kSprites.valid(), kRecordStart + 60, 541); },
       R::Refused},
      {"frame not present", &kSprites, Sprite([](auto& r) { r.frames[0] = CBitmap32(); }), R::Refused},
      {"frame of another size", &kSprites,
       Sprite([](auto& r) { r.frames.emplace_back(3, 3, std::vector<uint32_t>(9)); }), R::Refused},
      {"empty sprite with a frame not present", &kSprites, Sprite([](auto& r) {
         // Enough empty frames after it that the image count fits the data.
         r.width = r.height = 0;
         r.frames.assign(4, CBitmap32(0, 0, {}));
         // A default CBitmap32 is written as a frame that is not present, as in the "frame not
         // present" case; here it is the first of four frames that otherwise match the 0 × 0 size.
         r.frames[0] = CBitmap32();
       }),
       R::Refused},
      {"negative sprite width", &kSprites, Sprite([](auto& r) {
         // Frames are cleared so that no 4 × 3 frame follows a width of -4.
         r.width = -4;
         r.frames.clear();
       }),
       R::Refused},
      {"huge image count", &kSprites, Sprite([](auto& r) { r.imageCount = INT32_MAX; }), R::Refused},
      {"negative image count", &kSprites, Sprite([](auto& r) { r.imageCount = -1; }), R::Refused},
      {"image count just beyond the data", &kSprites, Sprite([](auto& r) { r.imageCount = 2; }), R::Refused},
      {"huge frame without pixels", &kSprites, Sprite([](auto& r) {
         // 65536 × 65536 = 2^32 pixels, which is 0 if multiplied in 32 bits. No pixels are
         // written, so the read is expected to run out of data and throw, with no allocation of
         // that size.
         r.width = r.height = 65536;
         r.frames[0] = CBitmap32(65536, 65536, {});
       }),
       R::Throws},
      // Backgrounds.
      {"background version 542", &kBackgrounds, Background([](auto& r) { r.version = 542; }), R::Refused},
      {"background image version 0", &kBackgrounds,
       [] { return Patched(kBackgrounds.valid(), kRecordStart + 28, 0); }, R::Refused},
      {"background image of another size", &kBackgrounds, Background([](auto& r) { r.width = 3; }), R::Refused},
      {"negative background height", &kBackgrounds, Background([](auto& r) {
         // The image is dropped so that no 2 × 2 image follows a height of -1.
         r.height = -1;
         r.image.reset();
       }),
       R::Refused},
      // Paths.
      {"path version 420", &kPaths, Path([](auto& r) { r.version = 420; }), R::Refused},
      {"path precision 9", &kPaths, Path([](auto& r) { r.precision = 9; }), R::Refused},
      {"path precision -1", &kPaths, Path([](auto& r) { r.precision = -1; }), R::Refused},
      {"huge point count", &kPaths, Path([](auto& r) { r.pointCount = INT32_MAX; }), R::Refused},
      {"point count just beyond the data", &kPaths, Path([](auto& r) { r.pointCount = 3; }), R::Refused},
      {"negative point count", &kPaths, Path([](auto& r) { r.pointCount = -2; }), R::Refused},
      // Fonts.
      {"font version 541", &kFonts, Font([](auto& r) { r.version = 541; }), R::Refused},
      {"first character -1", &kFonts, Font([](auto& r) { r.first = -1; }), R::Refused},
      {"last character 256", &kFonts, Font([](auto& r) { r.last = 256; }), R::Refused},
      {"glyph beyond the atlas's right", &kFonts, Font([](auto& r) { r.glyphs['b'].x = 3; }), R::Refused},
      {"glyph beyond the atlas's bottom", &kFonts, Font([](auto& r) { r.glyphs['a'].height = 3; }), R::Refused},
      {"glyph at a negative place", &kFonts, Font([](auto& r) { r.glyphs['a'].y = -1; }), R::Refused},
      {"glyph of negative width", &kFonts, Font([](auto& r) { r.glyphs['a'].width = -1; }), R::Refused},
      {"glyph overflowing 32 bits", &kFonts,
       Font([](auto& r) { r.glyphs['a'] = {INT32_MAX, 0, INT32_MAX, 1, 0, 0}; }), R::Refused},
      {"negative atlas width", &kFonts, Font([](auto& r) {
         // The glyph table is reset so that no glyph is measured against the negative atlas width.
         r.atlasWidth = -4;
         r.glyphs = {};
       }),
       R::Refused},
      {"atlas block too short", &kFonts, Font([](auto& r) { r.atlas.pop_back(); }), R::Refused},
      {"atlas block too long", &kFonts, Font([](auto& r) { r.atlas.push_back(0); }), R::Refused},
      {"atlas size wrapping to 0 in 32 bits", &kFonts, Font([](auto& r) {
         // 65536 × 65536 wraps to 0 in 32 bits, and the atlas block is emptied to match that
         // wrapped size. The record must still be refused.
         r.atlasWidth = r.atlasHeight = 65536;
         r.atlas.clear();
       }),
       R::Refused},
      {"huge atlas size", &kFonts, Font([](auto& r) { r.atlasWidth = r.atlasHeight = INT32_MAX; }), R::Refused},
      // Sounds.
      {"sound version 400", &kSounds, Sound([](auto& r) { r.version = 400; }), R::Refused},
      {"sound version 601", &kSounds, Sound([](auto& r) { r.version = 601; }), R::Refused},
  };
  // Each case's stream is built here, just before its own check, through the factory in make.
  for (const DamageCase& c : cases) ExpectRefused(*c.kind, c.make(), c.outcome, c.name);
}

// The slot count is the first Integer of a section, so patching offset 0 replaces it.
TEST(DamagedRecords, SlotCountsThatTheDataCannotHold) {
  for (const Kind* kind : kKinds) {
    // Counts that cannot describe the bytes that follow, including both negatives, must be refused
    // without throwing.
    for (int32_t count : {INT32_MAX, -1, INT32_MIN})
      ExpectRefused(*kind, Patched(kind->valid(), 0, count), Outcome::Refused,
                    std::string(kind->name) + " count " + std::to_string(count));
    // A count that fits the bytes left but names more slots than there are.
    ExpectRefused(*kind, Patched(kind->valid(), 0, 3), Outcome::Throws, std::string(kind->name) + " count 3");
  }
}

// Cuts the valid section at every length from 0 bytes up to one byte short of whole.
TEST(DamagedRecords, EveryTruncationOfASectionIsRefused) {
  for (const Kind* kind : kKinds) {
    const std::vector<uint8_t> whole = kind->valid().Bytes();
    for (size_t length = 0; length < whole.size(); ++length) {
      CStream cut(std::vector<uint8_t>(whole.begin(), whole.begin() + length));
      // Reading an uncut copy first fills the list, so the count check below shows that the cut
      // read emptied it.
      CStream good(whole);
      ASSERT_TRUE(kind->readSection(good));
      // Either answer counts as a refusal here: returning false, or throwing CStreamError, which
      // leaves ok false.
      bool ok = true;
      try {
        ok = kind->readSection(cut);
      } catch (const CStreamError&) {
        ok = false;
      }
      EXPECT_FALSE(ok) << kind->name << " cut to " << length << " bytes";
      EXPECT_EQ(kind->count(), 0) << kind->name << " cut to " << length << " bytes";
    }
  }
}

}  // namespace
