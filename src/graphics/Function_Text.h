// The text functions of game code: the font and alignment, measuring, and the eight draw_text forms.
#pragma once

#include <string>

struct RValue;

// What a drawing function draws for its string argument: a string as it is, a whole number as an integer,
// any other number in fixed notation with two decimals.
std::string TextOfValue(const RValue& value);

// Registers draw_set_font ... draw_text_ext_transformed_color; called once at program start.
void RegisterTextFunctions();
