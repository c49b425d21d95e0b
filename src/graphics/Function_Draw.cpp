/*
 * Script-callable drawing functions, each unpacking its RValue arguments through Args and passing
 * them on to the drawing state, shape, primitive-list and texture routines. Sprite, background and
 * surface functions first turn their id argument into an RImage (texture, size, origin). The
 * template wrappers then pass that image to one of the shared forms (Plain, Transformed,
 * Stretched, Part, General, Tiled), together with the index where that form's arguments begin.
 * kDrawFunctions pairs each script name with its function and argument count, and
 * RegisterDrawFunctions hands that table to RegisterFunctions.
 */
#include "graphics/Function_Draw.h"

#include <algorithm>
#include <optional>

#include "graphics/Function_Texture.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Room_Draw.h"
#include "base/Support_Color.h"
#include "platform/GraphicsDevice.h"
#include "resources/Background_Main.h"
#include "resources/Path_Main.h"
#include "resources/Room_Class.h"
#include "resources/Sprite_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"

namespace {

// The colour passed for the forms that take no colour argument, so their images are drawn
// untinted.
constexpr int32_t kWhite = 0xFFFFFF;

// The arguments of one call, read the way the drawing functions take them.
class Args {
 public:
  // Args checks no index itself; the indices each function reads stay below the argument count it
  // is registered with in kDrawFunctions (draw_sprite_general, registered with 16, reads up to
  // index 15).
  explicit Args(RValue* args) : args_(args) {}
  double Real(int i) const { return RealArgument(args_[i]); }
  int64_t Integer(int i) const { return IntegerArgument(args_[i]); }
  // A colour comes as a real and is rounded to an Integer.
  int32_t Color(int i) const { return RoundToInt32(Real(i)); }
  // A colour argument with the current alpha.
  uint32_t DeviceColorAt(int i) const { return WithDrawAlpha(Color(i)); }
  bool Truth(int i) const { return ValueIsTrue(args_[i]); }
  const RValue& operator[](int i) const { return args_[i]; }

 private:
  RValue* args_;
};

// ---- The drawing state ----

void DrawSetColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  SetDrawColor(Args(raw).Color(0));
}
void DrawSetAlpha(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  SetDrawAlpha(Args(raw).Real(0));
}
void DrawGetColor(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(DrawColor());
}
void DrawGetAlpha(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(DrawAlpha());
}
void DrawSetBlendMode(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  SetBlendMode(Args(raw).Integer(0));
}
void DrawSetBlendModeExt(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  SetBlendModeExt(a.Integer(0), a.Integer(1));
}
void TextureSetInterpolation(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  SetTextureInterpolation(Args(raw).Truth(0));
}
void TextureSetBlending(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  SetTextureBlending(Args(raw).Truth(0));
}
void TextureSetRepeat(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  SetTextureRepeat(Args(raw).Truth(0));
}
void DrawSetCirclePrecision(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  SetCirclePrecision(Args(raw).Integer(0));
}
void DrawClear(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  // draw_clear always clears at full alpha; draw_clear_alpha takes the alpha as its second
  // argument.
  ClearTarget(Args(raw).Color(0), 1.0);
}
void DrawClearAlpha(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  ClearTarget(a.Color(0), a.Real(1));
}

// ---- Shapes ----

void DrawPointFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  // The plain shape functions use the current draw colour; the _color forms take explicit colours
  // combined with the current alpha.
  DrawPoint(a.Real(0), a.Real(1), CurrentDrawColor());
}
void DrawPointColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  DrawPoint(a.Real(0), a.Real(1), a.DeviceColorAt(2));
}
void DrawLineFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  DrawLine(a.Real(0), a.Real(1), a.Real(2), a.Real(3), CurrentDrawColor(), CurrentDrawColor());
}
void DrawLineColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  DrawLine(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.DeviceColorAt(4), a.DeviceColorAt(5));
}
void DrawLineWidthFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  DrawLineWidth(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), CurrentDrawColor(), CurrentDrawColor());
}
void DrawLineWidthColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  DrawLineWidth(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.DeviceColorAt(5), a.DeviceColorAt(6));
}
void DrawRectangleFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  const uint32_t c = CurrentDrawColor();
  // The same colour at all four corners; the _color form gives each corner its own.
  const uint32_t colors[4] = {c, c, c, c};
  // The fifth argument is passed on as a truth value, as the last argument of the other filled
  // shapes is.
  DrawRectangle(a.Real(0), a.Real(1), a.Real(2), a.Real(3), colors, a.Truth(4));
}
void DrawRectangleColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  const uint32_t colors[4] = {a.DeviceColorAt(4), a.DeviceColorAt(5), a.DeviceColorAt(6), a.DeviceColorAt(7)};
  DrawRectangle(a.Real(0), a.Real(1), a.Real(2), a.Real(3), colors, a.Truth(8));
}
void DrawRoundRectFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  DrawRoundRect(a.Real(0), a.Real(1), a.Real(2), a.Real(3), CurrentDrawColor(), CurrentDrawColor(), a.Truth(4));
}
void DrawRoundRectColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  DrawRoundRect(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.DeviceColorAt(4), a.DeviceColorAt(5), a.Truth(6));
}
void DrawTriangleFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  const uint32_t c = CurrentDrawColor();
  const uint32_t colors[3] = {c, c, c};
  DrawTriangle(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), colors, a.Truth(6));
}
void DrawTriangleColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  const uint32_t colors[3] = {a.DeviceColorAt(6), a.DeviceColorAt(7), a.DeviceColorAt(8)};
  DrawTriangle(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), colors, a.Truth(9));
}
void DrawCircleFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  const double x = a.Real(0), y = a.Real(1), r = a.Real(2);
  // A circle is drawn as the ellipse in its bounding box: x 10, y 20, r 5 gives the box (5, 15) to
  // (15, 25).
  DrawEllipse(x - r, y - r, x + r, y + r, CurrentDrawColor(), CurrentDrawColor(), a.Truth(3));
}
void DrawCircleColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  const double x = a.Real(0), y = a.Real(1), r = a.Real(2);
  DrawEllipse(x - r, y - r, x + r, y + r, a.DeviceColorAt(3), a.DeviceColorAt(4), a.Truth(5));
}
void DrawEllipseFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  DrawEllipse(a.Real(0), a.Real(1), a.Real(2), a.Real(3), CurrentDrawColor(), CurrentDrawColor(), a.Truth(4));
}
void DrawEllipseColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  DrawEllipse(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.DeviceColorAt(4), a.DeviceColorAt(5), a.Truth(6));
}
void DrawArrowFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  DrawArrow(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4));
}
void DrawButtonFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  DrawButton(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Truth(4));
}
void DrawHealthBarFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  // The three colours are rounded but get no alpha, unlike the _color shapes; the last field is
  // left empty.
  DrawHealthBar({a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Color(5), a.Color(6), a.Color(7),
                 a.Integer(8), a.Truth(9), a.Truth(10), std::nullopt});
}

// ---- Primitive lists ----

void DrawPrimitiveBegin(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  // An untextured primitive list passes -1 where the textured form passes its texture argument.
  PrimitiveBegin(Args(raw).Integer(0), -1);
}
void DrawPrimitiveBeginTexture(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  PrimitiveBegin(a.Integer(0), Int32Argument(a[1]));
}
void DrawVertex(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  // Untextured vertices get texture coordinates (0, 0).
  PrimitiveVertex(a.Real(0), a.Real(1), CurrentDrawColor(), 0, 0);
}
void DrawVertexColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  // The vertex colour uses the alpha argument given here, not the current draw alpha.
  PrimitiveVertex(a.Real(0), a.Real(1), DeviceColor(a.Color(2), a.Real(3)), 0, 0);
}
void DrawVertexTexture(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  PrimitiveVertex(a.Real(0), a.Real(1), CurrentDrawColor(), a.Real(2), a.Real(3));
}
void DrawVertexTextureColor(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  PrimitiveVertex(a.Real(0), a.Real(1), DeviceColor(a.Color(4), a.Real(5)), a.Real(2), a.Real(3));
}
void DrawPrimitiveEnd(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) { PrimitiveEnd(); }

// ---- Paths ----

