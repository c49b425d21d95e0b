/*
 * Built-in functions that let game code read, create, replace, combine, delete and save
 * backgrounds. Each function that makes a background builds a fresh CBackground, fills it, and
 * hands it to AppendBackground, whose returned index becomes the game's result. The replace
 * functions first go through ToReplace, which sets the result to 0 and reports a missing target.
 * Getters, delete, duplicate and assign come from shared resource templates, fed with this
 * family's calls and messages. RegisterBackgroundFunctions publishes the resource names and then
 * the function table.
 */
#include <memory>
#include <optional>

#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"
#include "resources/Background_Main.h"
#include "resources/Function_Resource.h"
#include "runtime/Function_Resource.h"
#include "script/Code_Error.h"

using namespace resource_args;

namespace {

using Args = RValue*;

// One getter per CBackground member, so each background_get_ entry differs only in the member
// pointer it passes.
template <auto Field>
constexpr BuiltinFunction BackgroundGetter = Getter<CBackground, Backgrounds, Field>;

// When either index names no background, nothing happens and no message is shown, unlike replace
// and save; the result is left as it came in.
void AlphaFromBackground(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  CBackground* background = GetBackground(Int(args, 0));
  const CBackground* other = GetBackground(Int(args, 1));
  if (background != nullptr && other != nullptr) background->AlphaFromBackground(*other);
}

// A new background of the area (none: a background without pixels), with the strict flags transparent,
// smooth and preload from argument `flags` on.
void AppendArea(RValue& result, const std::optional<CBitmap32>& area, bool source32, const Args args, int flags) {
  // An empty area becomes a default bitmap through value_or rather than failing. `flags` is the
  // index of the first of three consecutive arguments.
  auto background = std::make_unique<CBackground>();
  background->AssignBitmap(area.value_or(CBitmap32()), source32, StrictFlag(args, flags), StrictFlag(args, flags + 1),
                           StrictFlag(args, flags + 2));
  result.SetReal(AppendBackground(std::move(background)));
}

void CreateFromScreen(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  // With flags at 4, arguments 0 to 3 belong to the screen area and 4, 5 and 6 to the flags, which
  // gives the 7 arguments registered for background_create_from_screen.
  AppendArea(result, ScreenArea(args, 0), false, args, 4);
}

void CreateFromSurface(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  // The surface area takes arguments 0 to 4 and the flags 5 to 7, matching the registered count of
  // 8.
  AppendArea(result, SurfaceArea(args, 0), true, args, 5);
}

// Images of a size game code gives are refused beyond what an image may hold: -1, and no background made.
bool SizeRefused(RValue& result, int32_t width, int32_t height) {
  // Sizes below 1 count as 1, so a zero or negative size is never refused. The product is taken in
  // 64 bits: 100000 × 100000 = 10^10 would overflow 32 bits but is compared correctly here.
  const bool refused = int64_t{std::max(width, 1)} * std::max(height, 1) > kMaxBitmapPixels;
  if (refused) result.SetReal(-1);
  return refused;
}

void CreateColor(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  // The size is checked before any background exists, so a refused call adds nothing to the table.
  if (SizeRefused(result, Int(args, 0), Int(args, 1))) return;
  auto background = std::make_unique<CBackground>();
  background->CreateColor(Int(args, 0), Int(args, 1), Int(args, 2), StrictFlag(args, 3));
  result.SetReal(AppendBackground(std::move(background)));
}

void CreateGradient(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  if (SizeRefused(result, Int(args, 0), Int(args, 1))) return;
  auto background = std::make_unique<CBackground>();
  background->CreateGradient(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4),
                             StrictFlag(args, 5));
  result.SetReal(AppendBackground(std::move(background)));
}

void Add(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  // background_add passes false in the second position where background_add_alpha passes true, and
  // it takes its two middle settings from the game. The alpha form fixes them to true and false
  // and reads only argument 1.
  result.SetReal(AddBackgroundFromFile(FilePath(args[0]), false, Flag(args, 1), Flag(args, 2), StrictFlag(args, 3)));
}

