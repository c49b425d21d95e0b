// Fonts made at run time: from an installed face (range, atlas shape, texture, the cap on huge sizes) and
// from a sprite (range and advances), and adding, replacing and deleting them from game code.
#include <algorithm>

#include "GraphicsFixture.h"
#include "resources/Font_Main.h"

namespace {

class Fonts : public GraphicsFixture {
 protected:
  // The font's index after game code made it.
  int32_t Made(const std::string& call) { return static_cast<int32_t>(Real("return " + call)); }
};

bool PowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

TEST_F(Fonts, ASystemFontIsClampedToTheCodePageAndItsAtlasIsAWidePowerOfTwo) {
  const int32_t f = Made("font_add('Liberation Serif', 10, true, true, -5, 300)");
  EXPECT_EQ(f, 0);
  EXPECT_EQ(FontName(f), "__newfont0");
  EXPECT_EQ(Real("return font_get_first(0) * 1000 + font_get_last(0)"), 255);
  EXPECT_EQ(Real("return font_get_bold(0) + font_get_italic(0) + font_get_size(0)"), 12);
  const CFont& font = *GetFont(f);
  EXPECT_TRUE(PowerOfTwo(font.AtlasWidth()));
  EXPECT_GE(font.AtlasWidth(), 128);
  EXPECT_GE(font.AtlasWidth(), font.AtlasHeight());
  // Every glyph lies in the atlas, and the atlas became the texture.
  for (int c = 0; c < 256; ++c) {
    const RGlyph& g = font.Glyphs()[c];
    EXPECT_LE(g.x + g.width, font.AtlasWidth()) << c;
    EXPECT_LE(g.y + g.height, font.AtlasHeight()) << c;
  }
  ASSERT_TRUE(TextureExists(font.Texture()));
  EXPECT_EQ(TextureAt(font.Texture())->width, font.AtlasWidth());
  // "W" leaves coverage in its cell.
  const RGlyph& w = font.Glyphs()['W'];
  int covered = 0;
  for (int y = w.y; y < w.y + w.height; ++y)
    for (int x = w.x; x < w.x + w.width; ++x)
      covered += font.Atlas()[static_cast<size_t>(y) * font.AtlasWidth() + x] > 128;
  EXPECT_GT(covered, 20);
}

TEST_F(Fonts, AHugeSizeIsCappedWithOneLineOnStandardError) {
  testing::internal::CaptureStderr();
  Made("font_add('Liberation Sans', 100000, false, false, 65, 70)");
  Made("font_add('Liberation Sans', 5000000, false, false, 65, 70)");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Real("return font_get_size(1)"), kMaxFontSize);
  const CFont& font = *GetFont(1);
  EXPECT_LE(int64_t(font.AtlasWidth()) * font.AtlasHeight(), int64_t(kMaxAtlasWidth) * kMaxAtlasWidth);
  // Said once in the run, and not again for the second font.
  EXPECT_EQ(err, "Font size 100000 is larger than 200 points; such fonts are built at 200 points.\n");
}

TEST_F(Fonts, SpriteFontsTakeTheirRangeAndAdvancesFromTheFrames) {
  LoadImages({{8, 12, 0, 0, 10}});
  const int32_t f = Made("font_add_sprite(0, 250, false, 3)");
  const CFont& font = *GetFont(f);
  EXPECT_EQ(font.First(), 250);
  EXPECT_EQ(font.Last(), 255);
  EXPECT_EQ(font.Glyphs()[252].advance, 8 + 3);  // the whole frame and the separation
  EXPECT_EQ(font.Glyphs()[252].height, 12);
  // Proportional: the visible columns 0..7 of the opaque frames, so one less than their width.
  const int32_t p = Made("font_add_sprite(0, 48, true, 2)");
  EXPECT_EQ(GetFont(p)->Glyphs()['0'].advance, 7 + 2);
  EXPECT_EQ(GetFont(p)->Last(), 57);
  // Text in a sprite font is drawn frame by frame with the sprite's textures.
  device->Forget();
  Do("draw_set_font(" + std::to_string(p) + "); draw_text(0, 0, '01')");
  ASSERT_EQ(device->Draws().size(), 2u);
  EXPECT_EQ(device->Draws()[1].texture, TextureAt(GetSprite(0)->Textures()[1])->texture.get());
  EXPECT_FLOAT_EQ(device->Draws()[1].vertices[0].x, 9 - 0.5f);
}

TEST_F(Fonts, ReplacingKeepsTheSlotAndItsNameAndDeletingEmptiesIt) {
  LoadImages({{8, 12, 0, 0, 2}});
  Made("font_add('Liberation Sans', 12, false, false, 32, 127)");
  EXPECT_EQ(Real("return font_replace(0, 'Liberation Mono', 20, false, false, 48, 57)"), 1);
  EXPECT_EQ(FontName(0), "__newfont0");
  EXPECT_EQ(GetFont(0)->Name(), "Liberation Mono");
  EXPECT_EQ(GetFont(0)->First(), 48);
  EXPECT_EQ(Real("return font_replace_sprite(0, 0, 65, false, 0)"), 1);
  EXPECT_EQ(GetFont(0)->Sprite(), 0);
  EXPECT_EQ(Real("return font_delete(0)"), 1);
  EXPECT_FALSE(FontExists(0));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Real("return font_delete(0) + font_replace(0, 'x', 1, 0, 0, 0, 1) + font_replace_sprite(7, 0, 0, 0, 0)"),
            0);
  Made("font_add_sprite(9, 0, false, 0)");
  EXPECT_EQ(messages, (std::vector<std::string>{"Trying to delete non-existing font.",
                                                "Trying to replace non-existing font.",
                                                "Trying to replace non-existing font.",
                                                "Trying to create font from non-existing sprite."}));
}

}  // namespace
