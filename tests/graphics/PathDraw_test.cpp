// draw_path against the recording device: one line strip through the path's positions at every fourth pixel
// of its length, shifted to (x, y) or at the path's own place, in the current colour and alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GraphicsFixture.h"
#include "resources/Path_Main.h"

namespace {

class PathDraw : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    Paths().Clear();
  }
  void TearDown() override {
    Paths().Clear();
    GraphicsFixture::TearDown();
  }
  static CPath& NewPath(std::initializer_list<std::pair<double, double>> points, int32_t kind) {
    CPath& path = *GetPath(NewPathSlot());
    path.SetKind(kind);
    path.SetClosed(false);
    for (const auto& [x, y] : points) path.AddPoint(x, y, 100);
    return path;
  }
};

TEST_F(PathDraw, StraightPathThroughEveryFourthPixelShiftedToItsStart) {
  // Length 70: n = round(17.5) = 18 segments, each 70 / 18 long, bending at 40.
  NewPath({{5, 5}, {45, 5}, {45, 35}}, CPath::kStraight);
  Do("draw_set_color(c_red); draw_set_alpha(0.5); draw_path(0, 100, 200, false)");
  const RRecordedDraw& draw = LastDraw();
  EXPECT_EQ(draw.type, PrimitiveType::LineStrip);
  ASSERT_EQ(draw.vertices.size(), 19u);
  for (size_t i = 0; i < draw.vertices.size(); ++i) {
    const double d = 70.0 * static_cast<double>(i) / 18;
    const double x = 100 + std::min(d, 40.0), y = 200 + std::max(d - 40, 0.0);
    EXPECT_NEAR(draw.vertices[i].x, x, 1e-3) << i;
    EXPECT_NEAR(draw.vertices[i].y, y, 1e-3) << i;
    EXPECT_EQ(draw.vertices[i].color, 0x80FF0000u) << i;
  }
  // At its own coordinates.
  Do("draw_path(0, 100, 200, true)");
  EXPECT_NEAR(LastDraw().vertices.front().x, 5, 1e-3);
  EXPECT_NEAR(LastDraw().vertices.back().y, 35, 1e-3);
}

TEST_F(PathDraw, SmoothPathFollowsItsCurve) {
  // Through the midpoint (20, 0), a quadratic curve about the corner (40, 0) to (40, 20), then on to (40, 40).
  const CPath& path = NewPath({{0, 0}, {40, 0}, {40, 40}}, CPath::kSmooth);
  const int64_t n = std::llround(path.Length() / 4);
  Do("draw_path(0, 10, 10, false)");
  const RRecordedDraw& draw = LastDraw();
  ASSERT_EQ(draw.vertices.size(), static_cast<size_t>(n + 1));
  for (int64_t i = 0; i <= n; ++i) {
    const RPathPoint p = path.PositionAt(static_cast<double>(i) / static_cast<double>(n));
    EXPECT_NEAR(draw.vertices[i].x, p.x + 10, 1e-3) << i;
    EXPECT_NEAR(draw.vertices[i].y, p.y + 10, 1e-3) << i;
  }
  EXPECT_NEAR(draw.vertices.front().x, 10, 1e-3);
  EXPECT_NEAR(draw.vertices.back().x, 50, 1e-3);
  EXPECT_NEAR(draw.vertices.back().y, 50, 1e-3);
  // The curve cuts the corner: it passes (35, 5), its middle by symmetry, within a segment's length.
  double nearest = 1e9;
  for (const RRecordedVertex& v : draw.vertices) nearest = std::min(nearest, std::hypot(v.x - 45.0, v.y - 15.0));
  EXPECT_LT(nearest, 2.5);
}

TEST_F(PathDraw, ShortLongAndMissingPaths) {
  NewPath({{0, 0}, {2, 0}}, CPath::kStraight);
  // 2 pixels long: nothing.
  Do("draw_path(0, 0, 0, true)");
  EXPECT_TRUE(device->Draws().empty());
  // 100,000 pixels long: the strip stops at the primitive list's 1,001 vertices, in the first 1 / 25.
  NewPath({{0, 0}, {100000, 0}}, CPath::kStraight);
  Do("draw_path(1, 0, 0, true)");
  ASSERT_EQ(LastDraw().vertices.size(), 1001u);
  EXPECT_NEAR(LastDraw().vertices.back().x, 4000, 1e-2);
  Do("draw_path(7, 0, 0, true)");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Trying to drawn non-existing path."), std::string::npos);
}

}  // namespace
