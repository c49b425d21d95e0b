#include "script/Variable_BuiltIn.h"

#include <time.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "platform/Platform.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Event_Name.h"
#include "script/Variable_Main.h"
#include "script/Variable_Rows.h"
#include "base/Support_File.h"

namespace {

using namespace builtin_rows;

// The names of the built-in variables by id. Compiled code and saved games refer to built-in variables by
// id, which is the position here: a name is never moved or removed, and a new one goes at the end.
constexpr const char* kBuiltinVariableNames[] = {
    // The running instance's fields.
    "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed",
    "friction", "gravity", "gravity_direction", "object_index", "id", "alarm", "solid", "visible",
    "persistent", "depth", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "sprite_index", "mask_index",
    "image_index", "image_speed", "image_xscale", "image_yscale", "image_angle", "image_alpha", "image_blend",
    "image_single", "image_number", "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset",
    "path_index", "path_position", "path_positionprevious", "path_speed", "path_scale", "path_orientation",
    "path_endaction", "timeline_index", "timeline_position", "timeline_speed",
    // The script arguments.
    "argument_relative", "argument", "argument0", "argument1", "argument2", "argument3", "argument4",
    "argument5", "argument6", "argument7", "argument8", "argument9", "argument10", "argument11", "argument12",
    "argument13", "argument14", "argument15",
    // The global rows: the room, the game values, the input, the clock, the event being performed and the
    // error state.
    "room", "room_first", "room_last", "transition_kind", "transition_steps", "score", "lives", "health",
    "game_id", "working_directory", "temp_directory", "program_directory", "instance_count", "instance_id",
    "room_width", "room_height", "room_caption", "room_speed", "room_persistent", "background_color",
    "background_showcolor", "background_visible", "background_foreground", "background_htiled",
    "background_vtiled", "background_index", "background_x", "background_y", "background_xscale",
    "background_yscale", "background_hspeed", "background_vspeed", "background_alpha", "background_blend",
    "background_width", "background_height", "view_enabled", "view_current", "view_visible", "view_xview",
    "view_yview", "view_wview", "view_hview", "view_xport", "view_yport", "view_wport", "view_hport",
    "view_hborder", "view_vborder", "view_hspeed", "view_vspeed", "view_object", "view_angle", "mouse_x",
    "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key", "keyboard_lastkey", "keyboard_lastchar",
    "keyboard_string", "cursor_sprite", "show_score", "show_lives", "show_health", "caption_score",
    "caption_lives", "caption_health", "fps", "current_time", "current_year", "current_month", "current_day",
    "current_weekday", "current_hour", "current_minute", "current_second", "event_type", "event_number",
    "event_object", "event_action", "secure_mode", "error_occurred", "error_last",
};

RValue& ArgumentSlot(int index) { return ScriptArguments()[InRange(index, kMaxArguments)]; }

bool GetArgument(CVariableOwner*, int index, RValue& result) {
  result = ArgumentSlot(index);
  return true;
}

bool SetArgument(CVariableOwner*, int index, const RValue& value) {
  ArgumentSlot(index) = value;
  return true;
}

// argumentN: one getter and setter per slot, the slot fixed at compile time.
template <int N>
bool GetArgumentN(CVariableOwner*, int, RValue& result) {
  result = ScriptArguments()[N];
  return true;
}

template <int N>
bool SetArgumentN(CVariableOwner*, int, const RValue& value) {
  ScriptArguments()[N] = value;
  return true;
}

template <int... N>
constexpr std::array<RBuiltinVariableRow, sizeof...(N)> ArgumentSlotRows(std::integer_sequence<int, N...>) {
  return {RBuiltinVariableRow{kBuiltinVariableNames[49 + 2 + N], GetArgumentN<N>, SetArgumentN<N>}...};
}

REventContext* Event(CVariableOwner*, int) { return &CurrentEventContext(); }
ErrorState* Errors(CVariableOwner*, int) { return &CurrentErrorState(); }

bool SetErrorOccurred(CVariableOwner*, int, const RValue& value) {
  CurrentErrorState().occurred = ValueIsTrue(value);
  return true;
}

bool GetWorkingDirectory(CVariableOwner*, int, RValue& result) {
  std::error_code error;
  Put(result, ToGamePath(std::filesystem::current_path(error).string()));
  return true;
}

bool GetTempDirectory(CVariableOwner*, int, RValue& result) {
  Put(result, ToGamePath(TempDir()));
  return true;
}

// Milliseconds since the system started, on the clock that paces the game (virtual in a headless run).
bool GetCurrentTime(CVariableOwner*, int, RValue& result) {
  result.SetReal(static_cast<double>(Platform().Clock().TickMilliseconds()));
  return true;
}

// A part of the local date and time, counted as games count it (the year in full, months from 1, weekdays
// from 1 for Sunday).
template <int std::tm::*Field, int Offset>
bool GetLocalTime(CVariableOwner*, int, RValue& result) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  result.SetReal(local.*Field + Offset);
  return true;
}

// The variables of the language itself: the script arguments, the event being performed, the error state,
// the folders and the clock.
constexpr RBuiltinVariableRow kLanguageRows[] = {
    ReadOnly<Event, &REventContext::argumentRelative>("argument_relative"),
    {"argument", GetArgument, SetArgument},
    {"working_directory", GetWorkingDirectory, nullptr},
    {"temp_directory", GetTempDirectory, nullptr},
    {"current_time", GetCurrentTime, nullptr},
    {"current_year", GetLocalTime<&std::tm::tm_year, 1900>, nullptr},
    {"current_month", GetLocalTime<&std::tm::tm_mon, 1>, nullptr},
    {"current_day", GetLocalTime<&std::tm::tm_mday, 0>, nullptr},
    {"current_weekday", GetLocalTime<&std::tm::tm_wday, 1>, nullptr},
    {"current_hour", GetLocalTime<&std::tm::tm_hour, 0>, nullptr},
    {"current_minute", GetLocalTime<&std::tm::tm_min, 0>, nullptr},
    {"current_second", GetLocalTime<&std::tm::tm_sec, 0>, nullptr},
    ReadOnly<Event, &REventContext::type>("event_type"),
    ReadOnly<Event, &REventContext::number>("event_number"),
    ReadOnly<Event, &REventContext::object>("event_object"),
    ReadOnly<Event, &REventContext::action>("event_action"),
    {"error_occurred", GetField<Errors, &ErrorState::occurred>, SetErrorOccurred},
    Plain<Errors, &ErrorState::last>("error_last"),
};

}  // namespace

std::span<const char* const> BuiltinVariableNames() { return kBuiltinVariableNames; }

void RegisterBuiltinVariables() {
  DefineBuiltinVariables(kLanguageRows);
  DefineBuiltinVariables(ArgumentSlotRows(std::make_integer_sequence<int, kMaxArguments>()));
}
