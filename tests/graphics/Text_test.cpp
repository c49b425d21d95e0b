// Text drawn as glyph quads on the recording device: where each glyph of a known font lands with line
// breaks, alignment, rotation and scale, the corner colours of gradients, what a font missing from the list
// falls back to, and numbers drawn as text.
#include <cmath>

#include "GamePack_Font.h"
#include "GraphicsFixture.h"
#include "graphics/Function_Text.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Text.h"
#include "resources/Font_Main.h"

namespace {

// Font 0 covers "A" to "C" in a 16 x 32 atlas that is opaque everywhere:
//   A: cell (0, 0) 5 x 10, advance 6, offset 1
//   B: cell (6, 0) 4 x 10, advance 5, offset 0
//   C: cell (0, 11) 7 x 10, advance 8, offset -1
// No "M" in the range, so lines are 10 apart (the height of the first character).
void LoadTestFont() {
  RFontRecord font;
  font.name = "Test";
  font.first = 'A';
  font.last = 'C';
  font.glyphs['A'] = {0, 0, 5, 10, 6, 1};
  font.glyphs['B'] = {6, 0, 4, 10, 5, 0};
  font.glyphs['C'] = {0, 11, 7, 10, 8, -1};
  font.atlasWidth = 16;
  font.atlasHeight = 32;
  font.atlas.assign(16 * 32, 255);
  std::vector<gamepack::Slot<gamepack::FontRecord>> slots{{{"font", font}}};
  CStream s;
  gamepack::WriteSlotList(s, slots, gamepack::WriteFontRecord);
  s.SetPosition(0);
  ASSERT_TRUE(ReadFontSection(s));
  ASSERT_TRUE(PrepareResourceTextures());
}

class Text : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    LoadTestFont();
    device->Forget();
    Do("draw_set_font(0)");
  }
  // The top-left corner of every quad drawn, which is where each glyph's cell was placed.
  std::vector<std::pair<float, float>> Corners() const {
    std::vector<std::pair<float, float>> out;
    for (const RRecordedDraw& d : device->Draws()) out.emplace_back(d.vertices[0].x, d.vertices[0].y);
    return out;
  }
};

TEST_F(Text, GlyphsFollowThePenAndABreakStartsTheNextLineOneLineHeightDown) {
  Do("draw_text(100, 50, 'AB#C')");
  ASSERT_EQ(device->Draws().size(), 3u);
  // Corners sit half a pixel up and left of the placed point, as for every image.
  EXPECT_EQ(Corners(), (Points{{100.5f, 49.5f}, {105.5f, 49.5f}, {98.5f, 59.5f}}));
  // B's quad is its atlas cell in the 16 x 32 texture.
  const RRecordedDraw& b = device->Draws()[1];
  EXPECT_EQ(Positions(b), (Points{{105.5f, 49.5f}, {109.5f, 49.5f}, {109.5f, 59.5f}, {105.5f, 59.5f}}));
  EXPECT_EQ(TexCoords(b), (Points{{0.375f, 0}, {0.625f, 0}, {0.625f, 0.3125f}, {0.375f, 0.3125f}}));
  for (const RRecordedVertex& v : b.vertices) EXPECT_EQ(v.color, 0xFF000000u);  // the drawing colour, black
}

TEST_F(Text, EscapedHashIsDrawnAndCharactersOutsideTheRangeOnlyMoveThePen) {
  // "#" and "x" lie outside A..C: nothing drawn, the pen moves by A's advance (no space in the range).
  Do("draw_text(0, 0, 'A\\#xB')");
  EXPECT_EQ(Corners(), (Points{{0.5f, -0.5f}, {17.5f, -0.5f}}));
}

TEST_F(Text, AlignmentsMoveEachLineByItsWidthAndTheBlockByItsHeight) {
  // Lines "AB" (11 wide) and "C" (8 wide), 10 apart: a block 20 high.
  struct Case {
    int halign, valign;
    Points corners;
  };
  const Case cases[] = {
      {0, 0, {{101, 49.5f}, {106, 49.5f}, {99, 59.5f}}},
      {1, 0, {{96, 49.5f}, {101, 49.5f}, {95, 59.5f}}},  // 11 div 2 = 5, 8 div 2 = 4
      {2, 0, {{90, 49.5f}, {95, 49.5f}, {91, 59.5f}}},
      {0, 1, {{101, 39.5f}, {106, 39.5f}, {99, 49.5f}}},
      {0, 2, {{101, 29.5f}, {106, 29.5f}, {99, 39.5f}}},
  };
  for (const Case& c : cases) {
    device->Forget();
    Do("draw_set_halign(" + std::to_string(c.halign) + "); draw_set_valign(" + std::to_string(c.valign) +
       "); draw_text(100.5, 50, 'AB#C')");
    EXPECT_EQ(Corners(), c.corners) << c.halign << " " << c.valign;
  }
}

TEST_F(Text, WrappingTakesWholeWordsUpToTheWidthAndLeavesAWiderWordAlone) {
  // Outside the range, space and hyphen advance like A (6): "AB " and "AB-" are 17 wide, "CC" 16.
  struct Case {
    int32_t width;
    std::vector<std::pair<std::string, int32_t>> lines;
  };
  const Case cases[] = {
      {-1, {{"AB AB-CC", 50}}},
      {50, {{"AB AB-CC", 50}}},  // exactly as wide as the limit
      {40, {{"AB AB-", 34}, {"CC", 16}}},
      {17, {{"AB ", 17}, {"AB-", 17}, {"CC", 16}}},
      {10, {{"AB ", 17}, {"AB-", 17}, {"CC", 16}}},  // each word alone, none broken
      {0, {{"AB ", 17}, {"AB-", 17}, {"CC", 16}}},
  };
  RTextLayout layout;
  for (const Case& c : cases) {
    LayOutText(*GetFont(0), "AB AB-CC", c.width, layout);
    std::vector<std::pair<std::string, int32_t>> lines;
    for (const RTextLine& line : layout.lines)
      lines.emplace_back(layout.text.substr(line.start, line.length), line.width);
    EXPECT_EQ(lines, c.lines) << c.width;
  }
  // Breaks cut first, and each piece wraps on its own; CR LF leaves an empty line between.
  LayOutText(*GetFont(0), "AB AB\r\nC#\\#A", 17, layout);
  std::vector<std::string> texts;
  for (const RTextLine& line : layout.lines) texts.push_back(layout.text.substr(line.start, line.length));
  EXPECT_EQ(texts, (std::vector<std::string>{"AB ", "AB", "", "C", "#A"}));
}

