// The resource functions of game code as the function table holds them: every name with its argument count,
// and every function called with ids and values game code may pass by mistake (-1, 10^9, NaN, a string) on
// a game with one resource of each kind, which must give a message or a plain result and never fail.
#include <cmath>
#include <filesystem>
#include <limits>

#include "GameWorld.h"
#include "resources/Background_Main.h"
#include "resources/Path_Main.h"
#include "resources/Script_Main.h"
#include "resources/Sprite_Main.h"
#include "resources/TimeLine_Main.h"
#include "sound/Sound_Class.h"

namespace {

using namespace gameworld;

// Pairs a resource function's name with the argument count the function table must report for it.
// The same entry drives both the registration check and the bad-input call.
struct RNamed {
  const char* name;
  // A negative count is not passed on as it stands: the bad-input test turns it into
  // kMaxArguments, so such a function is called with every argument slot filled.
  int argumentCount;  // -1: any number
};

// One entry per resource function, in name order. Both tests walk the whole array, so an entry
// added here is checked for registration and also called with every absurd value.
constexpr RNamed kResourceFunctions[] = {
    {"background_add", 4},
    {"background_add_alpha", 2},
    {"background_assign", 2},
    {"background_create_color", 4},
    {"background_create_from_screen", 7},
    {"background_create_from_surface", 8},
    {"background_create_gradient", 6},
    {"background_delete", 1},
    {"background_duplicate", 1},
    {"background_exists", 1},
    {"background_get_height", 1},
    {"background_get_name", 1},
    {"background_get_preload", 1},
    {"background_get_smooth", 1},
    {"background_get_transparent", 1},
    {"background_get_width", 1},
    {"background_name", 1},
    {"background_replace", 5},
    {"background_replace_alpha", 3},
    {"background_save", 2},
    {"background_set_alpha_from_background", 2},
    {"font_add", 6},
    {"font_add_sprite", 4},
    {"font_delete", 1},
    {"font_exists", 1},
    {"font_get_bold", 1},
    {"font_get_first", 1},
    {"font_get_fontname", 1},
    {"font_get_italic", 1},
    {"font_get_last", 1},
    {"font_get_name", 1},
    {"font_get_size", 1},
    {"font_name", 1},
    {"font_replace", 7},
    {"font_replace_sprite", 5},
    {"object_add", 0},
    {"object_delete", 1},
    {"object_event_add", 4},
    {"object_event_clear", 3},
    {"object_exists", 1},
    {"object_get_depth", 1},
    {"object_get_mask", 1},
    {"object_get_name", 1},
    {"object_get_parent", 1},
    {"object_get_persistent", 1},
    {"object_get_solid", 1},
    {"object_get_sprite", 1},
    {"object_get_visible", 1},
    {"object_is_ancestor", 2},
    {"object_name", 1},
    {"object_set_depth", 2},
    {"object_set_mask", 2},
    {"object_set_parent", 2},
    {"object_set_persistent", 2},
    {"object_set_solid", 2},
    {"object_set_sprite", 2},
    {"object_set_visible", 2},
    {"path_add", 0},
    {"path_add_point", 4},
    {"path_append", 2},
    {"path_assign", 2},
    {"path_change_point", 5},
    {"path_clear_points", 1},
    {"path_delete", 1},
    {"path_delete_point", 2},
    {"path_duplicate", 1},
    {"path_exists", 1},
    {"path_flip", 1},
    {"path_get_closed", 1},
    {"path_get_kind", 1},
    {"path_get_length", 1},
    {"path_get_name", 1},
    {"path_get_number", 1},
    {"path_get_point_speed", 2},
    {"path_get_point_x", 2},
    {"path_get_point_y", 2},
    {"path_get_precision", 1},
    {"path_get_speed", 2},
    {"path_get_x", 2},
    {"path_get_y", 2},
    {"path_insert_point", 5},
    {"path_mirror", 1},
    {"path_name", 1},
    {"path_reverse", 1},
    {"path_rotate", 2},
    {"path_scale", 3},
    {"path_set_closed", 2},
    {"path_set_kind", 2},
    {"path_set_precision", 2},
    {"path_shift", 3},
    {"room_add", 0},
    {"room_assign", 2},
    {"room_duplicate", 1},
    {"room_exists", 1},
    {"room_get_name", 1},
    {"room_instance_add", 4},
    {"room_instance_clear", 1},
    {"room_name", 1},
    {"room_set_background", 12},
    {"room_set_background_color", 3},
    {"room_set_caption", 2},
    {"room_set_code", 2},
    {"room_set_height", 2},
    {"room_set_persistent", 2},
    {"room_set_view", 16},
    {"room_set_view_enabled", 2},
    {"room_set_width", 2},
    {"room_tile_add", 9},
    {"room_tile_add_ext", 12},
    {"room_tile_clear", 1},
    {"script_execute", -1},
    {"script_exists", 1},
    {"script_get_name", 1},
    {"script_get_text", 1},
    {"script_name", 1},
    {"sound_add", 3},
    {"sound_delete", 1},
    {"sound_discard", 1},
    {"sound_exists", 1},
    {"sound_get_kind", 1},
    {"sound_get_name", 1},
    {"sound_get_preload", 1},
    {"sound_name", 1},
    {"sound_replace", 4},
    {"sound_restore", 1},
    {"sprite_add", 8},
    {"sprite_add_alpha", 6},
    {"sprite_add_from_screen", 5},
    {"sprite_add_from_surface", 6},
    {"sprite_assign", 2},
    {"sprite_create_from_screen", 10},
    {"sprite_create_from_surface", 11},
    {"sprite_delete", 1},
    {"sprite_duplicate", 1},
    {"sprite_exists", 1},
    {"sprite_get_bbox_bottom", 1},
    {"sprite_get_bbox_left", 1},
    {"sprite_get_bbox_mode", 1},
    {"sprite_get_bbox_right", 1},
    {"sprite_get_bbox_top", 1},
    {"sprite_get_height", 1},
    {"sprite_get_name", 1},
    {"sprite_get_number", 1},
    {"sprite_get_precise", 1},
    {"sprite_get_preload", 1},
    {"sprite_get_smooth", 1},
    {"sprite_get_transparent", 1},
    {"sprite_get_width", 1},
    {"sprite_get_xoffset", 1},
    {"sprite_get_yoffset", 1},
    {"sprite_merge", 2},
    {"sprite_name", 1},
    {"sprite_replace", 9},
    {"sprite_replace_alpha", 7},
    {"sprite_save", 3},
    {"sprite_set_alpha_from_sprite", 2},
    {"sprite_set_bbox", 5},
    {"sprite_set_bbox_mode", 2},
    {"sprite_set_offset", 3},
    {"sprite_set_precise", 2},
    {"timeline_add", 0},
    {"timeline_delete", 1},
    {"timeline_exists", 1},
    {"timeline_get_name", 1},
    {"timeline_moment_add", 3},
    {"timeline_moment_clear", 2},
    {"timeline_name", 1},
};

// The program is initialized before the lookups so that FindFunction has a filled function table
// to search.
TEST(ResourceFunctionTable, EveryNameIsRegisteredWithItsArgumentCount) {
  InitializeProgram(0);
  for (const RNamed& f : kResourceFunctions) {
    int id = -1;
    // ASSERT rather than EXPECT, because a name that is not found leaves id at -1, and the two
    // checks below would then test nothing.
    ASSERT_TRUE(FindFunction(f.name, id)) << f.name;
    // The id must fall below kScriptIdBase. A name that resolves to an id at or past that base
    // fails here even when its argument count would match.
    EXPECT_LT(id, kScriptIdBase) << f.name;
    EXPECT_EQ(FunctionArgumentCount(id), f.argumentCount) << f.name;
  }
}

// Fixture that builds the smallest game in which every resource function has a live resource at
// index 0 to act on, besides the absurd ids it is given.
class ResourceBadInput : public GameWorld {
 protected:
  // One resource of every kind at index 0, and room 0 played with one instance of object 0, which it gives.
  CInstance* MakeOneOfEach() {
    // The sprite gets a real 4 x 4 frame, so its getters, saving and merging have pixels to work
    // on rather than an empty slot.
    NewSpriteSlot();
    GetSprite(0)->AssignBitmap(CBitmap32::Filled(4, 4, 0xFF), false, true, true, false, false, 0, 0);
    NewBackgroundSlot();
    GetBackground(0)->CreateColor(4, 4, 0xFF, false);
    Sounds().NewSlot();
    NewPathSlot();
    // The path gets one point, so the point getters and path changes have index 0 to reach.
    GetPath(0)->AddPoint(0, 0, 100);
    NewTimeLineSlot();
    AddObject();
    AddRoom();
    Scripts().NewSlot();
    // Places object 0 in room 0 at (0, 0). RoomStart then creates the single instance that acts as
    // self and other for every call.
    Place(0, 0, 0, 0);
    RoomStart(0, false);
    // at(0) throws if the room produced no instance, so the test fails there instead of passing a
    // null self into each builtin.
    return LiveInstances().at(0);
  }
};

TEST_F(ResourceBadInput, EveryFunctionTakesAbsurdArgumentsWithoutHarm) {
  // The working directory is moved into a fresh temporary folder. Functions that write or read
  // files, such as sprite_save given "a string" as a name, then act inside it, and the folder is
  // removed afterwards.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "resource_bad_input";
  std::filesystem::create_directories(folder);
  const std::filesystem::path previous = std::filesystem::current_path();
  // The previous directory is kept so that it can be restored before remove_all deletes the folder
  // that is current.
  std::filesystem::current_path(folder);
  // Each of these values is placed in every argument slot of every call. -1 and 1e9 are ids that
  // do not exist, NaN tests numeric conversion, and the string tests a type mismatch.
  const RValue values[] = {RValue(-1.0), RValue(1e9), RValue(std::numeric_limits<double>::quiet_NaN()),
                           RValue(std::string("a string"))};
  for (const RValue& value : values) {
    // The world is rebuilt for each value. Calls from the previous round, such as deletes,
    // replaces and room changes, would otherwise leave the next round without its resources at
    // index 0.
    ResetWorld();
    CInstance* self = MakeOneOfEach();
    for (const RNamed& f : kResourceFunctions) {
      int id = -1;
      ASSERT_TRUE(FindFunction(f.name, id)) << f.name;
      // The array is always full size and filled with the same value, so a function that reads
      // past its stated count still finds a defined value.
      RValue args[kMaxArguments];
      for (RValue& a : args) a = value;
      RValue result;
      // The builtin is called through its table pointer, with self as both self and other. A count
      // of -1, as script_execute has, becomes kMaxArguments, for example kMaxArguments copies of
      // NaN.
      BuiltinFunctionAt(id)(self, self, f.argumentCount < 0 ? kMaxArguments : f.argumentCount, result, args);
      // Reaching this line without a crash is part of the check. The result only has to be a real
      // or a string, and the messages these calls record are not inspected.
      EXPECT_TRUE(result.IsReal() || result.IsString()) << f.name;
    }
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace
