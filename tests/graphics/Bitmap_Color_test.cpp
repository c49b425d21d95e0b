// Images in memory (transparency, smoothing, copies, gradients) and colours (game and device colours, HSV,
// mixing), the latter also through the functions of game code.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Graphics_Bitmap32.h"
#include "base/Support_Color.h"
#include "script/LanguageFixture.h"

namespace {

// Fully opaque colours in the bitmap's pixel layout, with the alpha in the top byte as AlphaAt
// reads it.
constexpr uint32_t kMagenta = 0xFFFF00FF, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Shifting right by 24 leaves only the top byte, so the result runs from 0 to 255.
uint32_t AlphaAt(const CBitmap32& image, int32_t x, int32_t y) { return image.Pixel(x, y) >> 24; }

// The magenta at (1, 0) does not touch the bottom-left corner yet still turns transparent, so
// matching goes by colour over the whole image, not by spreading out from the corner.
TEST(Bitmap, CornerColourMakesEveryMatchingPixelTransparentAndFixesTheirColours) {
  // The bottom-left pixel is magenta; so is one far away from it.
  CBitmap32 image(3, 3, {kGreen,   kMagenta, kGreen,  //
                         kBlue,    kGreen,   kGreen,  //
                         kMagenta, kGreen,   kBlue});
  image.MakeTransparentByCorner();
  EXPECT_EQ(AlphaAt(image, 1, 0), 0u);
  EXPECT_EQ(AlphaAt(image, 0, 2), 0u);
  EXPECT_EQ(AlphaAt(image, 0, 0), 255u);
  // A transparent pixel takes the colour of its left neighbour first, else its right one.
  EXPECT_EQ(image.Pixel(1, 0), 0x0000FF00u);
  // (0, 2) sits in column 0 and has no left neighbour, so it takes green from (1, 2); both fixed
  // pixels keep alpha 0.
  EXPECT_EQ(image.Pixel(0, 2), 0x0000FF00u);
}

TEST(Bitmap, FixedPixelsNeverServeAsSourcesAndLonelyOnesKeepTheirColour) {
  CBitmap32 image(3, 1, {0x00111111, 0x00222222, 0xFF333333});
  // (1, 0) skips its transparent left neighbour and takes 0x333333 from the right; (0, 0) still
  // sees only transparent neighbours, because the already fixed (1, 0) is not used as a source.
  image.FixTransparentColors();
  EXPECT_EQ(image.Pixel(0, 0), 0x00111111u);  // neighbours all transparent
  EXPECT_EQ(image.Pixel(1, 0), 0x00333333u);
}

// Alpha drops by 32 for each of the eight neighbours that is fully transparent, so an opaque pixel
// with none keeps 255.
TEST(Bitmap, SmoothingTakes32PerTransparentNeighbourButLeavesTheInteriorAlone) {
  CBitmap32 lonely(3, 3, std::vector<uint32_t>(9, 0x00000000));
  lonely.Pixels()[4] = 0xFFFFFFFF;
  lonely.SmoothEdges();
  // All eight neighbours are transparent here, and the expected 31 equals 255 - 7 * 32.
  EXPECT_EQ(AlphaAt(lonely, 1, 1), 31u);

  // A 5 x 5 opaque block inside a transparent ring.
  std::vector<uint32_t> pixels(49, 0x00000000);
  // Rows and columns 1 to 5 of the 7 x 7 image are filled, indexed as y * 7 + x.
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 6; ++x) pixels[static_cast<size_t>(y) * 7 + x] = 0xFFFFFFFF;
  CBitmap32 block(7, 7, pixels);
  block.SmoothEdges();
  EXPECT_EQ(AlphaAt(block, 3, 3), 255u);
  EXPECT_EQ(AlphaAt(block, 2, 2), 255u);
  EXPECT_EQ(AlphaAt(block, 1, 1), 255u - 5 * 32);  // a corner: five transparent neighbours
  EXPECT_EQ(AlphaAt(block, 3, 1), 255u - 3 * 32);  // an edge: three
  // Transparent pixels stay at alpha 0; smoothing only lowers the alpha of pixels that were
  // visible.
  for (int x = 0; x < 7; ++x) EXPECT_EQ(AlphaAt(block, x, 0), 0u);
}

