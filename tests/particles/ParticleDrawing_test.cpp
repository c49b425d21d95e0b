// Particles drawn on the recording device: one textured quad per particle at its place, scale, angle, colour
// and alpha, additive blending per type, linear filtering while a system draws, the draw order, sprite
// frames, and the depth queries of the room's depth merge.
#include <cmath>

#include "graphics/GraphicsFixture.h"
#include "graphics/Graphics_D3D.h"
#include "particles/Particle_Form.h"
#include "particles/Particle_Main.h"

namespace {

// The fixture loads one image of several frames, then makes a system ps and a type pt through game
// code; Forget drops the draws recorded during setup so each test counts only its own.
class ParticleDrawing : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    LoadImages({{10, 10, 3, 4, 3}});
    Do("ps = part_system_create(); pt = part_type_create();");
    device->Forget();
  }
  // The device texture behind an image id, for comparing with what a draw used.
  static const DeviceTexture* DeviceTextureOf(int32_t id) { return TextureAt(id)->texture.get(); }
  // The four corners clockwise from top-left, as floats, in the order Positions gives a quad's
  // vertices.
  static Points Corners(double left, double top, double width, double height) {
    return {{float(left), float(top)},
            {float(left + width), float(top)},
            {float(left + width), float(top + height)},
            {float(left), float(top + height)}};
  }
};

// The system's position (10, 5) moves particles created at (100, 50) to (110, 55). The 64-pixel
// texture, scaled 2 × 0.5 wide and 1 × 0.5 high, gives 64 × 32; the left edge is 110 − 32 − 0.5 =
// 77.5 and the top is 55 − 16 − 0.5 = 38.5, a half-pixel shift.
TEST_F(ParticleDrawing, EachParticleIsOneQuadWithItsPlaceScaleColourAndAlpha) {
  Do("part_type_shape(pt, pt_shape_square); part_type_size(pt, 0.5, 0.5, 0, 0); part_type_scale(pt, 2, 1);"
     "part_type_color1(pt, c_red); part_type_alpha1(pt, 0.5); part_system_position(ps, 10, 5);"
     "part_particles_create(ps, 100, 50, pt, 3); part_system_drawit(ps)");
  ASSERT_EQ(device->Draws().size(), 3u);
  for (const RRecordedDraw& d : device->Draws()) {
    EXPECT_EQ(d.texture, DeviceTextureOf(ParticleShapeTexture(2)));
    // Origin (32, 32), x scale 2 x 0.5 and y scale 1 x 0.5, at (110, 55).
    EXPECT_EQ(Positions(d), Corners(77.5, 38.5, 64, 32));
    // ARGB: alpha 0.5 becomes 0x80 in the top byte, with full red.
    EXPECT_EQ(d.vertices[0].color, 0x80FF0000u);
    EXPECT_EQ(d.states.Stage(TextureStageState::MagFilter), static_cast<uint32_t>(TextureFilter::Linear));
    // Direct3D's source-alpha (5) and inverse-source-alpha (6) blend factors, the normal blend.
    EXPECT_EQ(d.states.Render(RenderState::SrcBlend), 5u);
    EXPECT_EQ(d.states.Render(RenderState::DestBlend), 6u);
  }
  EXPECT_FALSE(RenderFlags().interpolate);  // back as it was
}

TEST_F(ParticleDrawing, TheAngleTurnsTheQuadAndFollowsTheDirectionWhenRelative) {
  Do("part_type_shape(pt, pt_shape_pixel); part_type_orientation(pt, 90, 90, 0, 0, false);"
     "part_particles_create(ps, 100, 50, pt, 1); part_system_drawit(ps)");
  const Points upright = Corners(67.5, 17.5, 64, 64);
  const Points turned = Positions(LastDraw());
  // A quarter turn counter-clockwise about (100, 50): the top-left corner goes to the bottom-left.
  EXPECT_NEAR(turned[0].first, 67.5, 1e-3);
  EXPECT_NEAR(turned[0].second, 82.5, 1e-3);
  Do("part_type_orientation(pt, 0, 0, 0, 0, true); part_type_direction(pt, 90, 90, 0, 0);"
     "part_particles_clear(ps); part_particles_create(ps, 100, 50, pt, 1); part_system_drawit(ps)");
  const Points relative = Positions(LastDraw());
  EXPECT_NEAR(relative[0].first, turned[0].first, 1e-3);
  EXPECT_NEAR(relative[0].second, turned[0].second, 1e-3);
  Do("part_type_orientation(pt, 0, 0, 0, 0, false);"
     "part_particles_clear(ps); part_particles_create(ps, 100, 50, pt, 1); part_system_drawit(ps)");
  EXPECT_EQ(Positions(LastDraw()), upright);
}

