// The surface, tile, path and transition functions of game code, each registered with its argument count.
#include <gtest/gtest.h>

#include <iterator>

#include "script/Code_Function.h"
#include "script/LanguageFixture.h"

namespace {

// A function's name in game code and the argument count it should be registered with.
struct RNamed {
  const char* name;
  int arguments;
};

// Surface, tile, path and transition functions; the size check in the test keeps an entry from
// being dropped without notice.
constexpr RNamed kFunctions[] = {
    {"surface_create", 2}, {"surface_exists", 1}, {"surface_free", 1}, {"surface_get_width", 1},
    {"surface_get_height", 1}, {"surface_get_texture", 1}, {"surface_set_target", 1}, {"surface_reset_target", 0},
    {"draw_surface", 3}, {"draw_surface_ext", 8}, {"draw_surface_stretched", 5}, {"draw_surface_stretched_ext", 7},
    {"draw_surface_part", 7}, {"draw_surface_part_ext", 11}, {"draw_surface_general", 15},
    {"draw_surface_tiled", 3}, {"draw_surface_tiled_ext", 7}, {"surface_save", 2}, {"surface_save_part", 6},
    {"surface_getpixel", 3}, {"surface_copy", 4}, {"surface_copy_part", 8},
    {"tile_get_x", 1}, {"tile_get_y", 1}, {"tile_get_left", 1}, {"tile_get_top", 1}, {"tile_get_width", 1},
    {"tile_get_height", 1}, {"tile_get_depth", 1}, {"tile_get_visible", 1}, {"tile_get_xscale", 1},
    {"tile_get_yscale", 1}, {"tile_get_blend", 1}, {"tile_get_alpha", 1}, {"tile_get_background", 1},
    {"tile_set_position", 3}, {"tile_set_visible", 2}, {"tile_set_background", 2}, {"tile_set_region", 5},
    {"tile_set_depth", 2}, {"tile_set_scale", 3}, {"tile_set_blend", 2}, {"tile_set_alpha", 2}, {"tile_add", 8},
    {"tile_delete", 1}, {"tile_exists", 1}, {"tile_find", 3}, {"tile_delete_at", 3}, {"tile_layer_hide", 1},
    {"tile_layer_show", 1}, {"tile_layer_delete", 1}, {"tile_layer_shift", 3}, {"tile_layer_find", 3},
    {"tile_layer_delete_at", 3}, {"tile_layer_depth", 2},
    {"draw_path", 4}, {"transition_define", 2}, {"transition_exists", 1},
};

using FunctionCounts = LanguageFixture;

// FindFunction returns the registered id through its second argument. A missing name stops the
// test, while a wrong count is reported and the loop goes on to the next entry.
TEST_F(FunctionCounts, EveryFunctionIsRegisteredWithItsArgumentCount) {
  EXPECT_EQ(std::size(kFunctions), 58u);
  for (const RNamed& f : kFunctions) {
    int id = -1;
    ASSERT_TRUE(FindFunction(f.name, id)) << f.name;
    EXPECT_EQ(FunctionArgumentCount(id), f.arguments) << f.name;
  }
}

}  // namespace
