// Sprites and backgrounds made from what was drawn, on the real GL device: parts of a surface keep their
// alpha, parts of the screen become opaque, and frames added from either are scaled to the sprite's size.
#include <gtest/gtest.h>

#include "GLFixture.h"
#include "resources/Background_Main.h"
#include "resources/Sprite_Main.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kLime = 0xFF00FF00;

class ResourceImages : public GLGraphicsFixture {};

TEST_F(ResourceImages, SpritesAndBackgroundsFromASurface) {
  // Columns 0 to 5 red, 6 to 11 blue.
  Do("s = surface_create(12, 10); surface_set_target(s); draw_clear(c_blue);"
     "draw_rectangle_color(0, 0, 5, 9, c_red, c_red, c_red, c_red, false); surface_reset_target()");
  const int32_t sprite = static_cast<int32_t>(Real("return sprite_create_from_surface(s, 4, 0, 4, 2, 0, 0, 0, 0, 1, 2)"));
  const CSprite* made = GetSprite(sprite);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Width(), 4);
  EXPECT_EQ(made->Height(), 2);
  EXPECT_EQ(made->YOrigin(), 2);
  EXPECT_EQ(made->Images()[0].Pixels(), (std::vector<uint32_t>{kRed, kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue}));
  // An 8 x 4 part becomes a 4 x 2 frame, every other pixel taken.
  Do("sprite_add_from_surface(" + std::to_string(sprite) + ", s, 0, 0, 8, 4)");
  ASSERT_EQ(made->ImageCount(), 2);
  EXPECT_EQ(made->Images()[1].Pixels(), (std::vector<uint32_t>{kRed, kRed, kRed, kBlue, kRed, kRed, kRed, kBlue}));
  EXPECT_EQ(made->Textures().size(), 2u);
  const int32_t back = static_cast<int32_t>(Real("return background_create_from_surface(s, 5, 0, 3, 1, 0, 0, 0)"));
  ASSERT_TRUE(BackgroundExists(back));
  EXPECT_EQ(GetBackground(back)->Image()->Pixels(), (std::vector<uint32_t>{kRed, kBlue, kBlue}));
  EXPECT_GE(GetBackground(back)->Texture(), 0);
  // No surface: an empty sprite and an empty background, and nothing added.
  EXPECT_EQ(Real("return sprite_get_number(sprite_create_from_surface(99, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0))"), 0);
  Do("sprite_add_from_surface(" + std::to_string(sprite) + ", 99, 0, 0, 8, 4); sprite_add_from_surface(77, s, 0, 0, 1, 1)");
  EXPECT_EQ(made->ImageCount(), 2);
  EXPECT_EQ(messages, std::vector<std::string>{"Trying to add to non-existing sprite."});
}

TEST_F(ResourceImages, SpritesAndBackgroundsFromTheScreen) {
  Do("draw_clear(c_lime); draw_rectangle_color(0, 0, 1, 1, c_red, c_red, c_red, c_red, false)");
  // transparent given above one half: the corner colour (lime) goes.
  const int32_t sprite = static_cast<int32_t>(Real("return sprite_create_from_screen(0, 0, 3, 3, 1, 1, 0, 0, 0, 0)"));
  const CSprite* made = GetSprite(sprite);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Width(), 3);
  EXPECT_EQ(made->Images()[0].Pixel(0, 0), kRed);
  EXPECT_EQ(made->Images()[0].Pixel(2, 2) >> 24, 0u);
  EXPECT_EQ(made->BoundingBox(), (RRect{0, 0, 1, 1}));
  Do("sprite_add_from_screen(" + std::to_string(sprite) + ", 1, 1, 3, 3)");
  ASSERT_EQ(made->ImageCount(), 2);
  EXPECT_EQ(made->Images()[1].Pixel(0, 0), kRed);
  const int32_t back = static_cast<int32_t>(Real("return background_create_from_screen(1, 0, 2, 1, 0.5, 0, 0)"));
  EXPECT_EQ(GetBackground(back)->Image()->Pixels(), (std::vector<uint32_t>{kRed, kLime}));
}

}  // namespace
