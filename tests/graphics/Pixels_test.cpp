// The drawing layer on the real GL device, read back pixel by pixel: shapes cover exactly the pixels their
// corners name, images are copied texel for texel, turned and mirrored images land on hand-computed
// pixels, the blend modes give their colours, and batching changes no pixel of any shared scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GamePack_Font.h"
#include "GLFixture.h"
#include "Scenes.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Text.h"
#include "resources/Font_Main.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000, kOpaqueWhite = 0xFFFFFFFF;

class Pixels : public GLGraphicsFixture {
 protected:
  // The 64 x 64 used area, rows from the top.
  std::vector<uint32_t> Screen() {
    std::vector<uint32_t> pixels(64 * 64);
    EXPECT_TRUE(gl->ReadPixels(nullptr, {0, 0, 64, 64}, pixels));
    return pixels;
  }
  uint32_t At(int x, int y) { return Screen()[static_cast<size_t>(y) * 64 + x]; }

  // The pixels of `screen` that are not black, as a set of "x,y" strings compared whole.
  static std::vector<std::pair<int, int>> Lit(const std::vector<uint32_t>& screen) {
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if ((screen[static_cast<size_t>(y) * 64 + x] & 0xFFFFFF) != 0) lit.emplace_back(x, y);
    return lit;
  }
  // Every pixel of the rectangle (inclusive) lit, and nothing else.
  static std::vector<std::pair<int, int>> Block(int x1, int y1, int x2, int y2) {
    std::vector<std::pair<int, int>> block;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) block.emplace_back(x, y);
    return block;
  }

  // A 10 x 10 image whose texels all differ.
  static int32_t PatternTexture() {
    std::vector<uint32_t> texels;
    for (uint32_t y = 0; y < 10; ++y)
      for (uint32_t x = 0; x < 10; ++x) texels.push_back(0xFF000000 | (x * 25 + 5) << 16 | (y * 25 + 5) << 8 | 0x80);
    return TextureFromImage(CBitmap32(10, 10, std::move(texels)));
  }
};

TEST_F(Pixels, ShapesCoverThePixelsTheirCornersName) {
  const struct {
    const char* code;
    std::vector<std::pair<int, int>> lit;
  } cases[] = {
      // The whole last row and column: 20 becomes 20.01.
      {"draw_rectangle(10, 10, 20, 20, false)", Block(10, 10, 20, 20)},
      // 20.5 is not whole, so nothing is added, and pixel 20's centre is inside.
      {"draw_rectangle(10, 10, 20.5, 20.5, false)", Block(10, 10, 20, 20)},
      {"draw_rectangle(10.6, 10.6, 20, 20, false)", Block(11, 11, 20, 20)},
      {"draw_point(5, 7)", {{5, 7}}},
      // A line leaves out its last pixel.
      {"draw_line(3, 30, 9, 30)", {{3, 30}, {4, 30}, {5, 30}, {6, 30}, {7, 30}, {8, 30}}},
  };
  for (const auto& c : cases) {
    ClearTarget(0, 1);
    Do(std::string("draw_set_color(c_white); ") + c.code);
    EXPECT_EQ(Lit(Screen()), c.lit) << c.code;
  }
}

TEST_F(Pixels, ASolidGlyphCoversItsCellAtThePlacedPoint) {
  // One glyph, "B": a solid 4 x 10 cell of an 8 x 16 atlas, advance 5, no offset.
  RFontRecord font;
  font.name = "Solid";
  font.first = font.last = 'B';
  font.glyphs['B'] = {2, 3, 4, 10, 5, 0};
  font.atlasWidth = 8;
  font.atlasHeight = 16;
  font.atlas.assign(8 * 16, 0);
  for (int y = 3; y < 13; ++y)
    for (int x = 2; x < 6; ++x) font.atlas[static_cast<size_t>(y) * 8 + x] = 255;
  CStream s;
  gamepack::WriteSlotList<gamepack::FontRecord>(s, {{{"solid", font}}}, gamepack::WriteFontRecord);
  s.SetPosition(0);
  ASSERT_TRUE(ReadFontSection(s));
  ASSERT_TRUE(PrepareResourceTextures());
  ClearTarget(0, 1);
  SetDrawColor(0xFFFFFF);
  SetCurrentFont(0);
  RTextDrawing at;
  at.x = 10;
  at.y = 20;
  DrawText("B", at);
  const std::vector<uint32_t> screen = Screen();
  // Exactly the pixels 10..13 by 20..29 are lit.
  for (int y = 15; y < 35; ++y)
    for (int x = 5; x < 20; ++x) {
      const bool inside = x >= 10 && x < 14 && y >= 20 && y < 30;
      EXPECT_EQ(screen[static_cast<size_t>(y) * 64 + x], inside ? kOpaqueWhite : kOpaqueBlack) << x << "," << y;
    }
}

