// Every resource record laid out byte by byte (support/HandBytes.h) and read by its resource's reader: the
// round-trip tests write with the same description the readers read with, so only these show a field read
// in the wrong place or as the wrong type. Integer fields hold distinct values; the Boolean fields of a record
// are set one at a time, so that two of them exchanged show too. Objects and rooms are in their own tests.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "resources/Background_Class.h"
#include "resources/Font_Class.h"
#include "resources/Path_Class.h"
#include "resources/Sprite_Class.h"
#include "sound/Sound_Class.h"
#include "support/HandBytes.h"

namespace {

// The stream holds exactly one record of the resource, which reads successfully.
template <class Resource>
void ReadWhole(const CHandBytes& bytes, Resource& resource, bool (Resource::*read)(CStream&)) {
  CStream s = bytes.Stream();
  ASSERT_TRUE((resource.*read)(s));
  EXPECT_EQ(s.Remaining(), 0u);
}

// The Boolean patterns of a record with `count` Boolean fields: each with field i alone true, then all false.
std::vector<std::vector<bool>> OneAtATime(size_t count) {
  std::vector<std::vector<bool>> patterns;
  for (size_t i = 0; i <= count; ++i) {
    std::vector<bool> p(count, false);
    if (i < count) p[i] = true;
    patterns.push_back(p);
  }
  return patterns;
}

TEST(RecordLayout, Sprite) {
  const std::array<uint32_t, 6> pixels = {0xFF010203, 0x80040506, 0x00070809, 0xFF0A0B0C, 0x110D0E0F, 0x22101112};
  for (const std::vector<bool>& b : OneAtATime(4)) {  // transparent, smooth, preload, precise
    CHandBytes bytes;
    bytes.Ints({542, 3, 2})
        .Ints({11, 12, 13, 14})  // box left, right, bottom, top
        .Bool(b[0]).Bool(b[1]).Bool(b[2])
        .Int(2)  // box mode
        .Bool(b[3])
        .Ints({15, -16})  // origin
        .Int(1)
        .Image(3, 2, pixels);
    CSprite sprite;
    ReadWhole(bytes, sprite, &CSprite::ReadSprite);
    EXPECT_EQ(sprite.Width(), 3);
    EXPECT_EQ(sprite.Height(), 2);
    EXPECT_EQ(sprite.BoundingBox(), (RRect{11, 14, 12, 13}));
    EXPECT_EQ(sprite.Transparent(), b[0]);
    EXPECT_EQ(sprite.Smooth(), b[1]);
    EXPECT_EQ(sprite.Preload(), b[2]);
    EXPECT_EQ(sprite.BoundingBoxMode(), 2);
    EXPECT_EQ(sprite.Precise(), b[3]);
    EXPECT_EQ(sprite.XOrigin(), 15);
    EXPECT_EQ(sprite.YOrigin(), -16);
    ASSERT_EQ(sprite.ImageCount(), 1);
    EXPECT_EQ(sprite.Images()[0].Pixels(), std::vector<uint32_t>(pixels.begin(), pixels.end()));
  }
}

TEST(RecordLayout, Background) {
  const std::array<uint32_t, 2> pixels = {0xFF102030, 0x00405060};
  for (const std::vector<bool>& b : OneAtATime(3)) {  // transparent, smooth, preload
    CHandBytes bytes;
    bytes.Ints({543, 2, 1}).Bool(b[0]).Bool(b[1]).Bool(b[2]).Bool(true).Image(2, 1, pixels);
    CBackground background;
    ReadWhole(bytes, background, &CBackground::ReadBackground);
    EXPECT_EQ(background.Width(), 2);
    EXPECT_EQ(background.Height(), 1);
    EXPECT_EQ(background.Transparent(), b[0]);
    EXPECT_EQ(background.Smooth(), b[1]);
    EXPECT_EQ(background.Preload(), b[2]);
    ASSERT_NE(background.Image(), nullptr);
    EXPECT_EQ(background.Image()->Pixels(), std::vector<uint32_t>(pixels.begin(), pixels.end()));
  }
  // Without an image the record ends after "has image".
  CBackground empty;
  ReadWhole(CHandBytes().Ints({543, 640, 480}).Bool(false).Bool(false).Bool(false).Bool(false), empty,
            &CBackground::ReadBackground);
  EXPECT_EQ(empty.Width(), 640);
  EXPECT_EQ(empty.Image(), nullptr);
}

TEST(RecordLayout, Font) {
  // Glyphs A to C in an 8 x 4 atlas, every number of the three distinct.
  std::array<RGlyph, 256> glyphs{};
  glyphs['A'] = {0, 1, 3, 2, 5, -1};
  glyphs['B'] = {3, 0, 4, 3, 6, 2};
  glyphs['C'] = {7, 2, 1, 1, 9, -3};
  std::vector<uint8_t> atlas(32);
  for (size_t i = 0; i < atlas.size(); ++i) atlas[i] = static_cast<uint8_t>(i * 7);
  for (const std::vector<bool>& b : OneAtATime(2)) {  // bold, italic
    CHandBytes bytes;
    bytes.Int(540).Str("Serif").Int(10).Bool(b[0]).Bool(b[1]).Ints({'A', 'C'});
    for (const RGlyph& g : glyphs) bytes.Ints({g.x, g.y, g.width, g.height, g.advance, g.offset});
    bytes.Ints({8, 4}).Compressed(atlas);
    CFont font;
    ReadWhole(bytes, font, &CFont::ReadFont);
    EXPECT_EQ(font.Name(), "Serif");
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.Bold(), b[0]);
    EXPECT_EQ(font.Italic(), b[1]);
    EXPECT_EQ(font.First(), 'A');
    EXPECT_EQ(font.Last(), 'C');
    EXPECT_EQ(font.Glyphs(), glyphs);
    EXPECT_EQ(font.AtlasWidth(), 8);
    EXPECT_EQ(font.AtlasHeight(), 4);
    EXPECT_EQ(font.Atlas(), atlas);
  }
}

