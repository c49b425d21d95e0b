/*
 * Round-trip tests for fonts, backgrounds and sounds: each record is written by its pack writer,
 * read back through the class's reader with ReadBack, and compared field by field. Fields that a
 * record does not carry come back as -1. The font metrics test shows how characters outside a
 * font's range borrow the space's advance or, when the range has no space, the first character's.
 * The last test writes three sections into one stream, reads them in the same order, and checks
 * the global lists: lookup by name, empty slots, and new slots named after their index.
 */
#include <gtest/gtest.h>

#include "Read_Back.h"
#include "GamePack_Background.h"
#include "GamePack_Font.h"
#include "GamePack_Sound.h"
#include "resources/Background_Main.h"
#include "resources/Font_Main.h"
#include "sound/Sound_Class.h"

using namespace gamepack;

namespace {

// Three glyphs, A to C, side by side in an 8 x 4 atlas.
FontRecord SmallFont() {
  // Glyph A covers columns 0 to 2, B covers 3 to 5 and C covers 6 to 7, together filling the 8 × 4
  // atlas. The fifth glyph field is the advance that FontMetrics checks: 4, 5 and 3.
  FontRecord r;
  r.name = "Sans";
  r.size = 10;
  r.bold = true;
  r.first = 'A';
  r.last = 'C';
  r.glyphs['A'] = {0, 0, 3, 4, 4, 0};
  r.glyphs['B'] = {3, 0, 3, 4, 5, 1};
  r.glyphs['C'] = {6, 0, 2, 4, 3, -1};
  r.atlasWidth = 8;
  r.atlasHeight = 4;
  // 32 = 8 × 4 bytes with values i × 8 (0 to 248), all distinct and within uint8_t, so a shifted
  // or reordered atlas would not compare equal.
  for (int i = 0; i < 32; ++i) r.atlas.push_back(static_cast<uint8_t>(i * 8));
  return r;
}

TEST(FontRecord, EveryFieldIsReadBack) {
  const FontRecord r = SmallFont();
  const CFont font = ReadBack(WriteFontRecord, &CFont::ReadFont, r);
  EXPECT_EQ(font.Name(), "Sans");
  EXPECT_EQ(font.Size(), 10);
  EXPECT_TRUE(font.Bold());
  EXPECT_FALSE(font.Italic());
  EXPECT_EQ(font.First(), 'A');
  EXPECT_EQ(font.Last(), 'C');
  // Neither the sprite nor the texture is set by the record, so both read back as -1.
  EXPECT_EQ(font.Sprite(), -1);
  EXPECT_EQ(font.Glyphs(), r.glyphs);
  EXPECT_EQ(font.AtlasWidth(), 8);
  EXPECT_EQ(font.AtlasHeight(), 4);
  EXPECT_EQ(font.Atlas(), r.atlas);
  EXPECT_EQ(font.Texture(), -1);
}

// The range is 'A' to 'C' with no space, so ' ' and 200 both take A's advance of 4. "ABC" is 4 + 5
// + 3 = 12, and "A\xC8" is A's 4 plus 4 for the out-of-range byte 200 = 8.
TEST(FontMetrics, CharactersOutsideTheRangeTakeTheSpaceOrTheFirstCharacter) {
  const CFont letters = ReadBack(WriteFontRecord, &CFont::ReadFont, SmallFont());
  EXPECT_EQ(letters.Advance('B'), 5);
  EXPECT_EQ(letters.Advance(' '), 4);  // no space in the range: the first character's
  EXPECT_EQ(letters.Advance(200), 4);
  EXPECT_EQ(letters.TextWidth("ABC"), 12);
  EXPECT_EQ(letters.TextWidth("A\xC8"), 8);
  EXPECT_EQ(letters.TextHeight(), 4);

  // Moving the range start to ' ' brings a space of advance 2 into the range, so '\n' and 'D',
  // both outside it, take 2 while 'A' keeps its own 4.
  FontRecord withSpace = SmallFont();
  withSpace.first = ' ';
  withSpace.glyphs[' '] = {0, 0, 1, 4, 2, 0};
  const CFont font = ReadBack(WriteFontRecord, &CFont::ReadFont, withSpace);
  EXPECT_EQ(font.Advance('\n'), 2);
  EXPECT_EQ(font.Advance('D'), 2);
  EXPECT_EQ(font.Advance('A'), 4);
  EXPECT_EQ(font.TextWidth(""), 0);
}

TEST(BackgroundRecord, WithAndWithoutImage) {
  BackgroundRecord r;
  r.width = 2;
  r.height = 1;
  r.transparent = true;
  r.smooth = true;
  r.preload = true;
  // Two pixels for the 2 × 1 size.
  r.image = CBitmap32(2, 1, {0xFF102030, 0x00405060});
  CBackground background = ReadBack(WriteBackgroundRecord, &CBackground::ReadBackground, r);
  EXPECT_EQ(background.Width(), 2);
  EXPECT_EQ(background.Height(), 1);
  EXPECT_TRUE(background.Transparent());
  EXPECT_TRUE(background.Smooth());
  EXPECT_TRUE(background.Preload());
  ASSERT_NE(background.Image(), nullptr);
  EXPECT_EQ(background.Image()->Pixels(), r.image->Pixels());
  EXPECT_EQ(background.Texture(), -1);

  // Without an image, the stored 640 × 480 size is still read, and Image() gives nullptr instead
  // of an empty bitmap.
  r.image.reset();
  r.width = 640;
  r.height = 480;
  background = ReadBack(WriteBackgroundRecord, &CBackground::ReadBackground, r);
  EXPECT_EQ(background.Width(), 640);
  EXPECT_EQ(background.Height(), 480);
  EXPECT_EQ(background.Image(), nullptr);
}

TEST(SoundRecord, EveryFieldIsReadBackWithAndWithoutData) {
  SoundRecord r;
  r.kind = CSound::kBackgroundMusic;
  r.fileType = ".mid";
  r.fileName = "theme.mid";
  r.data = std::vector<uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 6};
  // 2 | 64 = 66, the value Effects() must return.
  r.effects = 2 | 64;
  r.volume = 0.5;
  r.pan = -0.25;
  r.preload = false;
  const CSound sound = ReadBack(WriteSoundRecord, &CSound::ReadSound, r);
  // kBackgroundMusic reads back as kind 1.
  EXPECT_EQ(sound.Kind(), 1);
  EXPECT_EQ(sound.FileType(), ".mid");
  EXPECT_EQ(sound.FileName(), "theme.mid");
  EXPECT_TRUE(sound.HasData());
  EXPECT_EQ(sound.Data(), *r.data);
  EXPECT_EQ(sound.Effects(), 66);
  EXPECT_EQ(sound.Volume(), 0.5);
  EXPECT_EQ(sound.Pan(), -0.25);
  EXPECT_FALSE(sound.Preload());
  EXPECT_EQ(sound.Sample(), -1);