// With the first flag off, the image comes back unchanged even though the second flag is on, so
// smoothing only follows the transparent conversion.
TEST(Bitmap, LoadFlagsSmoothOnlyTransparentImages) {
  const std::vector<uint32_t> pixels = {kBlue, kGreen, kGreen, kGreen, kBlue, kGreen, kGreen, kGreen, kBlue};
  CBitmap32 smoothOnly(3, 3, pixels);
  smoothOnly.ApplyLoadFlags(false, true);
  EXPECT_EQ(smoothOnly.Pixels(), pixels);
  CBitmap32 both(3, 3, pixels);
  both.ApplyLoadFlags(true, true);  // the corner is green: the blue diagonal stays, smoothed
  // (0, 0) has two green neighbours and (1, 1) has six, its other two being the blue (0, 0) and
  // (2, 2).
  EXPECT_EQ(AlphaAt(both, 0, 0), 255u - 2 * 32);
  EXPECT_EQ(AlphaAt(both, 1, 1), 255u - 6 * 32);
}

// Without the first flag each pixel is drawn over opaque black: red 0xFF at alpha 0x80 gives red
// 0x80, and the see-through pixel gives plain black.
TEST(Bitmap, PicturesAreDrawnOverADefiniteColourAsTheirFlagsAsk) {
  // A picture with a see-through left column, a half-covered middle one and an opaque right one.
  const CBitmap32 picture(3, 1, {0x00FFFFFF, 0x80FF0000, 0xFF0000FF});
  const CBitmap32 opaque = CBitmap32::FromPicture(picture, false, false, false);
  EXPECT_EQ(opaque.Pixels(), (std::vector<uint32_t>{0xFF000000, 0xFF800000, 0xFF0000FF}));
  // With the first flag the alpha is kept beside the drawn colour, so the see-through pixel
  // becomes all zero.
  const CBitmap32 withAlpha = CBitmap32::FromPicture(picture, true, false, false);
  EXPECT_EQ(withAlpha.Pixels(), (std::vector<uint32_t>{0x00000000, 0x80800000, 0xFF0000FF}));
  // Transparent: the undrawn colour is the key of the bottom-left corner and becomes transparent.
  const CBitmap32 keyed = CBitmap32::FromPicture(picture, false, false, true);
  EXPECT_EQ(keyed.Pixel(0, 0), 0x00A04000u);  // fixed to the colour of its right neighbour
  // The half-covered pixel mixes red with the key colour and comes out opaque, because only pixels
  // equal to the key turn transparent.
  EXPECT_EQ(keyed.Pixel(1, 0), 0xFFA04000u);
  // An empty picture still yields an image 1 pixel wide rather than no image.
  EXPECT_EQ(CBitmap32::FromPicture(CBitmap32(), false, false, false).Width(), 1);
}