TEST_F(Text, MiddleAlignmentOfThreeLinesOfThirteenMovesUpByNineteen) {
  Do("draw_set_valign(fa_middle); draw_text_ext(0, 100, 'B#B#B', 13, -1)");
  EXPECT_EQ(Corners(), (Points{{-0.5f, 80.5f}, {-0.5f, 93.5f}, {-0.5f, 106.5f}}));
}

TEST_F(Text, TurnedTextRunsAlongItsAngleAndStepsLinesPerpendicular) {
  // 90 degrees: writing goes up the screen, lines step to the right; scale 2 doubles advances and steps.
  Do("draw_text_transformed(100, 100, 'AB#C', 2, 2, 90)");
  ASSERT_EQ(device->Draws().size(), 3u);
  // A: pen + (0, -1) * 2 * offset 1; B: after A's advance of 6 scaled by 2; C: next line 2 * 10 to the right.
  const Points origins = {{100, 98}, {100, 88}, {120, 102}};
  for (size_t i = 0; i < 3; ++i) {
    const RRecordedDraw& d = device->Draws()[i];
    // The quad is turned about its placed point; its first corner is (-0.5, -0.5) turned by 90 degrees.
    EXPECT_NEAR(d.vertices[0].x, origins[i].first - 0.5f, 1e-4) << i;
    EXPECT_NEAR(d.vertices[0].y, origins[i].second + 0.5f, 1e-4) << i;
    // The cell's width runs up the screen, scaled by 2.
    const float width = device->Draws()[i].vertices[0].y - device->Draws()[i].vertices[1].y;
    EXPECT_NEAR(width, 2 * (i == 0 ? 5 : i == 1 ? 4 : 7), 1e-4) << i;
  }
}

TEST_F(Text, GradientCornersMergeAlongEachLine) {
  // "AB" is 11 wide: A covers 0..6 of it, B 6..11.
  Do("draw_text_color(0, 0, 'AB', c_black, c_white, c_white, c_black, 0.5)");
  ASSERT_EQ(device->Draws().size(), 2u);
  auto grey = [](double t) {
    const uint32_t v = static_cast<uint32_t>(std::lround(255 * t)) & 0xFF;
    return 0x80000000u | v << 16 | v << 8 | v;  // alpha 0.5 is 128
  };
  const RRecordedDraw& a = device->Draws()[0];
  const RRecordedDraw& b = device->Draws()[1];
  EXPECT_EQ(a.vertices[0].color, grey(0));
  EXPECT_EQ(a.vertices[1].color, grey(6.0 / 11));
  EXPECT_EQ(b.vertices[0].color, grey(6.0 / 11));
  EXPECT_EQ(b.vertices[1].color, grey(1));
  EXPECT_EQ(b.vertices[2].color, grey(1));
  EXPECT_EQ(b.vertices[3].color, grey(6.0 / 11));
}

TEST_F(Text, GradientOverALineOfNoWidthTakesTheStartColours) {
  // A font whose only glyph does not advance makes every line 0 wide.
  RFontRecord zero;
  zero.name = "Zero";
  zero.first = zero.last = 'A';
  zero.glyphs['A'] = {0, 0, 2, 2, 0, 0};
  zero.atlasWidth = zero.atlasHeight = 2;
  zero.atlas.assign(4, 255);
  std::vector<gamepack::Slot<gamepack::FontRecord>> slots{{{"zero", zero}}};
  CStream s;
  gamepack::WriteSlotList(s, slots, gamepack::WriteFontRecord);
  s.SetPosition(0);
  ASSERT_TRUE(ReadFontSection(s));
  ASSERT_TRUE(PrepareResourceTextures());
  device->Forget();
  Do("draw_set_font(0); draw_text_color(0, 0, 'AA', c_red, c_blue, c_blue, c_red, 1)");
  ASSERT_EQ(device->Draws().size(), 2u);
  for (const RRecordedDraw& draw : device->Draws())
    for (const RRecordedVertex& v : draw.vertices) EXPECT_EQ(v.color, 0xFFFF0000u);  // red as the device takes it
}

TEST_F(Text, ADeletedFontFallsBackToTheDefaultFont) {
  Do("font_delete(0); draw_set_font(0)");
  EXPECT_EQ(CurrentFont(), -1);
  Do("draw_text(0, 0, 'M')");
  ASSERT_EQ(device->Draws().size(), 1u);
  EXPECT_EQ(DefaultFont().First(), 32);
  EXPECT_EQ(DefaultFont().Last(), 127);
  EXPECT_EQ(DefaultFont().Size(), 12);
}

TEST_F(Text, NumbersAreWrittenWholeOrWithTwoDecimals) {
  const std::pair<double, const char*> cases[] = {{3, "3"}, {2.5, "2.50"}, {-0.125, "-0.12"}, {1e15 + 0.5, "1000000000000000.50"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(TextOfValue(RValue(value)), text) << value;
}

}  // namespace
