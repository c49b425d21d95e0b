// Sprites and backgrounds drawn as textured quads: corners, texture coordinates, colours, the frame chosen,
// the states every quad sets, tiling, and what non-existing images report.
#include <cmath>

#include "GraphicsFixture.h"
#include "graphics/Graphics_Draw.h"
#include "runtime/Room_Live.h"
#include "runtime/Run_Main.h"

namespace {

class Quads : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // Sprite 0: 10 x 10 with origin (3, 4) and three frames, in 16 x 16 textures; background 0: 20 x 8.
    LoadImages({{10, 10, 3, 4, 3}}, {{20, 8}});
    // Drops whatever loading the images sent to the device, so counts such as the single draw
    // expected by the plain-sprite test cover only the test's own calls.
    device->Forget();
  }
  // Draws record the device texture pointer, not the resource id, so a frame's id is turned into
  // its pointer through DeviceTextureOf before comparing.
  static int32_t FrameTexture(int frame) { return GetSprite(0)->Textures()[frame]; }
  static const DeviceTexture* DeviceTextureOf(int32_t id) { return TextureAt(id)->texture.get(); }

  // Checks the vertex count first so the four corners can be indexed; a tolerance is needed where
  // a turn goes through sin and cos and the corners are not exact.
  static void ExpectCorners(const RRecordedDraw& draw, const Points& expected, float tolerance = 0) {
    ASSERT_EQ(draw.vertices.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(draw.vertices[i].x, expected[i].first, tolerance) << "corner " << i;
      EXPECT_NEAR(draw.vertices[i].y, expected[i].second, tolerance) << "corner " << i;
    }
  }
};

TEST_F(Quads, PlainSpriteIsATriangleFanFromTheTopLeftWithHalfPixelOffsets) {
  Do("draw_sprite(0, 0, 100, 50)");
  ASSERT_EQ(device->Draws().size(), 1u);
  const RRecordedDraw& d = LastDraw();
  EXPECT_EQ(d.type, PrimitiveType::TriangleFan);
  EXPECT_EQ(d.primitiveCount, 2u);
  EXPECT_EQ(d.format, VertexFormat::PositionColorTexture);
  EXPECT_EQ(d.texture, DeviceTextureOf(FrameTexture(0)));
  EXPECT_EQ(Positions(d), (Points{{96.5f, 45.5f}, {106.5f, 45.5f}, {106.5f, 55.5f}, {96.5f, 55.5f}}));
  EXPECT_EQ(TexCoords(d), (Points{{0, 0}, {0.625f, 0}, {0.625f, 0.625f}, {0, 0.625f}}));
  for (const RRecordedVertex& v : d.vertices) {
    EXPECT_EQ(v.color, 0xFFFFFFFFu);
    EXPECT_EQ(v.z, 0.0f);
  }
  EXPECT_EQ(d.states.Stage(TextureStageState::AddressU), static_cast<uint32_t>(TextureAddress::Clamp));
  EXPECT_EQ(d.states.Stage(TextureStageState::AddressV), static_cast<uint32_t>(TextureAddress::Clamp));
}

TEST_F(Quads, EveryVertexTakesTheCurrentDepth) {
  // The depth is set once and must reach the vertices of both the textured sprite and the
  // untextured rectangle.
  SetCurrentDepth(-250);
  Do("draw_sprite(0, 0, 0, 0); draw_rectangle(0, 0, 5, 5, false)");
  for (const RRecordedDraw& d : device->Draws())
    for (const RRecordedVertex& v : d.vertices) EXPECT_EQ(v.z, -250.0f);
}

TEST_F(Quads, TransformedScalesAboutTheOriginAndMirrorsByANegativeScale) {
  Do("draw_sprite_ext(0, 0, 100, 50, 2, -1, 0, c_red, 0.5)");
  const RRecordedDraw& d = LastDraw();
  // left -3 * 2 - 0.5, top -4 * -1 - 0.5, then the scaled size: the image turns upside down about y 50.
  EXPECT_EQ(Positions(d), (Points{{93.5f, 53.5f}, {113.5f, 53.5f}, {113.5f, 43.5f}, {93.5f, 43.5f}}));
  // Right edge 93.5 + 10 * 2 = 113.5, bottom 53.5 + 10 * -1 = 43.5, so the corner order stays the
  // same while y runs upward.
  EXPECT_EQ(d.vertices[0].color, 0x80FF0000u);  // red with alpha round(127.5) = 128
}

