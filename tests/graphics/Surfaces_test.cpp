// Surfaces on the real GL device, read back pixel by pixel: drawing into a surface and reading it, surfaces
// drawn whole, stretched, in part and coloured, switching targets, copying with clipping, the back buffer's
// camera given back when the target is reset, saved files, the slot table and the device reset.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GLFixture.h"
#include "base/Graphics_Bitmap32.h"
#include "base/Support_Color.h"
#include "graphics/Graphics_Surface.h"
#include "platform/PictureFile.h"
#include "script/Code_Function.h"

namespace {

constexpr double kRed = 255, kBlue = 0xFF0000, kLime = 0xFF00;

class Surfaces : public GLGraphicsFixture {
 protected:
  // A back-buffer pixel as a game colour.
  double ScreenAt(int x, int y) {
    uint32_t pixel = 0;
    EXPECT_TRUE(gl->ReadPixels(nullptr, {x, y, x + 1, y + 1}, std::span(&pixel, 1)));
    return GameColor(pixel);
  }
  double SurfaceAt(const char* surface, int x, int y) {
    return Real("return surface_getpixel(" + std::string(surface) + ", " + std::to_string(x) + ", " +
                std::to_string(y) + ")");
  }

  // s: a 12 x 10 surface, columns 0 to 5 red and 6 to 11 blue, opaque.
  void MakeHalves() {
    Do("s = surface_create(12, 10); surface_set_target(s); draw_clear(c_blue);"
       "draw_rectangle_color(0, 0, 5, 9, c_red, c_red, c_red, c_red, false); surface_reset_target()");
  }
};

TEST_F(Surfaces, DrawingLandsInTheSurfaceAndReadsBack) {
  Do("s = surface_create(12, 10); surface_set_target(s); draw_set_color(c_red);"
     "draw_rectangle(2, 3, 5, 6, false); draw_point(11, 9); surface_reset_target()");
  EXPECT_EQ(Real("return surface_get_width(s) * 100 + surface_get_height(s)"), 1210);
  const struct {
    int x, y;
    double color;
  } cases[] = {{2, 3, kRed}, {5, 6, kRed}, {6, 6, 0}, {1, 3, 0}, {5, 7, 0}, {11, 9, kRed},
               // Outside the surface (its texture is 16 x 16) nothing is read.
               {12, 9, 0}, {-1, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(SurfaceAt("s", c.x, c.y), c.color) << c.x << "," << c.y;
  // Nothing reached the back buffer.
  EXPECT_EQ(ScreenAt(2, 3), 0);
}

TEST_F(Surfaces, DrawnWholeStretchedInPartAndColoured) {
  MakeHalves();
  Do("draw_surface(s, 20, 30); draw_surface_stretched(s, 0, 0, 24, 20); draw_surface_part(s, 4, 0, 4, 2, 40, 40);"
     "draw_surface_ext(s, 40, 50, 1, 1, 0, c_white, 0.5)");
  const struct {
    int x, y;
    double color;
  } cases[] = {
      // Whole, one to one.
      {20, 30, kRed}, {25, 39, kRed}, {26, 30, kBlue}, {31, 39, kBlue}, {32, 30, 0}, {20, 40, 0},
      // Stretched to 24 x 20: every texel covers 2 x 2 pixels.
      {11, 19, kRed}, {12, 0, kBlue}, {23, 19, kBlue}, {24, 0, 0}, {0, 20, 0},
      // Columns 4 to 7, rows 0 and 1.
      {40, 40, kRed}, {41, 41, kRed}, {42, 40, kBlue}, {43, 41, kBlue}, {44, 40, 0}, {40, 42, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenAt(c.x, c.y), c.color) << c.x << "," << c.y;
  // Half of red over black.
  EXPECT_NEAR(ScreenAt(40, 50), 128, 1.0);
  EXPECT_NEAR(ScreenAt(51, 59), 0x800000, 0x10000);
}

TEST_F(Surfaces, TwoTargetsInTurn) {
  Do("a = surface_create(8, 8); b = surface_create(8, 8)");
  EXPECT_EQ(Real("return surface_set_target(a)"), 1);
  Do("draw_clear(c_red)");
  EXPECT_EQ(Real("return surface_set_target(a)"), 1);
  // Straight from one surface to the other.
  EXPECT_EQ(Real("return surface_set_target(b)"), 1);
  Do("draw_clear(c_lime)");
  EXPECT_EQ(Real("return surface_reset_target()"), 1);
  EXPECT_EQ(Real("return surface_reset_target()"), 0);
  Do("draw_set_color(c_blue); draw_point(3, 3)");
  EXPECT_EQ(SurfaceAt("a", 7, 7), kRed);
  EXPECT_EQ(SurfaceAt("b", 0, 0), kLime);
  EXPECT_EQ(SurfaceAt("b", 3, 3), kLime);
  EXPECT_EQ(ScreenAt(3, 3), kBlue);
  EXPECT_EQ(ScreenAt(0, 0), 0);
}

TEST_F(Surfaces, FreedSlotsAreReusedLowestFirst) {
  EXPECT_EQ(Real("a = surface_create(4, 4); b = surface_create(4, 4); c = surface_create(4, 4); return c"), 2);
  EXPECT_EQ(Real("surface_free(b); return surface_exists(b) * 10 + surface_exists(c)"), 1);
  EXPECT_EQ(Real("return surface_create(5, 5)"), 1);
  EXPECT_EQ(Real("surface_free(a); surface_free(1); return surface_create(6, 6)"), 0);
  EXPECT_EQ(Real("return surface_get_width(0)"), 6);
  // Freeing the target draws on the back buffer again.
  Do("surface_set_target(c); surface_free(c); draw_set_color(c_red); draw_point(1, 1)");
  EXPECT_EQ(ScreenAt(1, 1), kRed);
  EXPECT_EQ(Real("return surface_set_target(c)"), 0);
}

TEST_F(Surfaces, CopiesClipAtEveryEdge) {
  // src 4 x 4, every pixel its own colour; dest 6 x 6, black.
  Do("src = surface_create(4, 4); surface_set_target(src);"
     "for (i = 0; i < 16; i += 1) draw_point_color(i mod 4, i div 4, make_color_rgb(10 + 60 * (i mod 4),"
     " 10 + 60 * (i div 4), 50));"
     "dest = surface_create(6, 6); surface_set_target(dest); draw_clear(c_black); surface_reset_target()");
  const auto src = [](int x, int y) { return (10.0 + 60 * x) + (10.0 + 60 * y) * 256 + 50 * 65536; };
  ASSERT_EQ(SurfaceAt("src", 3, 2), src(3, 2));
  // Only the top-left 2 x 2 of src fits at (4, 4).
  Do("surface_copy(dest, 4, 4, src)");
  EXPECT_EQ(SurfaceAt("dest", 4, 4), src(0, 0));
  EXPECT_EQ(SurfaceAt("dest", 5, 5), src(1, 1));
  EXPECT_EQ(SurfaceAt("dest", 3, 4), 0);
  // A negative source start moves the destination by as much: src (0, 0) and (1, 0) to (1, 0) and (2, 0).
  Do("surface_copy_part(dest, 0, 0, src, -1, 0, 3, 1)");
  EXPECT_EQ(SurfaceAt("dest", 0, 0), 0);
  EXPECT_EQ(SurfaceAt("dest", 1, 0), src(0, 0));
  EXPECT_EQ(SurfaceAt("dest", 2, 0), src(1, 0));
  EXPECT_EQ(SurfaceAt("dest", 3, 0), 0);
  // A negative destination start moves the source: src (3, 1) lands at (0, 2); the width past src is cut.
  Do("surface_copy_part(dest, -2, 2, src, 1, 1, 9, 1)");
  EXPECT_EQ(SurfaceAt("dest", 0, 2), src(3, 1));
  EXPECT_EQ(SurfaceAt("dest", 1, 2), 0);
  // Nothing overlaps: nothing changes, no error.
  Do("surface_copy_part(dest, 6, 0, src, 0, 0, 4, 4); surface_copy_part(dest, 0, 0, src, 4, 0, 4, 4)");
  EXPECT_TRUE(messages.empty());
}

// A draw event that sets a surface as the target while a view is drawn finds the view's camera again after
// resetting it, so what it draws next lands in the view's port.
TEST_F(Surfaces, ResettingTheTargetGivesBackTheViewsCamera) {
  SetViewport(32, 0, 32, 32);
  SetViewAndProjection(100, 100, 32, 32, 0);
  Do("s = surface_create(8, 8); surface_set_target(s); draw_set_color(c_lime); draw_point(2, 2);"
     "surface_reset_target(); draw_set_color(c_red); draw_point(104, 101)");
  EXPECT_EQ(SurfaceAt("s", 2, 2), kLime);
  EXPECT_EQ(ScreenAt(36, 1), kRed);
  EXPECT_EQ(ScreenAt(2, 2), 0);
}

TEST_F(Surfaces, SavedSurfaceAndScreenReadBackEqual) {
  MakeHalves();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "surfaces_test";
  std::filesystem::create_directories(folder);
  const std::string surfaceFile = (folder / "surface.bmp").string(), screenFile = (folder / "screen.bmp").string();
  Do("draw_surface(s, 0, 0); surface_set_target(s); draw_set_color(c_lime); draw_point(11, 0);"
     "surface_reset_target(); draw_surface_part(s, 11, 0, 1, 1, 11, 0)");
  Do("surface_save(s, \"" + surfaceFile + "\"); screen_save_part(\"" + screenFile + "\", 0, 0, 12, 10)");
  const std::unique_ptr<CBitmap32> surface = LoadPictureFile(surfaceFile), screen = LoadPictureFile(screenFile);
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(surface->Width(), 12);
  ASSERT_EQ(surface->Height(), 10);
  EXPECT_EQ(surface->Pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(surface->Pixel(11, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(surface->Pixel(11, 9) & 0xFFFFFF, 0x0000FFu);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(surface->Pixel(x, y) & 0xFFFFFF, screen->Pixel(x, y) & 0xFFFFFF) << x << "," << y;
  // A part clamped to the surface.
  Do("surface_save_part(s, \"" + surfaceFile + "\", 10, -3, 5, 5)");
  const std::unique_ptr<CBitmap32> part = LoadPictureFile(surfaceFile);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->Width(), 2);
  EXPECT_EQ(part->Height(), 5);
  std::filesystem::remove_all(folder);
}

TEST_F(Surfaces, AbsentSurfacesAndAbsurdSizes) {
  const std::vector<RValue> refused[] = {
      {0.0, 0.0}, {100000.0, 100000.0}, {std::nan(""), 10.0}, {10.0, -5.0}, {1e300, 1e300}};
  for (const auto& args : refused) {
    RValue result;
    RValue raw[2] = {args[0], args[1]};
    int id = -1;
    ASSERT_TRUE(FindFunction("surface_create", id));
    BuiltinFunctionAt(id)(nullptr, nullptr, 2, result, raw);
    EXPECT_EQ(result.real, -1) << args[0].real << " x " << args[1].real;
  }
  // Functions of a surface that is gone: the silent ones give their failure value...
  Do("s = surface_create(4, 4); t = surface_create(2, 2); surface_free(s)");
  EXPECT_EQ(Real("return surface_exists(s) + surface_get_width(s) + surface_get_height(s) + "
                 "surface_get_texture(s) + surface_set_target(s) + surface_reset_target()"),
            -3);
  EXPECT_TRUE(messages.empty());
  // ... the others say so.
  const char* reporting[] = {"draw_surface(s, 0, 0)", "draw_surface_stretched_ext(s, 0, 0, 4, 4, c_red, 1)",
                             "draw_surface_tiled(s, 0, 0)", "surface_getpixel(s, 0, 0)",
                             "surface_save(s, \"x.bmp\")", "surface_copy(t, 0, 0, s)",
                             "surface_copy_part(s, 0, 0, t, 0, 0, 1, 1)"};
  for (const char* code : reporting) {
    messages.clear();
    Do(code);
    ASSERT_EQ(messages.size(), 1u) << code;
    EXPECT_NE(messages[0].find("Trying to use non-existing surface."), std::string::npos) << code;
  }
  messages.clear();
  Do("surface_save(t, \"\")");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Trying to save surface to empty image file name."), std::string::npos);
}

// A device reset loses every surface, the target included: drawing goes to the back buffer after it.
TEST_F(Surfaces, ResetOfTheDeviceFreesThemAll) {
  Do("a = surface_create(4, 4); b = surface_create(4, 4); surface_set_target(b)");
  ASSERT_TRUE(ResetDevice());
  BeginFrame();
  // The reset leaves the viewport on the whole back buffer; the room drawing would set it next.
  SetViewport(0, 0, 64, 64);
  EXPECT_EQ(Real("return surface_exists(a) + surface_exists(b) + surface_reset_target()"), 0);
  EXPECT_EQ(Real("return surface_create(3, 3)"), 0);
  Do("draw_set_color(c_red); draw_point(1, 1)");
  EXPECT_EQ(ScreenAt(1, 1), kRed);
}

}  // namespace