// Every fourth pixel of the path's length, as a line strip in the current colour: at its own coordinates
// when absolute, else with its start at (x, y). The strip takes as many points as a primitive list holds.
void DrawPathFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  const CPath* path = GetPath(Int32Argument(a[0]));
  if (path == nullptr) {
    ShowRuntimeError("Trying to drawn non-existing path.");
    return;
  }
  // One point for each 4 pixels of length: a length of 100 gives n = 25 and points at t = 0, 1/25,
  // ..., 1, which makes 26 vertices.
  const int64_t n = RoundToInt64(path->Length() / 4);
  // A path short enough that length / 4 rounds to 0 draws nothing.
  if (n <= 0) return;
  const RPathPoint start = path->PositionAt(0);
  // When the fourth argument is false, every point is shifted so that the path's start lands on
  // (x, y); when true, the path is drawn where it lies.
  const double dx = a.Truth(3) ? 0 : a.Real(1) - start.x, dy = a.Truth(3) ? 0 : a.Real(2) - start.y;
  PrimitiveBegin(static_cast<int64_t>(PrimitiveType::LineStrip), -1);
  const uint32_t color = CurrentDrawColor();
  // The loop stops at index kMaxPrimitiveVertices - 1, so the strip never takes more vertices than
  // a primitive list holds; a longer path is then cut short before its end.
  for (int64_t i = 0; i <= std::min<int64_t>(n, int64_t{kMaxPrimitiveVertices} - 1); ++i) {
    const RPathPoint p = path->PositionAt(static_cast<double>(i) / static_cast<double>(n));
    PrimitiveVertex(p.x + dx, p.y + dy, color, 0, 0);
  }
  PrimitiveEnd();
}

// ---- Sprites and backgrounds ----

// The image a sprite or background function draws: its texture, size and origin.
struct RImage {
  // A texture of -1 and a zero size are what a default RImage holds.
  int32_t texture = -1;
  double width = 0, height = 0;
  double xorigin = 0, yorigin = 0;
};

// The sprite's frame (see SpriteFrameArgument). Nothing for a sprite without frames; an error for one that does
// not exist.
std::optional<RImage> SpriteImage(CVariableOwner* self, const Args& a) {
  // The frame is chosen by SpriteFrameArgument from the subimg argument and the calling instance.
  const CSprite* sprite = GetSprite(Int32Argument(a[0]));
  if (sprite == nullptr) {
    ShowRuntimeError("Trying to draw non-existing sprite.");
    return std::nullopt;
  }
  // A sprite without images draws nothing and raises no error, unlike a missing sprite.
  if (sprite->ImageCount() == 0) return std::nullopt;
  return RImage{sprite->TextureOf(SpriteFrameArgument(*sprite, self, a[1])), static_cast<double>(sprite->Width()),
                static_cast<double>(sprite->Height()), static_cast<double>(sprite->XOrigin()),
                static_cast<double>(sprite->YOrigin())};
}

std::optional<RImage> BackgroundImage(const Args& a) {
  const CBackground* background = GetBackground(Int32Argument(a[0]));
  if (background == nullptr) {
    ShowRuntimeError("Trying to draw non-existing background.");
    return std::nullopt;
  }
  // A background is drawn with its origin at its top-left corner.
  return RImage{background->Texture(), static_cast<double>(background->Width()),
                static_cast<double>(background->Height()), 0, 0};
}

// A surface is drawn as an image with its origin at its top-left corner.
std::optional<RImage> SurfaceImage(const Args& a) {
  const RSurface* surface = SurfaceAt(Int32Argument(a[0]));
  if (surface == nullptr) {
    ShowRuntimeError("Trying to use non-existing surface.");
    return std::nullopt;
  }
  return RImage{surface->texture, static_cast<double>(surface->width), static_cast<double>(surface->height), 0, 0};
}

// The whole room: what the tiled forms cover.
RDrawRegion RoomRegion() {
  CRoomDrawSource* source = RoomDrawSource();
  // Without a room draw source or a room, the region is a default RDrawRegion.
  const RRoomSettings* room = source != nullptr ? source->Room() : nullptr;
  if (room == nullptr) return {};
  return {0, 0, static_cast<double>(room->width), static_cast<double>(room->height)};
}

