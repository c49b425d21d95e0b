/*
 * Registers the font, alignment, measuring and draw_text handlers. Every string argument goes
 * through TextOfValue, so numbers are turned into text before they are measured or drawn.
 * DrawTextForm is one template whose three flags build the eight draw forms: it fills an
 * RTextDrawing from the arguments and passes it to DrawText.
 */
#include "graphics/Function_Text.h"

#include <cmath>
#include <cstdio>

#include "graphics/Graphics_Text.h"
#include "script/Code_Function.h"

namespace {

void DrawSetFont(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetCurrentFont(Int32Argument(args[0]));
}
void DrawSetHalign(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetHorizontalAlign(IntegerArgument(args[0]));
}
void DrawSetValign(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetVerticalAlign(IntegerArgument(args[0]));
}

void StringWidthFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // kNoWidthLimit and kDefaultSeparation fill in the values the plain forms do not take.
  result.SetReal(StringWidth(TextOfValue(args[0]), kNoWidthLimit));
}
void StringHeightFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(StringHeight(TextOfValue(args[0]), kDefaultSeparation, kNoWidthLimit));
}
void StringWidthExt(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Argument 2 is the wrap width passed to StringWidth.
  result.SetReal(StringWidth(TextOfValue(args[0]), Int32Argument(args[2])));
}
void StringHeightExt(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Arguments are the string, the line separation and the wrap width.
  result.SetReal(StringHeight(TextOfValue(args[0]), Int32Argument(args[1]), Int32Argument(args[2])));
}

// One draw_text form: x, y, string, then separation and width when Ext, xscale, yscale and angle when
// Transformed, four colours and alpha when Colored.
template <bool Ext, bool Transformed, bool Colored>
void DrawTextForm(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  RTextDrawing how;
  how.x = RealArgument(args[0]);
  how.y = RealArgument(args[1]);
  // Arguments 0 to 2 are x, y and the string, so options start at 3; each enabled group moves i
  // on. For draw_text_ext_transformed_color that gives separation 3, width 4, xscale 5, yscale 6,
  // angle 7, colours 8 to 11 and alpha 12, which is the 13 arguments in the table.
  int i = 3;
  if constexpr (Ext) {
    how.separation = Int32Argument(args[i]);
    how.width = Int32Argument(args[i + 1]);
    i += 2;
  }
  if constexpr (Transformed) {
    how.transformed = true;
    how.xscale = RealArgument(args[i]);
    how.yscale = RealArgument(args[i + 1]);
    how.angle = RealArgument(args[i + 2]);
    i += 3;
  }
  if constexpr (Colored) {
    how.gradient = true;
    // Each colour is rounded to a 32-bit integer; alpha stays a real.
    for (int c = 0; c < 4; ++c) how.colors[c] = RoundToInt32(RealArgument(args[i + c]));
    how.alpha = RealArgument(args[i + 4]);
  }
  DrawText(TextOfValue(args[2]), how);
}

// Counts follow the groups: draw_text_color takes 8 = 3 + four colours + alpha.
constexpr FunctionDefinition kTextFunctions[] = {
    {"draw_set_font", DrawSetFont, 1},
    {"draw_set_halign", DrawSetHalign, 1},
    {"draw_set_valign", DrawSetValign, 1},
    {"string_width", StringWidthFunction, 1},
    {"string_height", StringHeightFunction, 1},
    {"string_width_ext", StringWidthExt, 3},
    {"string_height_ext", StringHeightExt, 3},
    {"draw_text", DrawTextForm<false, false, false>, 3},
    {"draw_text_ext", DrawTextForm<true, false, false>, 5},
    {"draw_text_transformed", DrawTextForm<false, true, false>, 6},
    {"draw_text_ext_transformed", DrawTextForm<true, true, false>, 8},
    {"draw_text_color", DrawTextForm<false, false, true>, 8},
    {"draw_text_transformed_color", DrawTextForm<false, true, true>, 11},
    {"draw_text_ext_color", DrawTextForm<true, false, true>, 10},
    {"draw_text_ext_transformed_color", DrawTextForm<true, true, true>, 13},
};

}  // namespace

std::string TextOfValue(const RValue& value) {
  if (value.IsString()) return value.string;
  const double x = value.real;
  // Infinities, NaN and whole numbers go through RealToString; other values take two decimals, so
  // 2.5 gives "2.50" and 1/3 gives "0.33".
  if (!std::isfinite(x) || x == std::trunc(x)) return RealToString(x);
  char text[400];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

void RegisterTextFunctions() { RegisterFunctions(kTextFunctions); }
