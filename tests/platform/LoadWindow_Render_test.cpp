/*
 * Tests RenderLoadForm, which draws a LoadFormState into a CBitmap32 the size of the window. It
 * uses the fixed PlainLoadForm colours where there are no pictures, lays pictures stretched or at
 * their own size, and makes them opaque. It also cuts out a transparent colour and draws a caption
 * through a font from OpenLoadFormFont. Each test starts from DefaultState and changes only what
 * it checks, and the last one shows that values near the int limit are clipped rather than
 * overflowing.
 */
#include "platform/LoadWindow_Render.h"

#include <gtest/gtest.h>

#include "platform/FontRaster.h"

namespace {

// Colours are written as 0xAARRGGBB. kKey is the one used for transparency.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kKey = 0xFFFF00FF;

// The window as the loading sequence lays it out by default: 332 x 92, bars at (24, 60), 40% filled.
LoadFormState DefaultState() {
  LoadFormState s;
  s.image = {0, 0, 332, 92, true, false, nullptr};
  s.emptyBar = {24, 60, 284, 16, true, true, nullptr};
  // The filled bar is 114 of the empty bar's 284 pixels: 114 / 284 ≈ 0.40.
  s.fullBar = {24, 60, 114, 16, true, true, nullptr};
  s.labelTop = 60;
  s.labelHeight = 17;
  return s;
}

// Counts pixels of a rectangle that are darker than mid grey (the caption's ink).
int InkIn(const CBitmap32& b, int left, int top, int width, int height) {
  int ink = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x)
      if ((b.Pixel(x, y) & 0xFF) < 0x80) ++ink;
  return ink;
}

TEST(LoadFormRender, PlainDrawingWithoutPictures) {
  const CBitmap32 b = RenderLoadForm(DefaultState(), nullptr);
  ASSERT_EQ(b.Width(), 332);
  ASSERT_EQ(b.Height(), 92);
  EXPECT_EQ(b.Pixel(0, 0), PlainLoadForm::kFrame);
  EXPECT_EQ(b.Pixel(166, 30), PlainLoadForm::kPanel);
  // The bar's corner pixel is the frame, so the fill colour is sampled further in.
  EXPECT_EQ(b.Pixel(24, 60), PlainLoadForm::kFrame);
  EXPECT_EQ(b.Pixel(30, 68), PlainLoadForm::kFullBar);
  EXPECT_EQ(b.Pixel(24 + 114 - 2, 68), PlainLoadForm::kFullBar);
  EXPECT_EQ(b.Pixel(24 + 114 + 5, 68), PlainLoadForm::kEmptyBar);
  // 24 + 284 = 308 is the first column past the empty bar, where the panel shows again.
  EXPECT_EQ(b.Pixel(24 + 284, 68), PlainLoadForm::kPanel);
}

TEST(LoadFormRender, BarPictureStretchedOrAtItsOwnSize) {
  // Red left half, green right half, 2 x 1: stretched over 10 pixels it gives five of each.
  const CBitmap32 picture(2, 1, {kRed, kGreen});
  const CBitmap32 back(1, 1, {kBlue});
  const struct { bool stretch; uint32_t at[12]; } cases[] = {
      {true, {kRed, kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen, kGreen, kBlue, kBlue}},
      {false, {kRed, kGreen, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue}},
  };
  for (const auto& c : cases) {
    LoadFormState s = DefaultState();
    s.emptyBar.picture = &back;
    s.fullBar.picture = &picture;
    s.fullBar.width = 10;
    s.fullBar.stretch = c.stretch;
    const CBitmap32 b = RenderLoadForm(s, nullptr);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(b.Pixel(24 + i, 60), c.at[i]) << "stretch " << c.stretch << " x " << i;
      // Row 75 is the bar's last row (60 + 16 - 1). The one-row picture covers it only when
      // stretched, so otherwise it shows the empty bar's picture.
      EXPECT_EQ(b.Pixel(24 + i, 75), c.stretch ? c.at[i] : kBlue) << "stretch " << c.stretch << " x " << i;
    }
  }
}

TEST(LoadFormRender, PictureAlphaIsIgnored) {
  const CBitmap32 picture(1, 1, {0x00123456});
  LoadFormState s = DefaultState();
  s.image.picture = &picture;
  s.image.stretch = true;
  // An alpha byte of 0 in the picture still gives a fully opaque pixel.
  EXPECT_EQ(RenderLoadForm(s, nullptr).Pixel(5, 5), 0xFF123456u);
}

TEST(LoadFormRender, EmptyFilledBarDrawsNothing) {
  LoadFormState s = DefaultState();
  s.fullBar.width = 0;
  // A zero-width filled bar leaves the empty bar's colour at the point where its fill would start.
  EXPECT_EQ(RenderLoadForm(s, nullptr).Pixel(25, 68), PlainLoadForm::kEmptyBar);
}

