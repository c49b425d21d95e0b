// Untextured shapes, primitive lists and the drawing state, as game code draws them.
#include <cmath>
#include <numbers>

#include "GraphicsFixture.h"
#include "graphics/Graphics_Draw.h"

namespace {

using Shapes = GraphicsFixture;

TEST_F(Shapes, RectanglesCoverTheirLastColumnAndRowOnlyOnWholeEdges) {
  // The corners come in reversed and are ordered to 10 and 20; both whole right and bottom edges
  // become 20.01 so the last column and row are covered.
  Do("draw_rectangle(20, 20, 10, 10, false)");
  const RRecordedDraw& filled = LastDraw();
  EXPECT_EQ(filled.type, PrimitiveType::TriangleFan);
  EXPECT_EQ(filled.format, VertexFormat::PositionColor);
  EXPECT_EQ(filled.texture, nullptr);
  EXPECT_EQ(Positions(filled), (Points{{10, 10}, {20.01f, 10}, {20.01f, 20.01f}, {10, 20.01f}}));
  // 20.5 is not whole and stays as it is, while the whole bottom edge 20 still becomes 20.01; the
  // strip returns to (10, 10), so five vertices give four segments.
  Do("draw_rectangle(10, 10, 20.5, 20, true)");
  const RRecordedDraw& outline = LastDraw();
  EXPECT_EQ(outline.type, PrimitiveType::LineStrip);
  EXPECT_EQ(outline.primitiveCount, 4u);
  EXPECT_EQ(Positions(outline), (Points{{10, 10}, {20.5f, 10}, {20.5f, 20.01f}, {10, 20.01f}, {10, 10}}));
}

TEST_F(Shapes, ColourFormsGiveEachCornerItsColourWithTheCurrentAlpha) {
  // Alpha 0.5 becomes 0x80 on every corner, and the setting carries over to the line drawn next,
  // whose two ends keep their own colours.
  Do("draw_set_alpha(0.5); draw_rectangle_color(0, 0, 5, 5, c_red, c_lime, c_blue, c_white, false)");
  const uint32_t colors[4] = {0x80FF0000, 0x8000FF00, 0x800000FF, 0x80FFFFFF};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(LastDraw().vertices[i].color, colors[i]) << i;
  Do("draw_line_color(0, 0, 10, 0, c_red, c_blue)");
  EXPECT_EQ(LastDraw().type, PrimitiveType::LineList);
  EXPECT_EQ(LastDraw().vertices[0].color, 0x80FF0000u);
  EXPECT_EQ(LastDraw().vertices[1].color, 0x800000FFu);
}

TEST_F(Shapes, CirclePrecisionIsClampedAndRoundedDownToMultiplesOfFour) {
  // Below 4 gives 4 and above 64 gives 64; otherwise the value is rounded first and then brought
  // down to a multiple of four, so 63.6 becomes 64 rather than 60, and 7 becomes 4.
  const std::pair<const char*, int> cases[] = {{"30", 28}, {"2", 4}, {"100", 64}, {"24", 24}, {"7", 4}, {"-5", 4},
                                               {"63.6", 64}};
  for (const auto& [asked, precision] : cases) {
    Do(std::string("draw_set_circle_precision(") + asked + "); draw_circle(0, 0, 5, false)");
    EXPECT_EQ(CirclePrecision(), precision) << asked;
    // A filled circle has one triangle per step, so the primitive count equals the precision.
    EXPECT_EQ(LastDraw().primitiveCount, static_cast<uint32_t>(precision)) << asked;
  }
}

TEST_F(Shapes, CirclesAreFansFromTheCentreAndOutlinesClosedStripsFromTheLastRimPoint) {
  Do("draw_set_circle_precision(8); draw_circle(100, 50, 10, false)");
  const RRecordedDraw& fan = LastDraw();
  EXPECT_EQ(fan.type, PrimitiveType::TriangleFan);
  EXPECT_EQ(fan.primitiveCount, 8u);
  // The centre comes first, then precision + 1 rim points, since angle 0 appears at both the start
  // and the end.
  ASSERT_EQ(fan.vertices.size(), 10u);
  EXPECT_EQ(fan.vertices[0].x, 100);
  EXPECT_EQ(fan.vertices[0].y, 50);
  for (int i = 0; i <= 8; ++i) {
    EXPECT_NEAR(fan.vertices[i + 1].x, 100 + 10 * std::cos(std::numbers::pi * i / 4), 1e-4) << i;
    EXPECT_NEAR(fan.vertices[i + 1].y, 50 + 10 * std::sin(std::numbers::pi * i / 4), 1e-4) << i;
  }
  // The ellipse has centre (20, 10) and radii 20 and 10; its whole right edge stays at 40, so the
  // +0.01 rule of rectangles does not apply here.
  Do("draw_ellipse_color(0, 0, 40, 20, c_red, c_blue, true)");
  const RRecordedDraw& strip = LastDraw();
  EXPECT_EQ(strip.type, PrimitiveType::LineStrip);
  EXPECT_EQ(strip.primitiveCount, 8u);
  ASSERT_EQ(strip.vertices.size(), 9u);
  // The outline strip begins at the last rim angle, 7 pi / 4, and then passes angle 0, so its nine
  // vertices close the loop with eight segments.
  EXPECT_NEAR(strip.vertices[0].x, 20 + 20 * std::cos(std::numbers::pi * 7 / 4), 1e-4);
  EXPECT_EQ(strip.vertices[1].x, 40);
  EXPECT_EQ(strip.vertices[1].y, 10);
  EXPECT_EQ(strip.vertices[1].color, 0xFF0000FFu);  // the rim colour
}

TEST_F(Shapes, RoundedRectanglesRunFourQuarterArcsAndClose) {
  // Precision 4 gives each quarter arc a single segment: four arc segments and four straight joins
  // make 8 triangles over 9 rim points.
  Do("draw_set_circle_precision(4); draw_roundrect(0, 0, 40, 20, false)");
  const RRecordedDraw& fan = LastDraw();
  EXPECT_EQ(fan.primitiveCount, 8u);  // n + 4
  ASSERT_EQ(fan.vertices.size(), 10u);
  // 40.01 x 20.01 after the rule: corner ellipses 10 x 10 about (35.01, 15.01), (5, 15.01), (5, 5), (35.01, 5).
  const Points rim{{40.01f, 15.01f}, {35.01f, 20.01f}, {5, 20.01f}, {0, 15.01f}, {0, 5}, {5, 0}, {35.01f, 0},
                   {40.01f, 5}, {40.01f, 15.01f}};
  for (size_t i = 0; i < rim.size(); ++i) {
    EXPECT_NEAR(fan.vertices[i + 1].x, rim[i].first, 1e-3) << i;
    EXPECT_NEAR(fan.vertices[i + 1].y, rim[i].second, 1e-3) << i;
  }
  Do("draw_roundrect(0, 0, 40, 20, true)");
  EXPECT_EQ(LastDraw().type, PrimitiveType::LineStrip);
  // The outline has one more segment than the fan has triangles, so its strip has ten vertices.
  EXPECT_EQ(LastDraw().primitiveCount, 9u);  // n + 5
}

TEST_F(Shapes, WideLinesArrowsAndTrianglesKeepTheirCorners) {
  Do("draw_line_width(0, 0, 10, 0, 4)");
  // Width 4 puts each long side 2 pixels off the line, listed from the start on the +y side and
  // then back along the -y side.
  EXPECT_EQ(Positions(LastDraw()), (Points{{0, 2}, {10, 2}, {10, -2}, {0, -2}}));
  Do("draw_arrow(0, 0, 30, 0, 6)");
  const auto& draws = device->Draws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[1].type, PrimitiveType::LineList);
  // The wide line is draws[0], the arrow's shaft a line list and its head a triangle whose tip is
  // the end point (30, 0) and whose base lies at x 30 - 6 = 24.
  EXPECT_EQ(Positions(draws[2]), (Points{{24, 2}, {30, 0}, {24, -2}}));
  Do("draw_triangle(0, 0, 5, 0, 0, 5, true)");
  EXPECT_EQ(LastDraw().type, PrimitiveType::LineStrip);
  EXPECT_EQ(LastDraw().primitiveCount, 3u);
  device->Forget();
  // Start and end are equal, so both calls return before drawing.
  Do("draw_line_width(3, 3, 3, 3, 4); draw_arrow(1, 1, 1, 1, 5)");  // no length
  EXPECT_EQ(device->DrawCount(), 0u);
}