TEST_F(Pixels, AnOutlineRectangleIsItsBorderWithAllFourCorners) {
  ClearTarget(0, 1);
  Do("draw_set_color(c_white); draw_rectangle(10, 10, 20, 20, true)");
  std::vector<std::pair<int, int>> border;
  for (const auto& p : Block(10, 10, 20, 20))
    if (p.first == 10 || p.first == 20 || p.second == 10 || p.second == 20) border.push_back(p);
  EXPECT_EQ(Lit(Screen()), border);
}

TEST_F(Pixels, AnImageIsCopiedTexelForTexelWithEitherFilter) {
  const int32_t texture = PatternTexture();
  for (const bool interpolate : {false, true}) {
    ClearTarget(0, 1);
    SetTextureInterpolation(interpolate);
    DrawTexturePlain(texture, 7, 11);
    const std::vector<uint32_t> screen = Screen();
    for (uint32_t y = 0; y < 10; ++y)
      for (uint32_t x = 0; x < 10; ++x)
        ASSERT_EQ(screen[(11 + y) * 64 + 7 + x], 0xFF000000 | (x * 25 + 5) << 16 | (y * 25 + 5) << 8 | 0x80)
            << x << "," << y << (interpolate ? " linear" : " point");
    EXPECT_EQ(screen[11 * 64 + 6], kOpaqueBlack);
    EXPECT_EQ(screen[21 * 64 + 7], kOpaqueBlack);
  }
}

TEST_F(Pixels, MirroredAndTurnedImagesLandOnTheirComputedPixels) {
  const int32_t texture = TextureFromImage(CBitmap32(10, 10, std::vector<uint32_t>(100, kOpaqueWhite)));
  // xscale -1 about (40, 40): the local corners -0.5 and -10.5 put the image on pixels 30 to 39.
  ClearTarget(0, 1);
  DrawTextureTransformed(texture, 40, 40, 0, 0, -1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Lit(Screen()), Block(30, 40, 39, 49));
  // 90 degrees counter-clockwise: (lx, ly) lands at (x + ly, y - lx), so pixels 40..49 by 31..40.
  ClearTarget(0, 1);
  DrawTextureTransformed(texture, 40, 40, 0, 0, 1, 1, 90, 0xFFFFFF, 1);
  EXPECT_EQ(Lit(Screen()), Block(40, 31, 49, 40));
  // Half a degree is below the 0.01-radian rule: no turn at all.
  ClearTarget(0, 1);
  DrawTextureTransformed(texture, 20, 20, 0, 0, 1, 1, 0.5, 0xFFFFFF, 1);
  EXPECT_EQ(Lit(Screen()), Block(20, 20, 29, 29));
}

// Source (200, 100, 50) at alpha 0.5 over (40, 80, 120): each mode's factors, per channel.
TEST_F(Pixels, TheBlendModesGiveTheirColours) {
  const double a = 128 / 255.0;
  const int source[3] = {200, 100, 50}, dest[3] = {40, 80, 120};
  const struct {
    const char* mode;
    double (*blend)(double s, double d, double a);
  } cases[] = {
      {"bm_normal", [](double s, double d, double a) { return s * a + d * (1 - a); }},
      {"bm_add", [](double s, double d, double a) { return s * a + d; }},
      {"bm_subtract", [](double s, double d, double) { return d * (1 - s / 255); }},
      {"bm_max", [](double s, double d, double a) { return s * a + d * (1 - s / 255); }},
  };
  for (const auto& c : cases) {
    ClearTarget(120 << 16 | 80 << 8 | 40, 1);
    Do(std::string("draw_set_blend_mode(") + c.mode +
       "); draw_set_alpha(0.5); draw_rectangle_color(0, 0, 8, 8, make_color_rgb(200, 100, 50), "
       "make_color_rgb(200, 100, 50), make_color_rgb(200, 100, 50), make_color_rgb(200, 100, 50), false);"
       "draw_set_alpha(1); draw_set_blend_mode(bm_normal)");
    const uint32_t pixel = At(4, 4);
    const int got[3] = {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
    for (int i = 0; i < 3; ++i) {
      const double want = std::min(255.0, c.blend(source[i], dest[i], a));
      EXPECT_NEAR(got[i], want, 1.0) << c.mode << " channel " << i;
    }
  }
}

TEST_F(Pixels, BatchingChangesNoPixelOfAnyScene) {
  LoadImages({kSceneSprite});
  ClearTarget(0x404040, 1);
  const std::vector<uint32_t> cleared = Screen();
  for (const RScene& scene : kScenes) {
    std::vector<uint32_t> frames[2];
    for (const bool batching : {true, false}) {
      gl->SetBatching(batching);
      ClearTarget(0x404040, 1);
      Do(scene.code);
      Do("draw_set_blend_mode(bm_normal); draw_set_color(c_black); draw_set_alpha(1)");
      frames[batching] = Screen();
    }
    EXPECT_NE(frames[1], cleared) << scene.name << " drew nothing";
    EXPECT_EQ(frames[0], frames[1]) << scene.name;
  }
}

}  // namespace
