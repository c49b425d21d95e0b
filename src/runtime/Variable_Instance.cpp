/*
 * Defines the rows of the built-in variable table that belong to the running instance. Each row
 * pairs a name with a getter and, optionally, a setter; a null setter makes the row read-only.
 * Every accessor gets the owner and an array index, and turns the owner into the instance with
 * AsInstance. When that yields no instance, the getters give 0 and the setters do nothing. Plain
 * and ReadOnly rows work on a field directly. The setters written here all return true, so
 * assigning to these rows never fails.
 */
#include "runtime/Variable_Instance.h"

#include <cmath>

#include "resources/Sprite_Main.h"
#include "runtime/Instance_Class.h"
#include "script/Variable_Rows.h"

namespace {

using namespace builtin_rows;

// The owner resolver the row templates call. The index is ignored because every instance row names
// one field.
CInstance* Self(CVariableOwner* owner, int) { return AsInstance(owner); }

// Instance fields that others depend on are written through the instance's setters, which keep them in step.
template <void (CInstance::*Setter)(double)>
bool SetVia(CVariableOwner* owner, int, const RValue& value) {
  // A non-instance owner is skipped, but true is still returned, so the assignment counts as done.
  if (CInstance* instance = AsInstance(owner)) (instance->*Setter)(RealPart(value));
  return true;
}

// For the setters that take a whole number (sprite and mask): the real value is rounded to int32
// before the setter sees it.
template <void (CInstance::*Setter)(int32_t)>
bool SetViaRounded(CVariableOwner* owner, int, const RValue& value) {
  if (CInstance* instance = AsInstance(owner)) (instance->*Setter)(RoundToInt32(RealPart(value)));
  return true;
}

bool SetX(CVariableOwner* owner, int, const RValue& value) {
  // The current y is passed along, so one SetPosition call moves the instance and x never changes
  // alone.
  if (CInstance* instance = AsInstance(owner)) instance->SetPosition(RealPart(value), instance->y);
  return true;
}

bool SetY(CVariableOwner* owner, int, const RValue& value) {
  // The mirror of SetX: the current x is kept and only y changes.
  if (CInstance* instance = AsInstance(owner)) instance->SetPosition(instance->x, RealPart(value));
  return true;
}

bool GetAlarm(CVariableOwner* owner, int index, RValue& result) {
  const CInstance* instance = AsInstance(owner);
  // The array index goes through InRange with kAlarmCount before it reaches the alarm array.
  Put(result, instance != nullptr ? instance->alarm[InRange(index, kAlarmCount)] : 0);
  return true;
}

bool SetAlarm(CVariableOwner* owner, int index, const RValue& value) {
  if (CInstance* instance = AsInstance(owner)) Store(instance->alarm[InRange(index, kAlarmCount)], value);
  return true;
}

// image_single: -1 while the instance animates, else the image it stays on.
bool GetImageSingle(CVariableOwner* owner, int, RValue& result) {
  const CInstance* instance = AsInstance(owner);
  if (instance == nullptr) {
    result.SetReal(0);
  } else {
    // Worked through: image_speed 0.5 reads as -1, while image_speed 0 with image_index 2 reads as
    // 2.
    result.SetReal(instance->image_speed != 0 ? -1.0 : instance->image_index);
  }
  return true;
}

// A value of 0 or more stops the animation on that image; a negative value starts it again.
bool SetImageSingle(CVariableOwner* owner, int, const RValue& value) {
  CInstance* instance = AsInstance(owner);
  if (instance == nullptr) return true;
  const double image = RealPart(value);
  // Setting 3 puts image_index at 3 and image_speed at 0. Setting -1 leaves image_index as it is
  // and sets image_speed to 1, whatever speed the instance had before it stopped.
  if (image >= 0) {
    instance->image_index = image;
    instance->image_speed = 0;
  } else {
    instance->image_speed = 1;
  }
  return true;
}

bool GetImageNumber(CVariableOwner* owner, int, RValue& result) {
  const CInstance* instance = AsInstance(owner);
  result.SetReal(instance != nullptr ? instance->ImageCount() : 0);
  return true;
}

// A size or origin of the instance's sprite times one of its scales; 0 without sprite.
template <int32_t (CSprite::*Size)() const, double CInstance::*Scale>
bool GetSpriteSize(CVariableOwner* owner, int, RValue& result) {
  const CInstance* instance = AsInstance(owner);
  // A sprite_index that GetSprite cannot resolve gives 0, as a missing instance does.
  const CSprite* sprite = instance != nullptr ? GetSprite(instance->sprite_index) : nullptr;
  // Worked through: a sprite 32 wide with image_xscale 2 reads as 64, and with image_xscale -1 it
  // reads as -32.
  result.SetReal(sprite != nullptr ? (sprite->*Size)() * (instance->*Scale) : 0.0);
  return true;
}

// Path positions are fractions of the path: kept in [0, 1], and a value that is not a number counts as 0.
template <double CInstance::*Field>
bool SetPathPosition(CVariableOwner* owner, int, const RValue& value) {
  CInstance* instance = AsInstance(owner);
  if (instance == nullptr) return true;
  const double position = RealPart(value);
  // The NaN test comes first so that NaN gives 0 explicitly. After that, 1.5 becomes 1 and -0.2
  // becomes 0.
  instance->*Field = std::isnan(position) ? 0.0 : std::fmin(std::fmax(position, 0.0), 1.0);
  return true;
}

using I = CInstance;

// Rows whose setter is nullptr (image_number and the four sprite sizes) are read-only. The sprite
// sizes are multiplied by the matching axis scale.
constexpr RBuiltinVariableRow kInstanceRows[] = {
    {"x", GetField<Self, &I::x>, SetX},
    {"y", GetField<Self, &I::y>, SetY},
    Plain<Self, &I::xprevious>("xprevious"),
    Plain<Self, &I::yprevious>("yprevious"),
    Plain<Self, &I::xstart>("xstart"),
    Plain<Self, &I::ystart>("ystart"),
    {"hspeed", GetField<Self, &I::hspeed>, SetVia<&I::SetHspeed>},
    {"vspeed", GetField<Self, &I::vspeed>, SetVia<&I::SetVspeed>},
    {"direction", GetField<Self, &I::direction>, SetVia<&I::SetDirection>},
    {"speed", GetField<Self, &I::speed>, SetVia<&I::SetSpeed>},
    Plain<Self, &I::friction>("friction"),
    Plain<Self, &I::gravity>("gravity"),
    Plain<Self, &I::gravity_direction>("gravity_direction"),
    ReadOnly<Self, &I::object_index>("object_index"),
    ReadOnly<Self, &I::id>("id"),
    {"alarm", GetAlarm, SetAlarm},
    Plain<Self, &I::solid>("solid"),
    Plain<Self, &I::visible>("visible"),
    Plain<Self, &I::persistent>("persistent"),
    Plain<Self, &I::depth>("depth"),
    ReadOnly<Self, &I::bbox_left>("bbox_left"),
    ReadOnly<Self, &I::bbox_right>("bbox_right"),
    ReadOnly<Self, &I::bbox_top>("bbox_top"),
    ReadOnly<Self, &I::bbox_bottom>("bbox_bottom"),
    {"sprite_index", GetField<Self, &I::sprite_index>, SetViaRounded<&I::SetSprite>},
    {"mask_index", GetField<Self, &I::mask_index>, SetViaRounded<&I::SetMask>},
    Plain<Self, &I::image_index>("image_index"),
    Plain<Self, &I::image_speed>("image_speed"),
    {"image_xscale", GetField<Self, &I::image_xscale>, SetVia<&I::SetImageXscale>},
    {"image_yscale", GetField<Self, &I::image_yscale>, SetVia<&I::SetImageYscale>},
    {"image_angle", GetField<Self, &I::image_angle>, SetVia<&I::SetImageAngle>},
    Plain<Self, &I::image_alpha>("image_alpha"),
    Plain<Self, &I::image_blend>("image_blend"),
    {"image_single", GetImageSingle, SetImageSingle},
    {"image_number", GetImageNumber, nullptr},
    {"sprite_width", GetSpriteSize<&CSprite::Width, &I::image_xscale>, nullptr},
    {"sprite_height", GetSpriteSize<&CSprite::Height, &I::image_yscale>, nullptr},
    {"sprite_xoffset", GetSpriteSize<&CSprite::XOrigin, &I::image_xscale>, nullptr},
    {"sprite_yoffset", GetSpriteSize<&CSprite::YOrigin, &I::image_yscale>, nullptr},
    ReadOnly<Self, &I::path_index>("path_index"),
    {"path_position", GetField<Self, &I::path_position>, SetPathPosition<&I::path_position>},
    {"path_positionprevious", GetField<Self, &I::path_positionprevious>,
     SetPathPosition<&I::path_positionprevious>},
    Plain<Self, &I::path_speed>("path_speed"),
    Plain<Self, &I::path_scale>("path_scale"),
    Plain<Self, &I::path_orientation>("path_orientation"),
    Plain<Self, &I::path_endaction>("path_endaction"),
    Plain<Self, &I::timeline_index>("timeline_index"),
    Plain<Self, &I::timeline_position>("timeline_position"),
    Plain<Self, &I::timeline_speed>("timeline_speed"),
};

}  // namespace

// Hands the whole instance table to DefineBuiltinVariables in one call.
void RegisterInstanceVariables() { DefineBuiltinVariables(kInstanceRows); }
