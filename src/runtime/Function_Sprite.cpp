/*
 * Game functions on sprites: getters of properties and bounding box edges, setters of origin, box
 * and precision, creation from the screen, a surface or a file, and delete, duplicate, assign,
 * merge and save. Every handler reads the sprite index from an argument and looks it up with
 * GetSprite. A missing sprite is either ignored or reported with a runtime error, depending on the
 * function. Pictures come from ScreenArea and SurfaceArea, and file loads use an RSpriteLoad built
 * from the arguments. kSpriteFunctions binds each game name to its handler and argument count.
 */
#include <optional>

#include "platform/PictureFile.h"
#include "resources/Sprite_Main.h"
#include "resources/Function_Resource.h"
#include "runtime/Function_Resource.h"
#include "script/Code_Error.h"

using namespace resource_args;

namespace {

using Args = RValue*;

// Getter instantiated for the sprite table and one CSprite member. It serves the plain
// sprite_get_* functions.
template <auto Field>
constexpr BuiltinFunction SpriteGetter = Getter<CSprite, Sprites, Field>;

// The box edges come from BoundingBox() rather than from members of their own, so each edge gets a
// small reader for SpriteBox.
int32_t BoxLeft(const CSprite& s) { return s.BoundingBox().left; }
int32_t BoxRight(const CSprite& s) { return s.BoundingBox().right; }
int32_t BoxTop(const CSprite& s) { return s.BoundingBox().top; }
int32_t BoxBottom(const CSprite& s) { return s.BoundingBox().bottom; }

template <int32_t (*Read)(const CSprite&)>
void SpriteBox(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  const CSprite* sprite = GetSprite(Int(args, 0));
  // Gives -1 for a missing sprite, with no error.
  result.SetReal(sprite != nullptr ? Read(*sprite) : -1);
}

// These setters do nothing, silently, when the sprite is missing.
void SetOffset(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  if (CSprite* sprite = GetSprite(Int(args, 0))) sprite->SetOrigin(Int(args, 1), Int(args, 2));
}
void SetBboxMode(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  if (CSprite* sprite = GetSprite(Int(args, 0))) sprite->SetBoundingBoxMode(Int(args, 1));
}
void SetBbox(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  if (CSprite* sprite = GetSprite(Int(args, 0)))
    sprite->SetBoundingBox(Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4));
}
void SetPrecise(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  if (CSprite* sprite = GetSprite(Int(args, 0))) sprite->SetPrecise(Flag(args, 1));
}
void AlphaFromSprite(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  CSprite* sprite = GetSprite(Int(args, 0));
  const CSprite* other = GetSprite(Int(args, 1));
  // Both sprites must exist, or nothing changes.
  if (sprite != nullptr && other != nullptr) sprite->AlphaFromSprite(*other);
}

// A new sprite of the area (none: a sprite without frames), with the strict flags precise, transparent, smooth
// and preload and then the origin from argument `flags` on.
void CreateFromArea(RValue& result, const std::optional<CBitmap32>& area, bool source32, const Args args, int flags) {
  // The slot is taken before the picture is known, so a missing area still gives a new index.
  const int32_t index = NewSpriteSlot();
  // For sprite_create_from_screen, flags is 4: precise 4, transparent 5, smooth 6, preload 7,
  // origin 8 and 9, ten arguments in all. The surface form shifts these by one for the surface id,
  // giving eleven.
  GetSprite(index)->AssignBitmap(area.value_or(CBitmap32()), source32, StrictFlag(args, flags),
                                 StrictFlag(args, flags + 1), StrictFlag(args, flags + 2), StrictFlag(args, flags + 3),
                                 Int(args, flags + 4), Int(args, flags + 5));
  result.SetReal(index);
}

void CreateFromScreen(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  CreateFromArea(result, ScreenArea(args, 0), false, args, 4);
}
void CreateFromSurface(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  CreateFromArea(result, SurfaceArea(args, 0), true, args, 5);
}

// Appends the area of the screen or of a surface (arguments from 1 on) as a frame of the first argument's sprite.
template <std::optional<CBitmap32> (*Area)(const RValue*, int), bool Source32>
void AddArea(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  CSprite* sprite = GetSprite(Int(args, 0));
  if (sprite == nullptr) {
    ShowRuntimeError("Trying to add to non-existing sprite.");
    return;
  }
  // A missing area adds nothing and reports nothing, unlike a missing sprite.
  if (const std::optional<CBitmap32> image = Area(args, 1)) sprite->AddBitmap(*image, Source32);
}

// The load options of sprite_add (fname, imgnumb, precise, transparent, smooth, preload, xorig, yorig) from
// argument `first` on, and of sprite_add_alpha (fname, imgnumb, precise, preload, xorig, yorig).
RSpriteLoad LoadOptions(const Args args, int first) {
  // For sprite_add, first is 0: fname 0, imgnumb 1, precise 2, transparent 3, smooth 4, preload 5,
  // xorig 6, yorig 7. sprite_replace passes first 1, since its index comes before the file name.
  return {.imageCount = Int(args, first + 1), .alphaMode = false, .transparent = Flag(args, first + 3),
          .smooth = StrictFlag(args, first + 4), .preload = StrictFlag(args, first + 5),
          .precise = Flag(args, first + 2), .xOrigin = Int(args, first + 6), .yOrigin = Int(args, first + 7)};
}
RSpriteLoad AlphaLoadOptions(const Args args, int first) {
  // The alpha form has no transparent or smooth arguments. It fixes them at true and false and
  // reads preload and the origin two places earlier than sprite_add.
  return {.imageCount = Int(args, first + 1), .alphaMode = true, .transparent = true, .smooth = false,
          .preload = StrictFlag(args, first + 3), .precise = Flag(args, first + 2), .xOrigin = Int(args, first + 4),
          .yOrigin = Int(args, first + 5)};
}