TEST_F(Quads, RotationTurnsCounterClockwiseAboutThePlacementAndSmallAnglesAreNotApplied) {
  Do("draw_sprite_ext(0, 0, 100, 50, 1, 1, 90, c_white, 1)");
  // Each corner is the unturned corner rotated a quarter turn about (100, 50), for example (96.5,
  // 45.5) to (95.5, 53.5).
  ExpectCorners(LastDraw(), {{95.5f, 53.5f}, {95.5f, 43.5f}, {105.5f, 43.5f}, {105.5f, 53.5f}}, 1e-4f);

  const Points upright{{96.5f, 45.5f}, {106.5f, 45.5f}, {106.5f, 55.5f}, {96.5f, 55.5f}};
  Do("draw_sprite_ext(0, 0, 100, 50, 1, 1, 0.5, c_white, 1)");  // 0.0087 radians
  EXPECT_EQ(Positions(LastDraw()), upright);
  // One degree is about 0.0175 radians, above the 0.01 limit, so this draw is turned while the
  // half-degree one is not.
  Do("draw_sprite_ext(0, 0, 100, 50, 1, 1, 1, c_white, 1)");
  EXPECT_NE(Positions(LastDraw()), upright);
}

TEST_F(Quads, PartAndGeneralTakeTheirTextureRectangleAndCornerColours) {
  // A part ignores the origin: the 4 x 5 rectangle from (2, 3) sits at (100, 50) less half a
  // pixel, with u from 2 / 16 = 0.125 to 6 / 16 = 0.375 and v from 3 / 16 = 0.1875 to 8 / 16 =
  // 0.5.
  Do("draw_sprite_part(0, 0, 2, 3, 4, 5, 100, 50)");
  const RRecordedDraw& part = LastDraw();
  EXPECT_EQ(Positions(part), (Points{{99.5f, 49.5f}, {103.5f, 49.5f}, {103.5f, 54.5f}, {99.5f, 54.5f}}));
  EXPECT_EQ(TexCoords(part), (Points{{0.125f, 0.1875f}, {0.375f, 0.1875f}, {0.375f, 0.5f}, {0.125f, 0.5f}}));

  // The 4 x 4 part at scale 2 is 8 pixels wide from (10, 10); the four colours go to the vertices
  // in the order top-left, top-right, bottom-right, bottom-left.
  Do("draw_sprite_general(0, 0, 0, 0, 4, 4, 10, 10, 2, 2, 0, c_red, c_lime, c_blue, c_white, 1)");
  const RRecordedDraw& general = LastDraw();
  EXPECT_EQ(Positions(general), (Points{{9.5f, 9.5f}, {17.5f, 9.5f}, {17.5f, 17.5f}, {9.5f, 17.5f}}));
  const uint32_t colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(general.vertices[i].color, colors[i]) << i;
}

TEST_F(Quads, StretchedScalesToTheSizeFromTheTopLeftAndNeedsAPositiveSize) {
  // Stretching ignores the origin (3, 4): the quad starts at (100, 50) and is exactly 20 x 5.
  Do("draw_sprite_stretched(0, 0, 100, 50, 20, 5)");
  EXPECT_EQ(Positions(LastDraw()), (Points{{99.5f, 49.5f}, {119.5f, 49.5f}, {119.5f, 54.5f}, {99.5f, 54.5f}}));
  Do("draw_background_stretched_ext(0, 0, 0, 40, 4, c_blue, 1)");
  EXPECT_EQ(Positions(LastDraw()), (Points{{-0.5f, -0.5f}, {39.5f, -0.5f}, {39.5f, 3.5f}, {-0.5f, 3.5f}}));
  EXPECT_EQ(LastDraw().vertices[0].color, 0xFF0000FFu);
  device->Forget();
  // A width of 0 and a height of -1 each make the call return before any draw.
  Do("draw_sprite_stretched(0, 0, 100, 50, 0, 5); draw_sprite_stretched(0, 0, 100, 50, 5, -1)");
  EXPECT_TRUE(device->Draws().empty());
}

TEST_F(Quads, BackgroundsDrawFromTheirTopLeftCorner) {
  Do("draw_background(0, 10, 20)");
  const RRecordedDraw& d = LastDraw();
  // The 20 x 8 background at (10, 20) spans 9.5 to 29.5 and 19.5 to 27.5.
  EXPECT_EQ(Positions(d), (Points{{9.5f, 19.5f}, {29.5f, 19.5f}, {29.5f, 27.5f}, {9.5f, 27.5f}}));
  EXPECT_EQ(TexCoords(d), (Points{{0, 0}, {0.625f, 0}, {0.625f, 1}, {0, 1}}));  // 20 x 8 in 32 x 8
  EXPECT_EQ(d.texture, DeviceTextureOf(GetBackground(0)->Texture()));
}