  // A default SoundRecord writes no data, and its Preload reads back true.
  const CSound silent = ReadBack(WriteSoundRecord, &CSound::ReadSound, SoundRecord{});
  EXPECT_FALSE(silent.HasData());
  EXPECT_TRUE(silent.Data().empty());
  EXPECT_TRUE(silent.Preload());
}

// The sound list starts with an empty slot, so "snd_jump" is slot 1 while the background and the
// font are each slot 0.
TEST(ResourceSections, EachKindNamesItsSlotsAndRuntimeResources) {
  CStream s;
  WriteSlotList<SoundRecord>(s, {std::nullopt, {{"snd_jump", {}}}}, WriteSoundRecord);
  WriteSlotList<BackgroundRecord>(s, {{{"bg_sky", {}}}}, WriteBackgroundRecord);
  WriteSlotList<FontRecord>(s, {{{"fnt_small", SmallFont()}}}, WriteFontRecord);
  s.SetPosition(0);
  ASSERT_TRUE(ReadSoundSection(s));
  ASSERT_TRUE(ReadBackgroundSection(s));
  ASSERT_TRUE(ReadFontSection(s));
  // Nothing is left over, so each section reader consumed exactly its own section and the next one
  // started in the right place.
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_FALSE(SoundExists(0));
  EXPECT_EQ(SoundName(0), "<undefined>");
  EXPECT_EQ(FindSound("snd_jump"), 1);
  // The default sound record's file type reads back as ".wav".
  EXPECT_EQ(GetSound(1)->FileType(), ".wav");
  EXPECT_EQ(FindBackground("bg_sky"), 0);
  EXPECT_TRUE(BackgroundExists(0));
  EXPECT_EQ(GetBackground(0)->Width(), 0);
  EXPECT_EQ(FindFont("fnt_small"), 0);
  EXPECT_EQ(GetFont(0)->Name(), "Sans");
  // A new slot takes the next index after the slots read, and its name is a prefix followed by
  // that index: background 1, font 1, sound 2.
  EXPECT_EQ(NewBackgroundSlot(), 1);
  EXPECT_EQ(BackgroundName(1), "__newbackground1");
  EXPECT_EQ(Fonts().NewSlot(), 1);
  EXPECT_EQ(FontName(1), "__newfont1");
  EXPECT_EQ(Sounds().NewSlot(), 2);
  EXPECT_EQ(SoundName(2), "__newsound2");
  // After deletion the slot is empty again and reports "<undefined>" like slot 0 of the sounds.
  EXPECT_TRUE(DeleteFont(1));
  EXPECT_EQ(FontName(1), "<undefined>");
}

}  // namespace