// The forms shared by sprites and backgrounds, with the arguments from `at` on (after the sprite's subimg or
// the background's index).
void Plain(const RImage& image, const Args& a, int at) {
  // The origin is subtracted so that it lands on (x, y): origin (16, 16) drawn at x 100 puts the
  // left edge at 84.
  DrawTexturePlain(image.texture, a.Real(at) - image.xorigin, a.Real(at + 1) - image.yorigin);
}
void Transformed(const RImage& image, const Args& a, int at) {
  // Arguments from `at` on are x, y and then five more; the image origin goes between the position
  // and those five.
  DrawTextureTransformed(image.texture, a.Real(at), a.Real(at + 1), image.xorigin, image.yorigin, a.Real(at + 2),
                         a.Real(at + 3), a.Real(at + 4), a.Color(at + 5), a.Real(at + 6));
}
// x, y, w, h, then colour and alpha when `colored`; nothing unless w and h are above 0.
void Stretched(const RImage& image, const Args& a, int at, bool colored) {
  const double w = a.Real(at + 2), h = a.Real(at + 3);
  // The size check keeps the scale below from dividing by a zero width or height.
  if (!(w > 0 && h > 0) || !(image.width > 0 && image.height > 0)) return;
  // The scale turns the image into the requested size: a 32-pixel-wide image with w 64 gets an x
  // scale of 2. The origin is passed as 0, so a stretched image starts at (x, y) whatever its
  // origin.
  DrawTextureTransformed(image.texture, a.Real(at), a.Real(at + 1), 0, 0, w / image.width, h / image.height, 0,
                         colored ? a.Color(at + 4) : kWhite, colored ? a.Real(at + 5) : 1.0);
}
// left, top, width, height, x, y, then xscale, yscale, colour and alpha when `extended`.
void Part(const RImage& image, const Args& a, int at, bool extended) {
  // The rotation is always 0; the plain form draws at scale 1, untinted and opaque.
  DrawTexturePart(image.texture, a.Real(at), a.Real(at + 1), a.Real(at + 2), a.Real(at + 3), a.Real(at + 4),
                  a.Real(at + 5), extended ? a.Real(at + 6) : 1.0, extended ? a.Real(at + 7) : 1.0, 0,
                  extended ? a.Color(at + 8) : kWhite, extended ? a.Real(at + 9) : 1.0);
}
// left, top, width, height, x, y, xscale, yscale, rot, c1, c2, c3, c4, alpha.
void General(const RImage& image, const Args& a, int at) {
  DrawTextureGeneral(image.texture, a.Real(at), a.Real(at + 1), a.Real(at + 2), a.Real(at + 3), a.Real(at + 4),
                     a.Real(at + 5), a.Real(at + 6), a.Real(at + 7), a.Real(at + 8), a.Color(at + 9),
                     a.Color(at + 10), a.Color(at + 11), a.Color(at + 12), a.Real(at + 13));
}
// x, y, then xscale, yscale, colour and alpha when `extended`.
void Tiled(const RImage& image, const Args& a, int at, bool extended) {
  // Both truth values are passed as true, and the room's region is passed as the area the tiling
  // covers.
  DrawTextureTiled(image.texture, a.Real(at), a.Real(at + 1), image.xorigin, image.yorigin,
                   extended ? a.Real(at + 2) : 1.0, extended ? a.Real(at + 3) : 1.0, true, true, RoomRegion(),
                   extended ? a.Color(at + 4) : kWhite, extended ? a.Real(at + 5) : 1.0);
}

// A sprite function: the form with its arguments after spr and subimg.
template <void (*Form)(const RImage&, const Args&, int)>
void SpriteForm(CVariableOwner* self, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  // Sprite forms start their arguments at index 2, after spr and subimg; nothing is drawn when
  // SpriteImage gives no image.
  if (const std::optional<RImage> image = SpriteImage(self, a)) Form(*image, a, 2);
}
template <void (*Form)(const RImage&, const Args&, int, bool), bool Flag>
void SpriteFormWith(CVariableOwner* self, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  if (const std::optional<RImage> image = SpriteImage(self, a)) Form(*image, a, 2, Flag);
}
// A background or surface function: the form with its arguments after the image's id.
template <std::optional<RImage> (*Image)(const Args&), void (*Form)(const RImage&, const Args&, int)>
void ImageForm(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  // Background and surface forms start at index 1, after the id.
  if (const std::optional<RImage> image = Image(a)) Form(*image, a, 1);
}
template <std::optional<RImage> (*Image)(const Args&), void (*Form)(const RImage&, const Args&, int, bool),
          bool Flag>
void ImageFormWith(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* raw) {
  const Args a(raw);
  if (const std::optional<RImage> image = Image(a)) Form(*image, a, 1, Flag);
}

