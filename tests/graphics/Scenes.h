// Small scenes drawn by game code, each with the number of draws it makes. The recording-device tests check
// the draws; the same scenes serve the pixel tests of a real device, which read back what they show. Scenes
// that draw a sprite use sprite 0 as kSceneSprite makes it.
#pragma once

#include <cstddef>

#include "GraphicsFixture.h"

struct RScene {
  const char* name;
  const char* code;
  size_t draws;
};

// 10 x 10, origin (3, 4), three frames.
inline constexpr RTestImage kSceneSprite{10, 10, 3, 4, 3};

inline constexpr RScene kScenes[] = {
    {"RectangleCoversItsLastRowAndColumn", "draw_set_color(c_white); draw_rectangle(10, 10, 20, 20, false)", 1},
    {"RectangleOutline", "draw_set_color(c_white); draw_rectangle(10, 10, 20, 20, true)", 1},
    {"CircleOfSixteen", "draw_set_circle_precision(16); draw_circle(32, 32, 10, false)", 1},
    {"RoundedRectangle", "draw_roundrect_color(4, 4, 60, 30, c_red, c_blue, false)", 1},
    {"AddedBlending",
     "draw_set_blend_mode(bm_add); draw_rectangle_color(0, 0, 8, 8, c_red, c_red, c_red, c_red, false);"
     "draw_rectangle_color(4, 4, 12, 12, c_lime, c_lime, c_lime, c_lime, false)",
     2},
    {"HealthBarFromTheBottom", "draw_healthbar(0, 0, 100, 40, 75, c_black, c_red, c_lime, 3, true, true)", 4},
    {"Button", "draw_set_color(c_gray); draw_button(0, 0, 30, 20, true)", 3},
    {"SpritePlain", "draw_sprite(0, 0, 5, 5)", 1},
    {"SpriteTurnedAndMirrored", "draw_sprite_ext(0, 1, 40, 40, -2, 1, 30, c_white, 0.5)", 1},
    {"GradientTriangleFan", "draw_primitive_begin(pr_trianglefan); draw_vertex_color(0, 0, c_red, 1);"
                            "draw_vertex_color(20, 0, c_lime, 1); draw_vertex_color(20, 20, c_blue, 1);"
                            "draw_vertex_color(0, 20, c_white, 1); draw_primitive_end()", 1},
};
