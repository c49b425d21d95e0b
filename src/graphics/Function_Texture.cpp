/*
 * Provides the colour functions, the texture ids of sprites and backgrounds, and texture table
 * queries. Colours are integers with red in the low byte, green in the next and blue in the third,
 * as both WrappingColor and ColorChannel assume. SpriteFrameArgument is shared with other sprite
 * functions: it turns a subimg argument into a frame index that is always in range for a sprite
 * with frames.
 */
#include "graphics/Function_Texture.h"

#include <cmath>

#include "graphics/Graphics_Texture.h"
#include "base/Support_Color.h"
#include "resources/Background_Main.h"
#include "resources/Sprite_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Variable_Main.h"

namespace {

// Colour arguments are rounded to 32-bit integers.
int32_t ColorArgument(const RValue& v) { return RoundToInt32(RealArgument(v)); }

// Sums of products on 64 bits wrap instead of overflowing: colours built from absurd channels.
int64_t WrappingColor(int64_t red, int64_t green, int64_t blue) {
  // Unsigned arithmetic wraps modulo 2^64 instead of overflowing; in the normal range (255, 0, 1)
  // gives 255 + 65536 = 65791.
  const uint64_t sum = static_cast<uint64_t>(red) + static_cast<uint64_t>(green) * 256u +
                       static_cast<uint64_t>(blue) * 65536u;
  return static_cast<int64_t>(sum);
}

void MakeColorRgb(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(static_cast<double>(
      WrappingColor(IntegerArgument(args[0]), IntegerArgument(args[1]), IntegerArgument(args[2]))));
}

void MakeColorHsv(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Each argument is cut to its low 8 bits, so 256 becomes 0 and -1 becomes 255.
  const auto byte = [&](int i) { return static_cast<int32_t>(IntegerArgument(args[i]) & 0xFF); };
  result.SetReal(HsvToColor(byte(0), byte(1), byte(2)));
}

// The byte at `shift` of the colour, on 64-bit integers: a negative colour gives a negative or zero part.
template <int Shift>
void ColorChannel(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int64_t c = IntegerArgument(args[0]);
  // Division and % truncate toward zero instead of masking: 65791 with Shift 16 gives 65791 /
  // 65536 = 1, then 1 % 256 = 1; -1 with Shift 0 gives -1.
  result.SetReal(static_cast<double>((c / (int64_t{1} << Shift)) % 256));
}

template <int32_t RHsv::*Part>
void ColorHsvPart(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Part picks hue, saturation or value from the RHsv that ColorToHsv returns for the rounded
  // colour.
  result.SetReal(ColorToHsv(ColorArgument(args[0])).*Part);
}

void MergeColorFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // The two colours are rounded; the third argument is passed as an unrounded real.
  result.SetReal(MergeColor(ColorArgument(args[0]), ColorArgument(args[1]), RealArgument(args[2])));
}

void SpriteGetTexture(CVariableOwner* self, CVariableOwner*, int, RValue& result, RValue* args) {
  const CSprite* sprite = GetSprite(Int32Argument(args[0]));
  if (sprite == nullptr) {
    ShowRuntimeError("Trying to get texture from non-existing sprite.");
    return;
  }
  // A sprite with no frames yields -1 before SpriteFrameArgument runs, which keeps its modulo by
  // the frame count away from zero; a missing sprite leaves the result unwritten.
  result.SetReal(sprite->ImageCount() == 0 ? -1 : sprite->TextureOf(SpriteFrameArgument(*sprite, self, args[1])));
}

void BackgroundGetTexture(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const CBackground* background = GetBackground(Int32Argument(args[0]));
  if (background == nullptr) {
    ShowRuntimeError("Trying to get texture from non-existing background.");
    return;
  }
  result.SetReal(background->Texture());
}

void TextureExistsFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(TextureExists(Int32Argument(args[0])) ? 1 : 0);
}

// The part of the texture the image covers; 1 for a texture that does not exist.
template <bool Width>
void TextureCoverage(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const RTexture* t = TextureAt(Int32Argument(args[0]));
  if (t == nullptr) {
    result.SetReal(1);
    return;
  }
  // Image size over texture size, e.g. a 100-pixel-wide image on a 128-wide texture gives 0.78125.
  result.SetReal(Width ? static_cast<double>(t->width) / t->textureWidth
                       : static_cast<double>(t->height) / t->textureHeight);
}

void TexturePreload(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  PreloadTexture(Int32Argument(args[0]));
}

void TextureSetPriority(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  SetTexturePriority(Int32Argument(args[0]), Int32Argument(args[1]));
}

// make_color and make_color_rgb share one handler.
constexpr FunctionDefinition kTextureFunctions[] = {
    {"make_color_rgb", MakeColorRgb, 3},
    {"make_color", MakeColorRgb, 3},
    {"make_color_hsv", MakeColorHsv, 3},
    {"color_get_red", ColorChannel<0>, 1},
    {"color_get_green", ColorChannel<8>, 1},
    {"color_get_blue", ColorChannel<16>, 1},
    {"color_get_hue", ColorHsvPart<&RHsv::hue>, 1},
    {"color_get_saturation", ColorHsvPart<&RHsv::saturation>, 1},
    {"color_get_value", ColorHsvPart<&RHsv::value>, 1},
    {"merge_color", MergeColorFunction, 3},
    {"sprite_get_texture", SpriteGetTexture, 2},
    {"background_get_texture", BackgroundGetTexture, 1},
    {"texture_exists", TextureExistsFunction, 1},
    {"texture_get_width", TextureCoverage<true>, 1},
    {"texture_get_height", TextureCoverage<false>, 1},
    {"texture_preload", TexturePreload, 1},
    {"texture_set_priority", TextureSetPriority, 2},
};

// The instance's image_index through its built-in variable; 0 without an instance.
double ImageIndexOf(CVariableOwner* self) {
  // Static, so the variable is looked up once, on the first call.
  static const int kImageIndex = FindBuiltinVariable("image_index");
  RValue value;
  // A failed read gives 0 as well.
  return self != nullptr && GetInstanceVariable(self, kImageIndex, 0, value) ? value.real : 0.0;
}

}  // namespace

int32_t SpriteFrameArgument(const CSprite& sprite, CVariableOwner* self, const RValue& subimg) {
  const int64_t count = sprite.ImageCount();
  // Only a negative subimg falls back to the instance's image_index, floored; 2.7 gives frame 2.
  const int64_t frame =
      RealArgument(subimg) < 0 ? RoundToInt64(std::floor(ImageIndexOf(self))) : IntegerArgument(subimg);
  // Adding count before the second modulo maps negatives into range: with 4 frames, -1 gives (-1 +
  // 4) % 4 = 3 and 9 gives 1.
  return static_cast<int32_t>((frame % count + count) % count);
}

void RegisterTextureFunctions() { RegisterFunctions(kTextureFunctions); }