TEST_F(Shapes, ButtonsShadeWithWhiteAndGreyAroundTheCurrentColour) {
  Do("draw_set_color(c_red); draw_button(0, 0, 20, 10, false)");
  const auto& draws = device->Draws();
  ASSERT_EQ(draws.size(), 3u);
  // The two shading halves come first, dark grey and then white.
  EXPECT_EQ(draws[0].vertices[0].color, 0xFF808080u);  // pressed: the top-left half dark
  EXPECT_EQ(draws[1].vertices[0].color, 0xFFFFFFFFu);
  // The face is inset by 2 on each side, so 2 to 18 and 2 to 8, whose whole edges become 18.01 and
  // 8.01, drawn in the current colour.
  EXPECT_EQ(Positions(draws[2]), (Points{{2, 2}, {18.01f, 2}, {18.01f, 8.01f}, {2, 8.01f}}));
  EXPECT_EQ(draws[2].vertices[0].color, 0xFFFF0000u);
}

TEST_F(Shapes, HealthBarFillsFromItsDirectionInTheMixedColour) {
  Do("draw_healthbar(0, 0, 100, 40, 75, c_black, c_red, c_lime, 3, false, false)");
  ASSERT_EQ(device->Draws().size(), 1u);
  // The lower three quarters; 75 mixes the middle (128, 128, 0) halfway to lime: (64, 192, 0).
  EXPECT_EQ(Positions(LastDraw()), (Points{{0, 10}, {100.01f, 10}, {100.01f, 40.01f}, {0, 40.01f}}));
  EXPECT_EQ(LastDraw().vertices[0].color, 0xFF40C000u);
  device->Forget();
  // 250 is above the full amount and gives the full bar in the maximum colour, lime; with back and
  // border both on there are four draws, the bar's border in black.
  Do("draw_healthbar(0, 0, 100, 40, 250, c_gray, c_red, c_lime, 1, true, true)");
  ASSERT_EQ(device->Draws().size(), 4u);  // back, its border, the full bar, its border
  EXPECT_EQ(device->Draws()[2].vertices[0].color, 0xFF00FF00u);
  EXPECT_EQ(device->Draws()[3].type, PrimitiveType::LineStrip);
  EXPECT_EQ(device->Draws()[3].vertices[0].color, 0xFF000000u);
}