// Grey is the mean of the three channels, and the new alpha is the smaller of that grey and the
// alpha already there; pixels beyond the mask's 1 x 2 size keep their own alpha.
TEST(Bitmap, AlphaFromAnotherImageTakesTheSmallerOfAlphaAndGrey) {
  CBitmap32 image(2, 2, {0xFFFFFFFF, 0x10FFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
  const CBitmap32 mask(1, 2, {0xFF303030, 0xFFFF0000});  // grey 48, then 255 / 3 = 85
  image.SetAlphaFrom(mask);
  EXPECT_EQ(AlphaAt(image, 0, 0), 48u);
  EXPECT_EQ(AlphaAt(image, 0, 1), 85u);
  EXPECT_EQ(AlphaAt(image, 1, 0), 0x10u);  // outside the mask
  EXPECT_EQ(AlphaAt(image, 1, 1), 255u);
}

// Stretching 2 x 2 to 4 x 1 samples only the top row, each pixel twice; the later calls with a
// zero width and with INT32_MAX sizes change nothing, as the width stays 4.
TEST(Bitmap, StretchPartsAndBounds) {
  CBitmap32 image(2, 2, {1, 2, 3, 4});
  image.Stretch(4, 1);
  EXPECT_EQ(image.Pixels(), (std::vector<uint32_t>{1, 1, 2, 2}));
  image.Stretch(0, 5);
  image.Stretch(INT32_MAX, INT32_MAX);
  EXPECT_EQ(image.Width(), 4);

  const CBitmap32 source(3, 2, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(CBitmap32::Part(source, 1, 0, 2, 2).Pixels(), (std::vector<uint32_t>{2, 3, 5, 6}));
  // Column 2 plus width 2 passes the source's 3 columns, so no image is made; the INT32_MAX case
  // checks that the sum does not wrap back into range.
  EXPECT_FALSE(CBitmap32::Part(source, 2, 0, 2, 2).Exists());
  EXPECT_FALSE(CBitmap32::Part(source, INT32_MAX, 0, 2, 2).Exists());

  const CBitmap32 spot(4, 3, {0, 0, 0, 0, 0, 0xFF000000, 0x01000000, 0, 0, 0, 0, 0});
  // Pixel (2, 1) has alpha 0x01, so any alpha above zero counts as visible; a fully transparent
  // image gives {1, 1, 0, 0}, unlike the default box of an empty image.
  EXPECT_EQ(spot.VisibleBounds(), (RBitmapBox{1, 1, 2, 1}));
  EXPECT_EQ(CBitmap32(2, 2, {0, 0, 0, 0}).VisibleBounds(), (RBitmapBox{1, 1, 0, 0}));
  EXPECT_EQ(CBitmap32().VisibleBounds(), (RBitmapBox{}));
}

// A zero or negative size becomes 1, and the game colour 0x0000FF is stored as opaque 0xFFFF0000,
// the same value DeviceColor gives.
TEST(Bitmap, FilledImagesAndTheConversionsWithoutAlpha) {
  const CBitmap32 filled = CBitmap32::Filled(0, -3, 0x0000FF);
  EXPECT_EQ(filled.Width(), 1);
  EXPECT_EQ(filled.Pixels(), (std::vector<uint32_t>{0xFFFF0000}));
  EXPECT_FALSE(CBitmap32::Filled(INT32_MAX, INT32_MAX, 0).Exists());
  const CBitmap32 seeThrough(2, 1, {0x12345678, 0x00ABCDEF});
  // ColorBytes keeps only the low 24 bits of each pixel; FromColorBytes sets alpha to 0xFF and
  // refuses a size that does not match the number of values.
  EXPECT_EQ(seeThrough.ColorBytes(), (std::vector<uint32_t>{0x345678, 0xABCDEF}));
  EXPECT_EQ(CBitmap32::FromColorBytes(2, 1, seeThrough.ColorBytes()).Pixels(),
            (std::vector<uint32_t>{0xFF345678, 0xFFABCDEF}));
  EXPECT_FALSE(CBitmap32::FromColorBytes(3, 1, seeThrough.ColorBytes()).Exists());
}

TEST(Bitmap, GradientsMixAcrossTheirKind) {
  // Black to white across 4 columns: 0, 0.25, 0.5 (127.5 rounds to 128), 0.75.
  const CBitmap32 horizontal = CBitmap32::Gradient(4, 2, 0x000000, 0xFFFFFF, 0);
  EXPECT_EQ(horizontal.Pixel(2, 1), 0xFF808080u);
  // Column 3 is 0.75 * 255 = 191.25, stored as 0xBF.
  EXPECT_EQ(horizontal.Pixel(3, 0), 0xFFBFBFBFu);
  const CBitmap32 vertical = CBitmap32::Gradient(2, 4, 0x000000, 0xFFFFFF, 1);
  // Row 1 of 4 is 0.25 * 255 = 63.75, rounded to 0x40.
  EXPECT_EQ(vertical.Pixel(0, 1), 0xFF404040u);
  // The rectangle kind has the first colour at the corner; the expected mixes are 1/3 for (1, 4),
  // one cell from its nearest edge, and 2/3 for (2, 3), two cells in.
  const CBitmap32 rectangle = CBitmap32::Gradient(6, 6, 0x0000FF, 0xFF0000, 2);
  EXPECT_EQ(rectangle.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(rectangle.Pixel(1, 4), DeviceColor(MergeColor(0x0000FF, 0xFF0000, 1.0 / 3), 1));
  EXPECT_EQ(rectangle.Pixel(2, 3), DeviceColor(MergeColor(0x0000FF, 0xFF0000, 2.0 / 3), 1));
  // Kind 4 runs from the first colour at the ends to the second in the middle, so columns 1 and 3
  // match.
  const CBitmap32 doubled = CBitmap32::Gradient(4, 1, 0x000000, 0xFFFFFF, 4);
  EXPECT_EQ(doubled.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(doubled.Pixel(1, 0), doubled.Pixel(3, 0));
  EXPECT_EQ(doubled.Pixel(2, 0), 0xFFFFFFFFu);
  // Sizes that leave no steps, and kinds that draw nothing.
  for (const int kind : {0, 1, 2, 3, 4, 5, 9})
    EXPECT_EQ(CBitmap32::Gradient(1, 1, 0xFFFFFF, 0, kind).Pixel(0, 0), kind == 9 ? 0xFF000000u : 0xFFFFFFFFu)
        << kind;
}

// Alpha from 0 to 1 is scaled to 0..255 and clamped, so 0.5 gives 0x80 and 7.0 gives 0xFF, while a
// negative or NaN alpha gives 0; GameColor drops the alpha byte and swaps red and blue back.
TEST(Color, DeviceColoursSwapRedAndBlueAndCarryTheAlpha) {
  EXPECT_EQ(DeviceColor(0x0000FF, 1.0), 0xFFFF0000u);
  EXPECT_EQ(DeviceColor(0xFF0000, 0.5), 0x800000FFu);
  EXPECT_EQ(DeviceColor(0x123456, 7.0), 0xFF563412u);
  EXPECT_EQ(DeviceColor(0x123456, -1.0), 0x00563412u);
  EXPECT_EQ(DeviceColor(0x123456, std::nan("")), 0x00563412u);
  EXPECT_EQ(GameColor(0x80563412), 0x123456);
}

// Hue runs from 0 to 255, so red (the low byte in game colours), green and blue sit at 0, 85 and
// 170; black has saturation 0, and each of the five colours survives the round trip.
TEST(Color, HsvRoundTripsThroughTheSextants) {
  EXPECT_EQ(HsvToColor(0, 0, 255), 0xFFFFFF);
  EXPECT_EQ(ColorToHsv(0x0000FF).hue, 0);
  EXPECT_EQ(ColorToHsv(0xFF0000).hue, 170);
  EXPECT_EQ(ColorToHsv(0x00FF00).hue, 85);
  EXPECT_EQ(ColorToHsv(0x000000).saturation, 0);
  for (const int32_t color : {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000}) {
    const RHsv hsv = ColorToHsv(color);
    EXPECT_EQ(HsvToColor(hsv.hue, hsv.saturation, hsv.value), color) << std::hex << color;
  }
}

using ColorFunctions = LanguageFixture;

TEST_F(ColorFunctions, ChannelsAreNotClampedAndReadBackFromTheLowBytes) {
  // 300 is 0x12C, so the colour holds 300 unclamped, red reads the low byte 0x2C = 44 and green
  // reads the next byte, 1. Merging clamps the amount, so 3 gives white, and a channel of 10^300
  // saturates at the largest int64.
  const std::pair<const char*, double> cases[] = {
      {"make_color_rgb(300, 0, 0)", 300},
      {"color_get_red(make_color_rgb(300, 0, 0))", 44},
      {"color_get_green(make_color_rgb(300, 0, 0))", 1},
      {"make_color(1, 2, 3)", 1 + 2 * 256 + 3 * 65536},
      {"color_get_blue(c_blue)", 255},
      {"color_get_red(-1)", -1},
      {"make_color_hsv(0, 0, 255)", 16777215},
      {"make_color_hsv(256, 255, 255 + 256)", 255},
      {"color_get_hue(c_red)", 0},
      {"color_get_hue(c_blue)", 170},
      {"color_get_saturation(c_gray)", 0},
      {"color_get_value(c_white)", 255},
      {"merge_color(c_black, c_white, 0.5)", 0x808080},
      {"merge_color(c_red, c_blue, 0)", 255},
      {"merge_color(c_black, c_white, 3)", 0xFFFFFF},
      {"make_color_rgb(power(10, 300), 0, 0)", 9223372036854775807.0},
  };
  // Each case runs as return plus the code and must give exactly the expected number; the code is
  // printed on failure.
  for (const auto& [code, expected] : cases) EXPECT_EQ(Real(std::string("return ") + code), expected) << code;
}

}  // namespace
