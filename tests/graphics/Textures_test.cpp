// The texture table: slots, sizes, uploads with their border, the textures of resources, and the texture
// functions of game code.
#include <climits>

#include "GamePack_Font.h"
#include "GraphicsFixture.h"
#include "resources/Font_Main.h"

namespace {

using Textures = GraphicsFixture;

// The static_cast holds only because the fixture's device makes every texture as a
// RecordedTexture, whose pixels hold what each upload sent.
const RecordedTexture& Recorded(int32_t id) { return static_cast<const RecordedTexture&>(*TextureAt(id)->texture); }

TEST_F(Textures, FreedSlotsAreReusedLowestFirst) {
  // On an empty table the three textures take ids 0, 1 and 2 in order.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CreateTexture(8, 8, false), i);
  FreeTexture(1);
  FreeTexture(0);
  EXPECT_FALSE(TextureExists(0));
  EXPECT_EQ(CreateTexture(8, 8, false), 0);
  EXPECT_EQ(CreateTexture(8, 8, false), 1);
  // Slot 2 is still held, so after 0 and 1 are refilled the next texture takes a new slot, 3.
  EXPECT_EQ(CreateTexture(8, 8, false), 3);
}

TEST_F(Textures, SizesGrowToPowersOfTwoAndTheCoverageIsWhatGameCodeSees) {
  const int32_t id = CreateTexture(10, 10, false);
  const RTexture& t = *TextureAt(id);
  EXPECT_EQ(t.width, 10);
  EXPECT_EQ(t.textureWidth, 16);
  EXPECT_EQ(t.textureHeight, 16);
  // Game code sees the part of the texture the image covers: 10 / 16 = 0.625.
  EXPECT_EQ(Real("return texture_get_width(" + std::to_string(id) + ")"), 0.625);
  EXPECT_EQ(Real("return texture_get_height(" + std::to_string(id) + ")"), 0.625);
  EXPECT_EQ(Real("return texture_exists(" + std::to_string(id) + ")"), 1);
  // A texture that does not exist covers everything of nothing.
  EXPECT_EQ(Real("return texture_get_width(77) + texture_get_height(-1) + texture_exists(77)"), 2);
}

TEST_F(Textures, UploadsRepeatTheLastColumnAndRowWhereTheTextureHasRoom) {
  const CBitmap32 image(3, 2, {1, 2, 3, 4, 5, 6});
  const int32_t id = TextureFromImage(image);
  const RecordedTexture& t = Recorded(id);
  // The width of 3 rounds up to 4; the height of 2 is already a power of two and stays 2.
  ASSERT_EQ(t.Width(), 4u);
  ASSERT_EQ(t.Height(), 2u);
  // Width 3 in 4: one more column; height 2 fills the texture: no extra row.
  const uint32_t expected[2][4] = {{1, 2, 3, 3}, {4, 5, 6, 6}};
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(t.Pixel(x, y), expected[y][x]) << x << "," << y;

  const int32_t tall = TextureFromImage(CBitmap32(1, 3, {7, 8, 9}));
  const RecordedTexture& u = Recorded(tall);
  ASSERT_EQ(u.Width(), 1u);
  // A height of 3 rounds up to 4, so row 3 repeats row 2.
  ASSERT_EQ(u.Height(), 4u);
  EXPECT_EQ(u.Pixel(0, 3), 9u);  // the last row repeated
}

TEST_F(Textures, AlphaMapsAreWhiteWithTheirBytesAsAlpha) {
  const uint8_t alpha[] = {0, 128, 255, 7};
  const int32_t id = TextureFromAlphaMap(2, 2, alpha);
  ASSERT_GE(id, 0);
  // The bytes go in row-major order, so byte 1 (128, or 0x80) lands at (1, 0) as the alpha over
  // white.
  EXPECT_EQ(Recorded(id).Pixel(1, 0), 0x80FFFFFFu);
  EXPECT_EQ(Recorded(id).Pixel(1, 1), 0x07FFFFFFu);
  // A 3 x 3 map needs 9 bytes, and only 4 are given.
  EXPECT_EQ(TextureFromAlphaMap(3, 3, alpha), -1);  // too few bytes
}

TEST_F(Textures, AbsurdSizesGiveMinusOneAndLeaveTheTableAlone) {
  // Zero and negative sides, 9000 and INT32_MAX are each refused.
  const std::pair<int32_t, int32_t> sizes[] = {{0, 4}, {-1, 4}, {4, INT32_MIN}, {9000, 4}, {INT32_MAX, INT32_MAX}};
  for (const auto& [w, h] : sizes) EXPECT_EQ(CreateTexture(w, h, false), -1) << w << " x " << h;
  EXPECT_EQ(TextureFromImage(CBitmap32()), -1);
  // None of the refused sizes took a slot, so the first real texture still gets 0.
  EXPECT_EQ(CreateTexture(4, 4, false), 0);
  // 2 x 3 needs 6 pixels, and only 4 are given.
  EXPECT_FALSE(UploadTexture(0, std::vector<uint32_t>(4), 2, 3));  // pixels not of the size
  // The 5 x 5 pixels fit the size given but not the 4 x 4 texture.
  EXPECT_FALSE(UploadTexture(0, std::vector<uint32_t>(25), 5, 5));  // larger than the texture
  ReleaseDevice();
  EXPECT_FALSE(TextureExists(0));  // the table empties itself when the device goes
  // With no device, nothing can be created.
  EXPECT_EQ(CreateTexture(4, 4, false), -1);
}

TEST_F(Textures, FreeingTheBoundTextureUnbindsIt) {
  const int32_t id = CreateTexture(4, 4, false);
  BindTexture(id);
  EXPECT_EQ(device->GetTexture(), TextureAt(id)->texture.get());
  FreeTexture(id);
  EXPECT_EQ(device->GetTexture(), nullptr);
  // The freed id no longer names a texture, so binding it leaves nothing bound.
  BindTexture(id);
  EXPECT_EQ(device->GetTexture(), nullptr);
}

TEST_F(Textures, ResourcesGetTexturesPerBackgroundFrameAndFontAtlasFreeingTheOldOnes) {
  // Judging by the ids expected below, this loads sprite 0 with two frames, sprite 1 with one, and
  // one background.
  LoadImages({{10, 10, 0, 0, 2}, {3, 3, 0, 0, 1}}, {{5, 5}});
  CStream s;
  gamepack::FontRecord font;
  font.first = 'A';
  font.last = 'A';
  font.glyphs['A'] = {0, 0, 2, 2, 2, 0};
  font.atlasWidth = 2;
  font.atlasHeight = 2;
  font.atlas = {0, 64, 128, 255};
  gamepack::WriteSlotList<gamepack::FontRecord>(s, {{{"fnt", font}}}, gamepack::WriteFontRecord);
  s.SetPosition(0);
  ASSERT_TRUE(ReadFontSection(s));
  ASSERT_TRUE(PrepareResourceTextures());
  // Old textures were freed first: backgrounds, then sprite frames, then fonts fill the slots from 0.
  EXPECT_EQ(GetBackground(0)->Texture(), 0);
  EXPECT_EQ(GetSprite(0)->Textures(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(GetSprite(1)->Textures(), (std::vector<int32_t>{3}));
  EXPECT_EQ(GetFont(0)->Texture(), 4);
  // The 1 + 2 + 1 + 1 textures fill slots 0 to 4, so slot 5 stays empty.
  EXPECT_FALSE(TextureExists(5));
  // Atlas byte 1 (64, or 0x40) becomes the alpha of white at (1, 0).
  EXPECT_EQ(Recorded(4).Pixel(1, 0), 0x40FFFFFFu);
  // Sprites preload by default, backgrounds do not.
  EXPECT_TRUE(TexturePreloaded(1));
  EXPECT_FALSE(TexturePreloaded(0));
}

TEST_F(Textures, SpriteAndBackgroundTexturesInGameCode) {
  LoadImages({{4, 4, 0, 0, 3}}, {{2, 2}});
  self->image_index = 5.5;
  // Subimage 4 of the three frames wraps to 4 mod 3 = 1.
  EXPECT_EQ(Real("return sprite_get_texture(0, 4)"), GetSprite(0)->Textures()[1]);
  // A subimage of -1 takes the instance's image_index: 5.5 goes down to 5, and 5 mod 3 = 2.
  EXPECT_EQ(Real("return sprite_get_texture(0, -1)"), GetSprite(0)->Textures()[2]);
  EXPECT_EQ(Real("return background_get_texture(0)"), GetBackground(0)->Texture());
  // Sprite 3 and background -2 do not exist, and each call adds one message.
  Do("sprite_get_texture(3, 0); background_get_texture(-2)");
  EXPECT_EQ(messages, (std::vector<std::string>{"Trying to get texture from non-existing sprite.",
                                                "Trying to get texture from non-existing background."}));
}

TEST_F(Textures, PriorityAndPreloadAreKeptForTexturesThatExist) {
  const int32_t id = CreateTexture(4, 4, false);
  Do("texture_set_priority(" + std::to_string(id) + ", 3); texture_preload(" + std::to_string(id) +
     "); texture_set_priority(50, 1); texture_preload(-1)");
  EXPECT_EQ(TexturePriority(id), 3);
  EXPECT_TRUE(TexturePreloaded(id));
  // The calls on 50 and -1 named no texture and were ignored, and a missing texture reads priority
  // 0.
  EXPECT_EQ(TexturePriority(50), 0);
}

}  // namespace