TEST_F(Shapes, PrimitiveListsKeepAtMost1001VerticesAndStayAfterTheirEnd) {
  // 1200 vertices are given; vertices past 1001 are dropped.
  Do("draw_primitive_begin(pr_pointlist); repeat (1200) draw_vertex(1, 2); draw_primitive_end()");
  const RRecordedDraw& points = LastDraw();
  EXPECT_EQ(points.format, VertexFormat::PositionColorTexture);
  EXPECT_EQ(points.vertices.size(), 1001u);
  // A second end draws the same list again, so the vertices are kept after an end rather than
  // cleared.
  Do("draw_primitive_end()");
  EXPECT_EQ(device->Draws().size(), 2u);
  EXPECT_EQ(device->Draws()[1].vertices.size(), 1001u);
  // The list has no texture, so none is bound even though its format carries texture coordinates.
  EXPECT_EQ(device->GetTexture(), nullptr);
}

TEST_F(Shapes, PrimitiveKindsDecideTheCountAndUnknownKindsDrawNothing) {
  // Seven vertices per kind: 7 points, 7 / 2 = 3 lines, 6 strip lines, 7 / 3 = 2 triangles, and 5
  // for a triangle strip or fan.
  const std::pair<int, uint32_t> kinds[] = {{1, 7}, {2, 3}, {3, 6}, {4, 2}, {5, 5}, {6, 5}};
  for (const auto& [kind, primitives] : kinds) {
    device->Forget();
    Do("draw_primitive_begin(" + std::to_string(kind) + "); repeat (7) draw_vertex_color(0, 0, c_red, 0.5);"
       " draw_primitive_end()");
    ASSERT_EQ(device->Draws().size(), 1u) << kind;
    EXPECT_EQ(LastDraw().type, static_cast<PrimitiveType>(kind));
    EXPECT_EQ(LastDraw().primitiveCount, primitives) << kind;
    EXPECT_EQ(LastDraw().vertices[0].color, 0x80FF0000u);
  }
  device->Forget();
  // Kinds 0 and 7 are not primitive kinds, and a triangle list of two vertices makes no triangle,
  // so all three ends draw nothing.
  Do("draw_primitive_begin(0); draw_vertex(0, 0); draw_primitive_end();"
     "draw_primitive_begin(7); draw_vertex(0, 0); draw_primitive_end();"
     "draw_primitive_begin(pr_trianglelist); draw_vertex(0, 0); draw_vertex(1, 0); draw_primitive_end()");
  EXPECT_EQ(device->DrawCount(), 0u);
}