void AddAlpha(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  result.SetReal(AddBackgroundFromFile(FilePath(args[0]), true, true, false, Flag(args, 1)));
}

// The background to replace, or -1 after the message.
int32_t ToReplace(RValue& result, Args args) {
  // The result is 0 before the check, so a missing background leaves 0 behind. Callers overwrite
  // it with the replace outcome only when the returned index is not negative.
  result.SetReal(0);
  const int32_t index = Int(args, 0);
  if (BackgroundExists(index)) return index;
  ShowRuntimeError("Trying to replace non-existing background.");
  return -1;
}

void Replace(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  if (const int32_t index = ToReplace(result, args); index >= 0)
    result.SetReal(Truth(ReplaceBackgroundFromFile(index, FilePath(args[1]), false, Flag(args, 2), Flag(args, 3),
                                                   StrictFlag(args, 4))));
}

void ReplaceAlpha(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  if (const int32_t index = ToReplace(result, args); index >= 0)
    result.SetReal(Truth(ReplaceBackgroundFromFile(index, FilePath(args[1]), true, true, false, Flag(args, 2))));
}

// These are named arrays rather than literals because a string literal cannot be a template
// argument, and the delete, duplicate and assign templates take them as one.
constexpr char kDeleteMissing[] = "Trying to delete non-existing background.";
constexpr char kDuplicateMissing[] = "Trying to duplicate non-existing background.";
constexpr char kAssignFailed[] = "Error assigning a background.";

// There are three outcomes: a missing background and an empty file name each show a message. A
// background without an image is skipped with no message.
void Save(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  const CBackground* background = GetBackground(Int(args, 0));
  if (background == nullptr) {
    ShowRuntimeError("Trying to save non-existing background bitmap.");
  } else if (StringArgument(args[1]).empty()) {
    ShowRuntimeError("Trying to save background bitmap to empty image file name.");
  } else if (const std::optional<CBitmap32> image = background->ImageAsBitmap()) {
    WriteBitmapFile(FilePath(args[1]), *image);  // a write error is no error of the game's
  }
}

// The third number is the argument count, and it is one past the highest argument each function
// reads. For example, background_create_gradient reads arguments 0 to 5, so it registers 6.
constexpr FunctionDefinition kBackgroundFunctions[] = {
    {"background_get_width", BackgroundGetter<&CBackground::Width>, 1},
    {"background_get_height", BackgroundGetter<&CBackground::Height>, 1},
    {"background_get_transparent", BackgroundGetter<&CBackground::Transparent>, 1},
    {"background_get_smooth", BackgroundGetter<&CBackground::Smooth>, 1},
    {"background_get_preload", BackgroundGetter<&CBackground::Preload>, 1},
    {"background_set_alpha_from_background", AlphaFromBackground, 2},
    {"background_create_from_screen", CreateFromScreen, 7},
    {"background_create_from_surface", CreateFromSurface, 8},
    {"background_create_color", CreateColor, 4},
    {"background_create_gradient", CreateGradient, 6},
    {"background_add", Add, 4},
    {"background_add_alpha", AddAlpha, 2},
    {"background_replace", Replace, 5},
    {"background_replace_alpha", ReplaceAlpha, 3},
    {"background_delete", DeleteOrReport<DeleteBackground, kDeleteMissing>, 1},
    {"background_duplicate", DuplicateOrReport<DuplicateBackground, kDuplicateMissing>, 1},
    {"background_assign", AssignOrReport<AssignBackground, kAssignFailed>, 2},
    {"background_save", Save, 2},
};

}  // namespace

void RegisterBackgroundFunctions() {
  // Registers the resource names under the "background" prefix, then the function table.
  RegisterNames<CBackground, Backgrounds>("background");
  RegisterFunctions(kBackgroundFunctions);
}