TEST(RecordLayout, Sound) {
  const std::vector<uint8_t> data = {'R', 'I', 'F', 'F', 0, 1, 2};
  for (bool preload : {false, true}) {
    CHandBytes bytes;
    bytes.Ints({600, 1}).Str(".wav").Str("jump.wav").Bool(true).Compressed(data).Int(2 | 64).Real(0.75).Real(-0.5)
        .Bool(preload);
    CSound sound;
    ReadWhole(bytes, sound, &CSound::ReadSound);
    EXPECT_EQ(sound.Kind(), 1);
    EXPECT_EQ(sound.FileType(), ".wav");
    EXPECT_EQ(sound.FileName(), "jump.wav");
    EXPECT_EQ(sound.Data(), data);
    EXPECT_EQ(sound.Effects(), 66);
    EXPECT_EQ(sound.Volume(), 0.75);
    EXPECT_EQ(sound.Pan(), -0.5);
    EXPECT_EQ(sound.Preload(), preload);
  }
  // Without data the record goes on with the effects right after "has data".
  CSound silent;
  ReadWhole(CHandBytes().Ints({600, 0}).Str("").Str("").Bool(false).Int(4).Real(1).Real(0).Bool(true), silent,
            &CSound::ReadSound);
  EXPECT_FALSE(silent.HasData());
  EXPECT_EQ(silent.Effects(), 4);
}

TEST(RecordLayout, Path) {
  for (bool closed : {false, true}) {
    CHandBytes bytes;
    bytes.Ints({530, 1}).Bool(closed).Int(3).Int(2).Real(1.5).Real(-2.25).Real(100).Real(40).Real(8).Real(50);
    CPath path;
    ReadWhole(bytes, path, &CPath::ReadPath);
    EXPECT_EQ(path.Kind(), 1);
    EXPECT_EQ(path.Closed(), closed);
    EXPECT_EQ(path.Precision(), 3);
    EXPECT_EQ(path.Points(), (std::vector<RPathPoint>{{1.5, -2.25, 100}, {40, 8, 50}}));
  }
}

}  // namespace