TEST_F(Shapes, DrawsReachTheDeviceInTheOrderOfTheCalls) {
  LoadImages({{4, 4, 0, 0, 1}});
  device->Forget();
  Do("draw_clear(c_blue); draw_rectangle(0, 0, 5, 5, false); draw_sprite(0, 0, 0, 0); draw_point(1, 1)");
  ASSERT_EQ(device->Clears().size(), 1u);
  // Clears and draws share one sequence counter, so the clear is 0 and the rectangle after it is
  // 1.
  EXPECT_EQ(device->Clears()[0].sequence, 0u);
  EXPECT_EQ(device->Clears()[0].color, 0xFF0000FFu);
  const auto& draws = device->Draws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].sequence, 1u);
  EXPECT_EQ(draws[0].type, PrimitiveType::TriangleFan);
  EXPECT_NE(draws[1].texture, nullptr);
  EXPECT_EQ(draws[2].type, PrimitiveType::PointList);
  EXPECT_EQ(draws[2].texture, nullptr);  // shapes unbind the texture
  Do("draw_clear_alpha(c_red, 0)");
  // Alpha 0 leaves the top byte of the clear colour at 0.
  EXPECT_EQ(device->Clears()[1].color, 0x00FF0000u);
}

TEST_F(Shapes, BlendModesSelectTheirFactorPairs) {
  struct Case {
    const char* call;
    uint32_t source, destination;
  };
  // The numbers are the device's factor codes; the unknown mode 17 gives the same pair as
  // bm_normal, and the last case keeps 9 and 1 from the case before it, so the order of the cases
  // matters.
  const Case cases[] = {
      {"draw_set_blend_mode(bm_add)", 5, 2},      {"draw_set_blend_mode(bm_max)", 5, 4},
      {"draw_set_blend_mode(bm_subtract)", 1, 4}, {"draw_set_blend_mode(17)", 5, 6},
      {"draw_set_blend_mode(bm_normal)", 5, 6},   {"draw_set_blend_mode_ext(bm_dest_color, bm_zero)", 9, 1},
      {"draw_set_blend_mode_ext(0, 12)", 9, 1},  // factors the device has not: unchanged
  };
  for (const Case& c : cases) {
    Do(std::string(c.call) + "; draw_point(0, 0)");
    // Each case draws a point so that the states set by the call are recorded with a draw.
    EXPECT_EQ(LastDraw().states.Render(RenderState::SrcBlend), c.source) << c.call;
    EXPECT_EQ(LastDraw().states.Render(RenderState::DestBlend), c.destination) << c.call;
    EXPECT_EQ(LastDraw().states.Render(RenderState::AlphaBlendEnable), 1u);
  }
}