TEST_F(Quads, TheFrameWrapsAndANegativeSubimgTakesTheInstancesImageIndexRoundedDown) {
  struct Case {
    const char* code;
    double imageIndex;
    int frame;
  };
  // With three frames: 7 wraps to 1; 1.5 picks frame 2, so a non-negative subimg is rounded; any
  // negative subimg, even -0.2, uses floor(image_index) instead, so 2.7 gives 2, -5 wraps to 1 and
  // 4 wraps to 1.
  const Case cases[] = {
      {"draw_sprite(0, 7, 0, 0)", 0, 1},    {"draw_sprite(0, -7, 0, 0)", 0, 0},
      {"draw_sprite(0, -1, 0, 0)", 2.7, 2}, {"draw_sprite(0, -1, 0, 0)", -5, 1},
      {"draw_sprite(0, 1.5, 0, 0)", 0, 2},  {"draw_sprite_ext(0, -0.2, 0, 0, 1, 1, 0, c_white, 1)", 4, 1},
  };
  for (const Case& c : cases) {
    // image_index is set on the instance the code runs as, before each case, so earlier cases do
    // not leak into later ones.
    self->image_index = c.imageIndex;
    Do(c.code);
    EXPECT_EQ(LastDraw().texture, DeviceTextureOf(FrameTexture(c.frame))) << c.code << " at " << c.imageIndex;
  }
}

TEST_F(Quads, NonExistingImagesReportAndDrawNothing) {
  Do("draw_sprite(5, 0, 0, 0); draw_sprite_ext(-1, 0, 0, 0, 1, 1, 0, 0, 1); draw_background(3, 0, 0)");
  EXPECT_TRUE(device->Draws().empty());
  // Each failing call reports once, in call order, and index -1 counts as non-existing just like
  // 5.
  EXPECT_EQ(messages, (std::vector<std::string>{"Trying to draw non-existing sprite.",
                                                "Trying to draw non-existing sprite.",
                                                "Trying to draw non-existing background."}));
}

TEST_F(Quads, TexturesThatDoNotExistDrawNothing) {
  // -1 and 99 are both outside the loaded textures; every drawing function must return before
  // reaching the device.
  for (const int32_t id : {-1, 99}) {
    DrawTexturePlain(id, 0, 0);
    DrawTextureTransformed(id, 0, 0, 0, 0, 1, 1, 0, 0, 1);
    DrawTextureGeneral(id, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1);
    DrawTextureTiled(id, 0, 0, 0, 0, 1, 1, true, true, {0, 0, 100, 100}, 0, 1);
  }
  EXPECT_EQ(device->DrawCount(), 0u);
}

// The columns and rows of the tiles' top-left corners (before the half-pixel offset).
Points TileCorners(const RecordingDevice& device) {
  Points corners;
  // Vertex 0 is the top-left corner only for unturned quads with positive scale, which holds for
  // every tiled call that uses this helper.
  for (const RRecordedDraw& d : device.Draws()) corners.emplace_back(d.vertices[0].x + 0.5f, d.vertices[0].y + 0.5f);
  return corners;
}

TEST_F(Quads, TilesCoverTheRegionInColumnsFromTheLeftEachFromTheTop) {
  const int32_t texture = FrameTexture(0);
  // 13 mod 10 = 3 starts at -7; -4 mod 10 = -4 keeps its sign and starts there.
  DrawTextureTiled(texture, 13, -4, 0, 0, 1, 1, true, true, {0, 0, 30, 20}, 0xFFFFFF, 1);
  EXPECT_EQ(TileCorners(*device), (Points{{-7, -4}, {-7, 6}, {-7, 16}, {3, -4}, {3, 6}, {3, 16},
                                          {13, -4}, {13, 6}, {13, 16}, {23, -4}, {23, 6}, {23, 16}}));
  device->Forget();
  // Tiles that end before the region are skipped; an axis that is not tiled has one tile at the position.
  DrawTextureTiled(texture, 13, 100, 0, 0, 1, 1, true, false, {25, 0, 30, 200}, 0xFFFFFF, 1);
  // The region runs from x 25 to 55: the tile at 13 ends at 23 and is skipped, the one at 23 ends
  // at 33 and stays, and 53 is the last to start before 55.
  EXPECT_EQ(TileCorners(*device), (Points{{23, 100}, {33, 100}, {43, 100}, {53, 100}}));
  device->Forget();
  // A tile of 2.5 pixels is rounded to 2 for the steps but drawn at its real size, about the origin.
  DrawTextureTiled(texture, 0, 0, 3, 4, 0.25, 1, true, false, {0, 0, 5, 10}, 0xFFFFFF, 1);
  ASSERT_EQ(device->Draws().size(), 3u);
  // The second tile steps to x 2; its left edge is 2 - 3 * 0.25 - 0.5 = 0.75 and it is 10 * 0.25 =
  // 2.5 wide, while y uses the full origin 4.
  EXPECT_EQ(Positions(device->Draws()[1]), (Points{{0.75f, -4.5f}, {3.25f, -4.5f}, {3.25f, 5.5f}, {0.75f, 5.5f}}));
  device->Forget();
  // 10 * 0.04 = 0.4 pixels rounds to a step of 0, and the call then draws nothing.
  DrawTextureTiled(texture, 0, 0, 0, 0, 0.04, 1, true, true, {0, 0, 100, 100}, 0xFFFFFF, 1);  // tiles of 0
  EXPECT_EQ(device->DrawCount(), 0u);
}

