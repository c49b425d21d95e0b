// The built-in variables' names and ids: compiled code and saved games refer to built-in variables by id, so
// the table must give every name the id it always had, whichever unit defines the name's row.
#include <gtest/gtest.h>

#include <string>

#include "LanguageFixture.h"
#include "script/Variable_Main.h"

namespace {

using BuiltinVariableIds = LanguageFixture;

// Every built-in variable in id order, as saved games of earlier versions of the runner number them.
constexpr const char* kIdsInOrder[] = {
    "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed",
    "friction", "gravity", "gravity_direction", "object_index", "id", "alarm", "solid", "visible",
    "persistent", "depth", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "sprite_index", "mask_index",
    "image_index", "image_speed", "image_xscale", "image_yscale", "image_angle", "image_alpha", "image_blend",
    "image_single", "image_number", "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset",
    "path_index", "path_position", "path_positionprevious", "path_speed", "path_scale", "path_orientation",
    "path_endaction", "timeline_index", "timeline_position", "timeline_speed", "argument_relative", "argument",
    "argument0", "argument1", "argument2", "argument3", "argument4", "argument5", "argument6", "argument7",
    "argument8", "argument9", "argument10", "argument11", "argument12", "argument13", "argument14",
    "argument15", "room", "room_first", "room_last", "transition_kind", "transition_steps", "score", "lives",
    "health", "game_id", "working_directory", "temp_directory", "program_directory", "instance_count",
    "instance_id", "room_width", "room_height", "room_caption", "room_speed", "room_persistent",
    "background_color", "background_showcolor", "background_visible", "background_foreground",
    "background_htiled", "background_vtiled", "background_index", "background_x", "background_y",
    "background_xscale", "background_yscale", "background_hspeed", "background_vspeed", "background_alpha",
    "background_blend", "background_width", "background_height", "view_enabled", "view_current",
    "view_visible", "view_xview", "view_yview", "view_wview", "view_hview", "view_xport", "view_yport",
    "view_wport", "view_hport", "view_hborder", "view_vborder", "view_hspeed", "view_vspeed", "view_object",
    "view_angle", "mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key", "keyboard_lastkey",
    "keyboard_lastchar", "keyboard_string", "cursor_sprite", "show_score", "show_lives", "show_health",
    "caption_score", "caption_lives", "caption_health", "fps", "current_time", "current_year", "current_month",
    "current_day", "current_weekday", "current_hour", "current_minute", "current_second", "event_type",
    "event_number", "event_object", "event_action", "secure_mode", "error_occurred", "error_last",
};

TEST_F(BuiltinVariableIds, StayWhereSavedGamesExpectThem) {
  constexpr int kCount = static_cast<int>(std::size(kIdsInOrder));
  ASSERT_GE(BuiltinVariableCount(), kCount);
  for (int id = 0; id < kCount; ++id) {
    EXPECT_EQ(BuiltinVariableName(id), kIdsInOrder[id]) << "id " << id;
    EXPECT_EQ(FindBuiltinVariable(kIdsInOrder[id]), id) << kIdsInOrder[id];
  }
}

// Every name has a row defined by its owner: reading it for an instance succeeds (a name without a row fails).
TEST_F(BuiltinVariableIds, EveryNameHasItsRow) {
  for (int id = 0; id < static_cast<int>(std::size(kIdsInOrder)); ++id) {
    RValue value;
    EXPECT_TRUE(GetInstanceVariable(self, id, 0, value)) << kIdsInOrder[id];
  }
}

}  // namespace