TEST_F(Shapes, TextureStatesFollowTheirFlags) {
  // Interpolation on selects linear filtering for both magnification and minification; texture
  // blending off makes colour and alpha take their first argument alone.
  Do("texture_set_interpolation(true); texture_set_blending(false); draw_point(0, 0)");
  const RDeviceState& s = LastDraw().states;
  EXPECT_EQ(s.Stage(TextureStageState::MagFilter), static_cast<uint32_t>(TextureFilter::Linear));
  EXPECT_EQ(s.Stage(TextureStageState::MinFilter), static_cast<uint32_t>(TextureFilter::Linear));
  EXPECT_EQ(s.Stage(TextureStageState::ColorOp), static_cast<uint32_t>(TextureOp::SelectArg1));
  EXPECT_EQ(s.Stage(TextureStageState::AlphaOp), static_cast<uint32_t>(TextureOp::SelectArg1));
  // Blending on modulates the texture by the vertex colour, which is the second argument.
  Do("texture_set_interpolation(false); texture_set_blending(true); draw_point(0, 0)");
  EXPECT_EQ(LastDraw().states.Stage(TextureStageState::MagFilter), static_cast<uint32_t>(TextureFilter::Point));
  EXPECT_EQ(LastDraw().states.Stage(TextureStageState::ColorOp), static_cast<uint32_t>(TextureOp::Modulate));
  EXPECT_EQ(LastDraw().states.Stage(TextureStageState::ColorArg2), static_cast<uint32_t>(TextureArg::Diffuse));
}

TEST_F(Shapes, ColourAndAlphaAreKeptTogether) {
  // Alpha is clamped to 0 to 1, so 2 reads back as 1 and -1 as 0.
  EXPECT_EQ(Real("draw_set_alpha(2); return draw_get_alpha()"), 1);
  EXPECT_EQ(Real("draw_set_alpha(-1); return draw_get_alpha()"), 0);
  // 4235519 is 0x40A0FF, with red in the low byte; with alpha 0.25, 63.75 rounds to 64 = 0x40, and
  // the device colour becomes 0x40FFA040 with red moved to the third byte.
  EXPECT_EQ(Real("draw_set_alpha(0.25); draw_set_color(c_orange); return draw_get_color()"), 4235519);
  EXPECT_EQ(CurrentDrawColor(), 0x40FFA040u);
  // NaN alpha is stored as 0.
  SetDrawAlpha(std::nan(""));
  EXPECT_EQ(DrawAlpha(), 0);
}

TEST_F(Shapes, NothingIsDrawnWithoutADevice) {
  // With the device released, the drawing, the clear and the primitive list each reach nothing;
  // the recorder is still there to be queried.
  ReleaseDevice();
  Do("draw_rectangle(0, 0, 5, 5, false); draw_clear(0); draw_primitive_begin(1); draw_vertex(0, 0);"
     " draw_primitive_end()");
  EXPECT_EQ(device->DrawCount(), 0u);
  EXPECT_TRUE(device->Clears().empty());
}

TEST_F(Shapes, AbsurdArgumentsStayBounded) {
  const double nan = std::nan(""), inf = INFINITY;
  // These calls are not checked one by one: passing means each returns without crashing on NaN,
  // infinities or 1e300.
  for (const double v : {nan, inf, -inf, 1e300}) {
    const uint32_t c4[4] = {0, 0, 0, 0};
    const uint32_t c3[3] = {0, 0, 0};
    DrawRectangle(v, v, v, v, c4, false);
    DrawRoundRect(0, 0, v, v, 0, 0, true);
    DrawEllipse(v, 0, 0, v, 0, 0, false);
    DrawTriangle(v, v, 0, 0, 1, 1, c3, true);
    DrawLineWidth(0, 0, v, v, v, 0, 0);
    DrawArrow(0, 0, v, 1, v);
    DrawHealthBar({0, 0, v, v, v, 0, 0, 0, 0, true, true, std::nullopt});
    SetCirclePrecision(RoundToInt64(v));
  }
  // A million vertices: the list stops at 1001.
  PrimitiveBegin(1, -1);
  for (int i = 0; i < 1000000; ++i) PrimitiveVertex(i, i, 0, 0, 0);
  // Forgetting here leaves only the draw made by the end below.
  device->Forget();
  PrimitiveEnd();
  EXPECT_EQ(LastDraw().vertices.size(), 1001u);
}

}  // namespace