TEST_F(Quads, TiledSpriteCoversTheCurrentRoomWithTheSpriteOrigin) {
  // Without a room there is nothing to cover.
  Do("draw_sprite_tiled(0, 0, 0, 0)");
  EXPECT_EQ(device->DrawCount(), 0u);
  // A 25 x 10 room gives four columns of 10-pixel tiles and a single row.
  auto room = std::make_unique<CLiveRoom>();
  room->width = 25;
  room->height = 10;
  GameFlow().roomStates.push_back(std::move(room));
  GameFlow().currentRoomIndex = 0;
  // Tiles at x -7, 3, 13, 23 and y 0, each drawn with the origin (3, 4) at that point.
  Do("draw_sprite_tiled(0, 0, 3, 0)");
  // Each corner is the tile position less the origin (3, 4): x -7 becomes -10 and y 0 becomes -4.
  EXPECT_EQ(TileCorners(*device), (Points{{-10, -4}, {0, -4}, {10, -4}, {20, -4}}));
}

TEST_F(Quads, EveryTexturedQuadClampsAndLeavesItSoForPrimitiveLists) {
  const auto address = [](const RRecordedDraw& d) { return d.states.Stage(TextureStageState::AddressU); };
  const auto wrap = static_cast<uint32_t>(TextureAddress::Wrap);
  const auto clamp = static_cast<uint32_t>(TextureAddress::Clamp);
  const std::string list = "draw_primitive_begin_texture(pr_trianglelist, " + std::to_string(FrameTexture(0)) +
                           "); draw_vertex_texture(0, 0, 0, 0); draw_vertex_texture(9, 0, 2, 0);"
                           " draw_vertex_texture(0, 9, 0, 2); draw_primitive_end();";
  // With repeat on, an untextured-state primitive list samples with wrap.
  Do("texture_set_repeat(true);" + list);
  EXPECT_EQ(address(LastDraw()), wrap);
  Do("draw_sprite(0, 0, 0, 0);" + list);
  // draws[1] is the sprite; the list drawn right after it still clamps, so the sprite's clamp is
  // left in the device until repeat is set again.
  EXPECT_EQ(address(device->Draws()[1]), clamp);
  EXPECT_EQ(address(LastDraw()), clamp);
  EXPECT_EQ(LastDraw().states.Stage(TextureStageState::AddressV), clamp);
  Do("texture_set_repeat(true);" + list);
  EXPECT_EQ(address(LastDraw()), wrap);
  // A device reset brings the flag back too.
  Do("draw_sprite(0, 0, 0, 0)");
  // After the sprite has left clamp in the device, a reset must restore wrap from the kept repeat
  // flag, which the list then shows.
  ASSERT_TRUE(ResetDevice());
  Do(list);
  EXPECT_EQ(address(LastDraw()), wrap);
}

TEST_F(Quads, AbsurdNumbersDrawBoundedWorkAndNeverCrash) {
  const int32_t texture = FrameTexture(0);
  const double nan = std::nan(""), inf = INFINITY;
  // NaN, both infinities and 1e300 go through every position, scale, angle, alpha and region
  // argument; passing means the calls return without crashing or running unbounded.
  for (const double v : {nan, inf, -inf, 1e300}) {
    DrawTexturePlain(texture, v, v);
    DrawTextureTransformed(texture, v, 0, v, v, v, v, v, 0, v);
    DrawTexturePart(texture, v, v, v, v, v, v, v, v, v, 0, v);
    DrawTextureTiled(texture, v, v, 0, 0, 1, 1, true, true, {0, 0, 50, 50}, 0, 1);
    DrawTextureTiled(texture, 0, 0, 0, 0, v, v, true, true, {0, 0, 50, 50}, 0, 1);
    DrawTextureTiled(texture, 0, 0, 0, 0, 1, 1, true, true, {v, v, v, v}, 0, 1);
  }
  device->Forget();
  // Tiles of one pixel over a region of 10^15 pixels on each side: the count stops at what a screen shows.
  DrawTextureTiled(texture, 0, 0, 0, 0, 0.1, 0.1, true, true, {-1e15, -1e15, 2e15, 2e15}, 0, 1);
  // The cap gives exactly 2^21 = 2,097,152 draws.
  EXPECT_EQ(device->DrawCount(), size_t{1} << 21);
}

}  // namespace
