// mp_grid_draw: every cell of a motion planning grid as a filled rectangle, green when free and red when
// forbidden, column by column.
#include <gtest/gtest.h>

#include "GraphicsFixture.h"

namespace {

using GridDraw = GraphicsFixture;

TEST_F(GridDraw, EveryCellIsARectangleInTheColourOfItsState) {
  Do("g = mp_grid_create(10, 20, 2, 2, 8, 4); mp_grid_add_cell(g, 1, 0); mp_grid_draw(g); mp_grid_draw(g + 1)");
  const auto& draws = device->Draws();
  ASSERT_EQ(draws.size(), 4u);
  const struct {
    Points corners;
    uint32_t color;
  } cells[] = {
      {{{10, 20}, {18.01f, 20}, {18.01f, 24.01f}, {10, 24.01f}}, 0xFF008000u},
      {{{10, 24}, {18.01f, 24}, {18.01f, 28.01f}, {10, 28.01f}}, 0xFF008000u},
      {{{18, 20}, {26.01f, 20}, {26.01f, 24.01f}, {18, 24.01f}}, 0xFFFF0000u},
      {{{18, 24}, {26.01f, 24}, {26.01f, 28.01f}, {18, 28.01f}}, 0xFF008000u},
  };
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Positions(draws[i]), cells[i].corners) << i;
    EXPECT_EQ(draws[i].vertices[0].color, cells[i].color) << i;
  }
  EXPECT_TRUE(messages.empty());
}

}  // namespace