template <RSpriteLoad (*Options)(const Args, int)>
void Add(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  // The file name is always argument 0, and the result is the index AddSpriteFromFile gives.
  result.SetReal(AddSpriteFromFile(FilePath(args[0]), Options(args, 0)));
}

template <RSpriteLoad (*Options)(const Args, int)>
void Replace(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  const int32_t index = Int(args, 0);
  // 0 stays the result when the sprite is missing.
  result.SetReal(0);
  if (!SpriteExists(index)) {
    ShowRuntimeError("Trying to replace non-existing sprite.");
    return;
  }
  // The result is whatever ReplaceSpriteFromFile gives, turned into a game value by Truth.
  result.SetReal(Truth(ReplaceSpriteFromFile(index, FilePath(args[1]), Options(args, 1))));
}

constexpr char kDeleteMissing[] = "Trying to delete non-existing sprite.";
constexpr char kDuplicateMissing[] = "Trying to duplicate non-existing sprite.";
constexpr char kAssignFailed[] = "Error assigning a sprite.";

void Merge(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  CSprite* into = GetSprite(Int(args, 0));
  const CSprite* from = GetSprite(Int(args, 1));
  // The target is checked first, so with both sprites missing only the target's error shows.
  if (into == nullptr)
    ShowRuntimeError("Trying to merge to non-existing sprite.");
  else if (from == nullptr)
    ShowRuntimeError("Trying to merge from non-existing sprite.");
  else
    into->Merge(*from);  // a sprite merged with itself stays as it is
}

void Save(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  const CSprite* sprite = GetSprite(Int(args, 0));
  const std::string& name = StringArgument(args[2]);
  // The checks run in order: missing sprite, empty file name, then the frame. A frame that
  // ImageAsBitmap cannot give passes silently.
  if (sprite == nullptr) {
    ShowRuntimeError("Trying to save non-existing sprite bitmap.");
  } else if (name.empty()) {
    ShowRuntimeError("Trying to save sprite bitmap to empty image file name.");
  } else if (const std::optional<CBitmap32> image = sprite->ImageAsBitmap(Int(args, 1))) {
    WriteBitmapFile(FilePath(args[2]), *image);  // a write error is no error of the game's
  }
}

// Each entry is a game name, its handler and its argument count. For example, sprite_replace takes
// 9, the sprite index plus sprite_add's 8.
constexpr FunctionDefinition kSpriteFunctions[] = {
    {"sprite_get_number", SpriteGetter<&CSprite::ImageCount>, 1},
    {"sprite_get_width", SpriteGetter<&CSprite::Width>, 1},
    {"sprite_get_height", SpriteGetter<&CSprite::Height>, 1},
    {"sprite_get_transparent", SpriteGetter<&CSprite::Transparent>, 1},
    {"sprite_get_smooth", SpriteGetter<&CSprite::Smooth>, 1},
    {"sprite_get_preload", SpriteGetter<&CSprite::Preload>, 1},
    {"sprite_get_xoffset", SpriteGetter<&CSprite::XOrigin>, 1},
    {"sprite_get_yoffset", SpriteGetter<&CSprite::YOrigin>, 1},
    {"sprite_get_bbox_mode", SpriteGetter<&CSprite::BoundingBoxMode>, 1},
    {"sprite_get_bbox_left", SpriteBox<BoxLeft>, 1},
    {"sprite_get_bbox_right", SpriteBox<BoxRight>, 1},
    {"sprite_get_bbox_top", SpriteBox<BoxTop>, 1},
    {"sprite_get_bbox_bottom", SpriteBox<BoxBottom>, 1},
    {"sprite_get_precise", SpriteGetter<&CSprite::Precise>, 1},
    {"sprite_set_offset", SetOffset, 3},
    {"sprite_set_bbox_mode", SetBboxMode, 2},
    {"sprite_set_bbox", SetBbox, 5},
    {"sprite_set_precise", SetPrecise, 2},
    {"sprite_set_alpha_from_sprite", AlphaFromSprite, 2},
    {"sprite_create_from_screen", CreateFromScreen, 10},
    {"sprite_add_from_screen", AddArea<ScreenArea, false>, 5},
    {"sprite_create_from_surface", CreateFromSurface, 11},
    {"sprite_add_from_surface", AddArea<SurfaceArea, true>, 6},
    {"sprite_add", Add<LoadOptions>, 8},
    {"sprite_replace", Replace<LoadOptions>, 9},
    {"sprite_add_alpha", Add<AlphaLoadOptions>, 6},
    {"sprite_replace_alpha", Replace<AlphaLoadOptions>, 7},
    {"sprite_delete", DeleteOrReport<DeleteSprite, kDeleteMissing>, 1},
    {"sprite_duplicate", DuplicateOrReport<DuplicateSprite, kDuplicateMissing>, 1},
    {"sprite_assign", AssignOrReport<AssignSprite, kAssignFailed>, 2},
    {"sprite_merge", Merge, 2},
    {"sprite_save", Save, 3},
};

}  // namespace

void RegisterSpriteFunctions() {
  RegisterNames<CSprite, Sprites>("sprite");
  RegisterFunctions(kSpriteFunctions);
}