TEST_F(ParticleDrawing, AdditiveTypesSwitchTheBlendForTheirOwnParticlesOnly) {
  Do("add = part_type_create(); part_type_blend(add, true);"
     "part_particles_create(ps, 0, 0, pt, 1); part_particles_create(ps, 0, 0, add, 1);"
     "part_particles_create(ps, 0, 0, pt, 1); part_system_drawit(ps)");
  ASSERT_EQ(device->Draws().size(), 3u);
  EXPECT_EQ(device->Draws()[0].states.Render(RenderState::DestBlend), 6u);
  EXPECT_EQ(device->Draws()[1].states.Render(RenderState::SrcBlend), 5u);
  // Only the additive type's own draw uses a destination factor of 2, Direct3D's one; the draws
  // before and after it are back to 6.
  EXPECT_EQ(device->Draws()[1].states.Render(RenderState::DestBlend), 2u);  // source alpha onto one
  EXPECT_EQ(device->Draws()[2].states.Render(RenderState::DestBlend), 6u);
  // The render flags end at the normal destination factor, so the additive switch does not outlast
  // the draw.
  EXPECT_EQ(RenderFlags().destBlend, 6u);
}

// With the default order the older particle, at x 10, is drawn before the one at x 20; draw_order
// false reverses this on the same particles.
TEST_F(ParticleDrawing, DrawOrderOldToNewOrNewToOld) {
  Do("part_particles_create(ps, 10, 0, pt, 1); part_particles_create(ps, 20, 0, pt, 1); part_system_drawit(ps)");
  ASSERT_EQ(device->Draws().size(), 2u);
  EXPECT_LT(device->Draws()[0].vertices[0].x, device->Draws()[1].vertices[0].x);
  device->Forget();
  Do("part_system_draw_order(ps, false); part_system_drawit(ps)");
  ASSERT_EQ(device->Draws().size(), 2u);
  EXPECT_GT(device->Draws()[0].vertices[0].x, device->Draws()[1].vertices[0].x);
}

// An animated, unstretched sprite shows frame 2 after two updates. Stretched over a life of 6, the
// same age shows frame 1, and the 10 × 10 frame sits at (−3.5, −4.5) for a particle at the origin.
// Shape 14 and a particle of life 0 must then record no draw at all.
TEST_F(ParticleDrawing, SpriteFramesFollowTheAgeAndNothingIsDrawnWithoutAnImageOrLife) {
  Do("part_type_sprite(pt, 0, true, false, false); part_particles_create(ps, 0, 0, pt, 1);"
     "part_system_update(ps); part_system_update(ps); part_system_drawit(ps)");
  EXPECT_EQ(LastDraw().texture, DeviceTextureOf(GetSprite(0)->Textures()[2]));
  // Stretched over a life of 6: frame floor(3 x 2 / 6) = 1.
  Do("part_type_sprite(pt, 0, true, true, false); part_type_life(pt, 6, 6); part_particles_clear(ps);"
     "part_particles_create(ps, 0, 0, pt, 1); part_system_update(ps); part_system_update(ps); part_system_drawit(ps)");
  EXPECT_EQ(LastDraw().texture, DeviceTextureOf(GetSprite(0)->Textures()[1]));
  EXPECT_EQ(Positions(LastDraw()), Corners(-3.5, -4.5, 10, 10));

  device->Forget();
  Do("part_type_shape(pt, 14); part_system_drawit(ps);"
     "part_type_shape(pt, 0); part_type_life(pt, 0, 0); part_particles_clear(ps);"
     "part_particles_create(ps, 0, 0, pt, 1); part_system_drawit(ps)");
  EXPECT_TRUE(device->Draws().empty());
}

// The hidden system at depth 50 has automatic drawing off, so the highest depth reported is 5.005.
// Since 5 and 5.005 are within a hundredth, drawing at either depth draws both systems, two quads
// each time, and the depth below 5.005 is still 5. With nothing lower than 5, the query gives
// −1e9.
TEST_F(ParticleDrawing, SystemsWithinAHundredthOfADepthAreDrawnTogether) {
  Do("part_particles_create(ps, 0, 0, pt, 1); part_system_depth(ps, 5);"
     "near = part_system_create(); part_system_depth(near, 5.005); part_particles_create(near, 0, 0, pt, 1);"
     "hidden = part_system_create(); part_system_depth(hidden, 50); part_system_automatic_draw(hidden, false);"
     "part_particles_create(hidden, 0, 0, pt, 1)");
  EXPECT_EQ(HighestParticleDepth(), 5.005);
  DrawParticleSystemsAt(5.005);
  EXPECT_EQ(device->Draws().size(), 2u);
  EXPECT_EQ(NextParticleDepthBelow(5.005), 5);
  DrawParticleSystemsAt(5);
  EXPECT_EQ(device->Draws().size(), 4u);
  EXPECT_EQ(NextParticleDepthBelow(5), -1e9);
}

}  // namespace