TEST(LoadFormRender, HiddenControlsAreNotDrawn) {
  const CBitmap32 picture(1, 1, {kRed});
  LoadFormState s = DefaultState();
  s.fullBar.picture = &picture;
  s.emptyBar.visible = false;
  s.fullBar.visible = false;
  const CBitmap32 b = RenderLoadForm(s, nullptr);
  // Columns 24 and 307 are the empty bar's first and last, so the panel shows across its whole
  // width.
  for (int x : {24, 30, 200, 307}) EXPECT_EQ(b.Pixel(x, 68), PlainLoadForm::kPanel) << x;
}

TEST(LoadFormRender, CaptionOnlyWhenVisibleCentredAndClipped) {
  const auto font = OpenLoadFormFont();
  ASSERT_NE(font, nullptr) << "no sans-serif font installed";
  const CBitmap32 white(1, 1, {0xFFFFFFFF});
  LoadFormState s = DefaultState();
  // A white picture makes any dark pixel the caption's ink.
  s.image.picture = &white;
  s.image.stretch = true;
  s.emptyBar.visible = s.fullBar.visible = false;
  s.caption = "Loading sprites";
  EXPECT_EQ(InkIn(RenderLoadForm(s, font.get()), 0, 0, 332, 92), 0);  // hidden label

  s.labelVisible = true;
  const CBitmap32 b = RenderLoadForm(s, font.get());
  // The label's area is 273 x 17 from (32, 60), and more than 20 dark pixels there means text was
  // drawn.
  EXPECT_GT(InkIn(b, 32, 60, 273, 17), 20);
  EXPECT_EQ(InkIn(b, 0, 0, 332, 60) + InkIn(b, 0, 77, 332, 15), 0) << "ink outside the label's rows";
  // Vertically centred: as much room above the ink as below it, give or take the font's descent.
  int first = -1, last = -1;
  for (int y = 60; y < 77; ++y)
    if (InkIn(b, 32, y, 273, 1) > 0) (first < 0 ? first : last) = y, last = y;
  // Compares the gap above the ink (first - 60) with the gap below it (76 - last), allowing 4
  // pixels for the descent.
  EXPECT_NEAR((first - 60) - (76 - last), 0, 4) << first << ".." << last;

  s.caption = std::string(200, 'W');
  s.labelWidth = 50;
  // 200 W's are far wider than 50 pixels, so ink must stop at column 82 (32 + 50).
  const CBitmap32 clipped = RenderLoadForm(s, font.get());
  EXPECT_GT(InkIn(clipped, 32, 60, 50, 17), 0);
  EXPECT_EQ(InkIn(clipped, 82, 0, 250, 92), 0) << "caption runs past the label";
}

TEST(LoadFormRender, TransparentColourCutsOutMatchingPixels) {
  // The image is the key colour except its top-left pixel; the key's alpha byte does not matter.
  std::vector<uint32_t> pixels(332 * 92, kKey);
  pixels[0] = kRed;
  const CBitmap32 picture(332, 92, pixels);
  for (bool keyed : {false, true}) {
    LoadFormState s = DefaultState();
    s.image.picture = &picture;
    s.hasTransparentColor = keyed;
    // The key is given without its alpha byte, and pixels of the key's colour still match.
    s.transparentColor = kKey & 0x00FFFFFF;
    const CBitmap32 b = RenderLoadForm(s, nullptr);
    EXPECT_EQ(b.Pixel(0, 0), kRed);
    // Keyed pixels come out with an alpha of 0; unkeyed ones keep the key colour opaque.
    EXPECT_EQ(b.Pixel(100, 10), keyed ? kKey & 0x00FFFFFF : kKey);
    EXPECT_EQ(b.Pixel(30, 68), PlainLoadForm::kFullBar) << "bars keep their colour";
  }
}

TEST(LoadFormRender, AbsurdGeometryIsClippedNotFatal) {
  const CBitmap32 wrongSize(4, 4, {kRed});  // pixels do not match the size: treated as no picture
  LoadFormState s = DefaultState();
  s.image.picture = &wrongSize;
  // A left of -100000 and sizes at the int limit must not wrap around: the empty bar covers the
  // whole window.
  s.emptyBar = {-100000, -5, 2147483647, 2147483647, true, false, nullptr};
  s.fullBar = {2147483600, 2147483600, 2147483647, 10, true, true, &wrongSize};
  s.labelVisible = true;
  s.labelLeft = 2147483000;
  s.labelWidth = 2147483647;
  s.caption = "x";
  const auto font = OpenLoadFormFont();
  const CBitmap32 b = RenderLoadForm(s, font.get());
  EXPECT_EQ(b.Pixel(100, 30), PlainLoadForm::kEmptyBar);

  // A client width or height of zero or less gives a bitmap with no pixels at all.
  for (auto [w, h] : {std::pair{-1, 50}, std::pair{0, 0}, std::pair{50, -7}}) {
    s.clientWidth = w;
    s.clientHeight = h;
    const CBitmap32 none = RenderLoadForm(s, font.get());
    EXPECT_TRUE(none.Pixels().empty()) << w << " x " << h;
  }
}

}  // namespace