// Each entry gives the script name, the function and the number of arguments it is called with.
constexpr FunctionDefinition kDrawFunctions[] = {
    {"draw_set_color", DrawSetColor, 1},
    {"draw_set_alpha", DrawSetAlpha, 1},
    {"draw_get_color", DrawGetColor, 0},
    {"draw_get_alpha", DrawGetAlpha, 0},
    {"draw_set_blend_mode", DrawSetBlendMode, 1},
    {"draw_set_blend_mode_ext", DrawSetBlendModeExt, 2},
    {"texture_set_interpolation", TextureSetInterpolation, 1},
    {"texture_set_blending", TextureSetBlending, 1},
    {"texture_set_repeat", TextureSetRepeat, 1},
    {"draw_set_circle_precision", DrawSetCirclePrecision, 1},
    {"draw_clear", DrawClear, 1},
    {"draw_clear_alpha", DrawClearAlpha, 2},
    {"draw_point", DrawPointFunction, 2},
    {"draw_line", DrawLineFunction, 4},
    {"draw_line_width", DrawLineWidthFunction, 5},
    {"draw_rectangle", DrawRectangleFunction, 5},
    {"draw_roundrect", DrawRoundRectFunction, 5},
    {"draw_triangle", DrawTriangleFunction, 7},
    {"draw_circle", DrawCircleFunction, 4},
    {"draw_ellipse", DrawEllipseFunction, 5},
    {"draw_arrow", DrawArrowFunction, 5},
    {"draw_button", DrawButtonFunction, 5},
    {"draw_healthbar", DrawHealthBarFunction, 11},
    {"draw_point_color", DrawPointColor, 3},
    {"draw_line_color", DrawLineColor, 6},
    {"draw_line_width_color", DrawLineWidthColor, 7},
    {"draw_rectangle_color", DrawRectangleColor, 9},
    {"draw_roundrect_color", DrawRoundRectColor, 7},
    {"draw_triangle_color", DrawTriangleColor, 10},
    {"draw_circle_color", DrawCircleColor, 6},
    {"draw_ellipse_color", DrawEllipseColor, 7},
    {"draw_primitive_begin", DrawPrimitiveBegin, 1},
    {"draw_primitive_begin_texture", DrawPrimitiveBeginTexture, 2},
    {"draw_vertex", DrawVertex, 2},
    {"draw_vertex_color", DrawVertexColor, 4},
    {"draw_vertex_texture", DrawVertexTexture, 4},
    {"draw_vertex_texture_color", DrawVertexTextureColor, 6},
    {"draw_primitive_end", DrawPrimitiveEnd, 0},
    {"draw_path", DrawPathFunction, 4},
    {"draw_sprite", SpriteForm<Plain>, 4},
    {"draw_sprite_ext", SpriteForm<Transformed>, 9},
    {"draw_sprite_stretched", SpriteFormWith<Stretched, false>, 6},
    {"draw_sprite_stretched_ext", SpriteFormWith<Stretched, true>, 8},
    {"draw_sprite_part", SpriteFormWith<Part, false>, 8},
    {"draw_sprite_part_ext", SpriteFormWith<Part, true>, 12},
    {"draw_sprite_general", SpriteForm<General>, 16},
    {"draw_sprite_tiled", SpriteFormWith<Tiled, false>, 4},
    {"draw_sprite_tiled_ext", SpriteFormWith<Tiled, true>, 8},
    {"draw_background", ImageForm<BackgroundImage, Plain>, 3},
    {"draw_background_ext", ImageForm<BackgroundImage, Transformed>, 8},
    {"draw_background_stretched", ImageFormWith<BackgroundImage, Stretched, false>, 5},
    {"draw_background_stretched_ext", ImageFormWith<BackgroundImage, Stretched, true>, 7},
    {"draw_background_part", ImageFormWith<BackgroundImage, Part, false>, 7},
    {"draw_background_part_ext", ImageFormWith<BackgroundImage, Part, true>, 11},
    {"draw_background_general", ImageForm<BackgroundImage, General>, 15},
    {"draw_background_tiled", ImageFormWith<BackgroundImage, Tiled, false>, 3},
    {"draw_background_tiled_ext", ImageFormWith<BackgroundImage, Tiled, true>, 7},
    {"draw_surface", ImageForm<SurfaceImage, Plain>, 3},
    {"draw_surface_ext", ImageForm<SurfaceImage, Transformed>, 8},
    {"draw_surface_stretched", ImageFormWith<SurfaceImage, Stretched, false>, 5},
    {"draw_surface_stretched_ext", ImageFormWith<SurfaceImage, Stretched, true>, 7},
    {"draw_surface_part", ImageFormWith<SurfaceImage, Part, false>, 7},
    {"draw_surface_part_ext", ImageFormWith<SurfaceImage, Part, true>, 11},
    {"draw_surface_general", ImageForm<SurfaceImage, General>, 15},
    {"draw_surface_tiled", ImageFormWith<SurfaceImage, Tiled, false>, 3},
    {"draw_surface_tiled_ext", ImageFormWith<SurfaceImage, Tiled, true>, 7},
};

}  // namespace

// Hands the whole table to RegisterFunctions in one call.
void RegisterDrawFunctions() { RegisterFunctions(kDrawFunctions); }
