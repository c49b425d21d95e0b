// The built-in variables: every row read and written, the index rule, rounding and booleans, read-only
// refusals, and the rows with rules of their own, on an instance in a live room.
#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GamePack_Background.h"
#include "InstanceSprites.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Room_Draw.h"
#include "resources/Background_Main.h"
#include "resources/Event_Action.h"
#include "resources/Object_Main.h"
#include "resources/Room_Main.h"
#include "resources/Room_Order.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Room_Live.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Score.h"
#include "script/Code_Function.h"
#include "script/Event_Name.h"
#include "script/LanguageFixture.h"
#include "startup/Runner_Load.h"
#include "startup/Runner_Options.h"
#include "base/Support_File.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"

namespace {

// The instance `self` of the executor fixture, in a current room (room 1 of three) whose fields and views
// the room rows reach; sprite 0 is 32 x 16 with origin (4, 2) and 3 images, background 0 is 20 x 10.
class BuiltinVariables : public LanguageFixture {
 protected:
  void SetUp() override {
    LanguageFixture::SetUp();
    InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages));
    // With an empty game path, program_directory follows the runner's own folder; FolderRows
    // relies on this before it sets a path.
    RunnerOptions().gamePath.clear();
    for (int i = 0; i < 3; ++i) NewRoomSlot();
    RGameFlow& run = GameFlow();
    // roomStates is as long as the room slots, and only index 1 gets a live room, so rooms 0 and 2
    // have none.
    run.roomStates.resize(3);
    run.roomStates[1] = std::make_unique<CLiveRoom>();
    run.currentRoomIndex = 1;
    LoadTestSprites({{32, 16, 4, 2, {0, 0, 31, 15}, 3, false}});
    CStream s;
    gamepack::BackgroundRecord background;
    background.width = 20;
    background.height = 10;
    background.image = CBitmap32(20, 10, std::vector<uint32_t>(200, 0xFF000000));
    gamepack::WriteSlotList<gamepack::BackgroundRecord>(s, {{{"bg", background}}}, gamepack::WriteBackgroundRecord);
    s.SetPosition(0);
    // A fatal failure in SetUp skips the test body, so no test runs without background 0.
    ASSERT_TRUE(ReadBackgroundSection(s));
  }
  // Dereferences the current room, so a test that clears the room states must not call it
  // afterwards.
  CLiveRoom& LiveRoom() { return *CurrentRoom(); }

  static int Id(const std::string& name) {
    const int id = FindBuiltinVariable(name);
    // A name missing from the table is reported here, and the negative id is still passed on.
    EXPECT_GE(id, 0) << name;
    return id;
  }
  RValue Get(const std::string& name, int index = 0) {
    RValue value;
    // A failed read reports the name and returns a default RValue.
    EXPECT_TRUE(GetInstanceVariable(self, Id(name), index, value)) << name;
    return value;
  }
  bool Set(const std::string& name, int index, const RValue& value) {
    // Returns false for a read-only row, which ReadOnlyRowsRefuseAssignment uses to find those
    // rows.
    return SetInstanceVariable(self, Id(name), index, value);
  }

  std::vector<std::string> messages;
};

void ExpectValue(const RValue& actual, const RValue& expected, const std::string& what) {
  // ASSERT ends only this helper, so a kind mismatch skips the value check but not the rest of the
  // test.
  ASSERT_EQ(actual.kind, expected.kind) << what;
  if (expected.IsString()) {
    EXPECT_EQ(actual.string, expected.string) << what;
  } else {
    EXPECT_EQ(actual.real, expected.real) << what;
  }
}

// The 151 names in the order of the table, which is the order of their ids.
const std::vector<std::string> kRowNames = {
    "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed",
    "friction", "gravity", "gravity_direction", "object_index", "id", "alarm", "solid", "visible", "persistent",
    "depth", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "sprite_index", "mask_index", "image_index",
    "image_speed", "image_xscale", "image_yscale", "image_angle", "image_alpha", "image_blend", "image_single",
    "image_number", "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset", "path_index",
    "path_position", "path_positionprevious", "path_speed", "path_scale", "path_orientation", "path_endaction",
    "timeline_index", "timeline_position", "timeline_speed",
    "argument_relative", "argument", "argument0", "argument1", "argument2", "argument3", "argument4", "argument5",
    "argument6", "argument7", "argument8", "argument9", "argument10", "argument11", "argument12", "argument13",
    "argument14", "argument15", "room", "room_first", "room_last", "transition_kind", "transition_steps",
    "score", "lives", "health", "game_id", "working_directory", "temp_directory", "program_directory",
    "instance_count", "instance_id", "room_width", "room_height", "room_caption", "room_speed",
    "room_persistent", "background_color", "background_showcolor", "background_visible",
    "background_foreground", "background_htiled", "background_vtiled", "background_index", "background_x",
    "background_y", "background_xscale", "background_yscale", "background_hspeed", "background_vspeed",
    "background_alpha", "background_blend", "background_width", "background_height", "view_enabled",
    "view_current", "view_visible", "view_xview", "view_yview", "view_wview", "view_hview", "view_xport",
    "view_yport", "view_wport", "view_hport", "view_hborder", "view_vborder", "view_hspeed", "view_vspeed",
    "view_object", "view_angle", "mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key",
    "keyboard_lastkey", "keyboard_lastchar", "keyboard_string", "cursor_sprite", "show_score", "show_lives",
    "show_health", "caption_score", "caption_lives", "caption_health", "fps", "current_time", "current_year",
    "current_month", "current_day", "current_weekday", "current_hour", "current_minute", "current_second",
    "event_type", "event_number", "event_object", "event_action", "secure_mode", "error_occurred",
    "error_last"};

// The rows whose writes SetInstanceVariable refuses; every other row except room and the argument
// rows must appear in the write table below.
const std::set<std::string> kReadOnly = {
    "object_index", "id", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "image_number", "sprite_width",
    "sprite_height", "sprite_xoffset", "sprite_yoffset", "path_index", "argument_relative", "room_first",
    "room_last", "game_id", "working_directory", "temp_directory", "program_directory", "instance_count",
    "instance_id", "room_width", "room_height", "background_width", "background_height", "view_current",
    "mouse_x", "mouse_y", "fps", "current_time", "current_year", "current_month", "current_day",
    "current_weekday", "current_hour", "current_minute", "current_second", "event_type", "event_number",
    "event_object", "event_action", "secure_mode"};

TEST_F(BuiltinVariables, TableHoldsEveryRowInOrder) {
  ASSERT_EQ(BuiltinVariableCount(), 151);
  // Ids run from 0 to 150 in the order of kRowNames.
  for (size_t i = 0; i < kRowNames.size(); ++i) EXPECT_EQ(BuiltinVariableName(static_cast<int>(i)), kRowNames[i]);
}

// One write and one read back of every writable row. Rows that stand alone are then read again after all
// the writes, which catches two rows sharing one piece of state.
struct WriteCase {
  const char* name;
  int index;
  RValue written;
  RValue read;
  // False where a later case changes the row on purpose: setting speed and direction moves hspeed,
  // and the second visible case overwrites the first. The second read skips such rows.
  bool alone = true;
};

TEST_F(BuiltinVariables, EveryWritableRowReadsBackWhatWasWritten) {
  // Sprite 0 with no separate mask gives the image rows a sprite to act on.
  self->SetSprite(0);
  self->SetMask(-1);
  // Where a read differs from the write, it shows that row's rule. direction 450 wraps to 90, and
  // visible and persistent become 0 or 1. Whole-number rows round: alarm 7.5 to 8, score 2.5 to 2,
  // lives 3.5 to 4, room_speed 59.6 to 60. Real rows such as health keep 55.5, and
  // keyboard_lastchar keeps only the first character of "xyz".
  const std::vector<WriteCase> cases = {
      {"x", 0, 12.25, 12.25},
      {"y", 0, -7.5, -7.5},
      {"xprevious", 0, 1.5, 1.5},
      {"yprevious", 0, 2.5, 2.5},
      {"xstart", 0, 3.5, 3.5},
      {"ystart", 0, 4.5, 4.5},
      {"hspeed", 0, 3, 3, false},
      {"vspeed", 0, -4, -4, false},
      {"direction", 0, 450, 90, false},
      {"speed", 0, 2, 2, false},
      {"friction", 0, 0.25, 0.25},
      {"gravity", 0, 0.5, 0.5},
      {"gravity_direction", 0, 180, 180},
      {"alarm", 3, 7.5, 8},
      {"solid", 0, 1, 1},
      {"visible", 0, 0.5, 0, false},
      {"visible", 0, 0.6, 1},
      {"persistent", 0, 2, 1},
      {"depth", 0, -10.5, -10.5},
      {"sprite_index", 0, -0.6, -1, false},
      {"mask_index", 0, -1, -1},
      {"image_index", 0, 1.5, 1.5, false},
      {"image_speed", 0, 0.25, 0.25, false},
      {"image_single", 0, 2, 2, false},
      {"image_xscale", 0, 2, 2},
      {"image_yscale", 0, -1, -1},
      {"image_angle", 0, 45, 45},
      {"image_alpha", 0, 0.5, 0.5},
      {"image_blend", 0, 255.5, 256},
      {"path_position", 0, 0.25, 0.25},
      {"path_positionprevious", 0, 0.75, 0.75},
      {"path_speed", 0, 4, 4},
      {"path_scale", 0, 2, 2},
      {"path_orientation", 0, 90, 90},
      {"path_endaction", 0, 2.5, 2},
      {"timeline_index", 0, 3.5, 4},
      {"timeline_position", 0, 12.5, 12.5},
      {"timeline_speed", 0, -1, -1},
      {"argument", 5, RValue("five"), RValue("five"), false},
      {"argument3", 0, 33, 33},
      {"transition_kind", 0, 4.4, 4},
      {"transition_steps", 0, 60, 60},
      {"score", 0, 2.5, 2},
      {"lives", 0, 3.5, 4},
      {"health", 0, 55.5, 55.5},
      {"room_caption", 0, RValue("Level 1"), RValue("Level 1")},
      {"room_speed", 0, 59.6, 60},
      {"room_persistent", 0, 1, 1},
      {"background_color", 0, 255.4, 255},
      {"background_showcolor", 0, 0, 0},
      {"background_visible", 2, 1, 1},
      {"background_foreground", 2, 1, 1},
      {"background_htiled", 2, 0, 0},
      {"background_vtiled", 3, 0, 0},
      {"background_index", 2, 0, 0},
      {"background_x", 2, 10.5, 10.5},
      {"background_y", 2, 11.5, 11.5},
      {"background_xscale", 2, 2, 2},
      {"background_yscale", 2, 3, 3},
      {"background_hspeed", 2, -1.5, -1.5},
      {"background_vspeed", 2, 1.25, 1.25},
      {"background_alpha", 2, 0.5, 0.5},
      {"background_blend", 2, 0x00FF00, 0x00FF00},
      {"view_enabled", 0, 1, 1},
      {"view_visible", 4, 1, 1},
      {"view_xview", 4, 100.5, 100},
      {"view_yview", 4, 101, 101},
      {"view_wview", 4, 320, 320},
      {"view_hview", 4, 240, 240},
      {"view_xport", 4, 8, 8},
      {"view_yport", 4, 9, 9},
      {"view_wport", 4, 640, 640},
      {"view_hport", 4, 480, 480},
      {"view_hborder", 4, 16, 16},
      {"view_vborder", 4, 17, 17},
      {"view_hspeed", 4, 5, 5},
      {"view_vspeed", 4, 6, 6},
      {"view_object", 4, 2, 2},
      {"view_angle", 4, 12.5, 12.5},
      {"mouse_button", 0, 2, 2},
      {"mouse_lastbutton", 0, 3, 3},
      {"keyboard_key", 0, 65, 65},
      {"keyboard_lastkey", 0, 66, 66},
      {"keyboard_lastchar", 0, RValue("xyz"), RValue("x")},
      {"keyboard_string", 0, RValue("typed"), RValue("typed")},
      {"cursor_sprite", 0, 1, 1},
      {"show_score", 0, 0, 0},
      {"show_lives", 0, 1, 1},
      {"show_health", 0, 1, 1},
      {"caption_score", 0, RValue("Points: "), RValue("Points: ")},
      {"caption_lives", 0, RValue("Ships: "), RValue("Ships: ")},
      {"caption_health", 0, RValue("Shield: "), RValue("Shield: ")},
      {"error_occurred", 0, 1, 1},
      {"error_last", 0, RValue("oops"), RValue("oops")},
  };
  for (const WriteCase& c : cases) {
    const std::string what = std::string(c.name) + "[" + std::to_string(c.index) + "]";
    // Stops the test on a refused write so that its read-back cannot mislead.
    ASSERT_TRUE(Set(c.name, c.index, c.written)) << what;
    ExpectValue(Get(c.name, c.index), c.read, what);
  }
  for (const WriteCase& c : cases) {
    // This second pass comes after every write, so a changed row was overwritten through state it
    // shares with another row.
    if (c.alone) ExpectValue(Get(c.name, c.index), c.read, std::string("again ") + c.name);
  }
  // A row takes the part of the value its own kind needs.
  ASSERT_TRUE(Set("friction", 0, RValue("fast")));
  ASSERT_TRUE(Set("error_last", 0, 5));
  // A string written to a real row reads back as 0, and a real written to a string row reads back
  // as "".
  ExpectValue(Get("friction"), 0, "friction from a string");
  ExpectValue(Get("error_last"), RValue(""), "error_last from a real");
  // Every writable row is in the table above.
  std::set<std::string> covered;
  for (const WriteCase& c : cases) covered.insert(c.name);
  for (const std::string& name : kRowNames) {
    // room is left out because writing it asks for a room change instead of storing the value.
    if (name.starts_with("argument") || kReadOnly.contains(name) || name == "room") continue;
    EXPECT_TRUE(covered.contains(name)) << name;
  }
}

// The state behind the rows: the writes above land in the instance, the room, its layers and views, the
// run state, the input and the error state.
TEST_F(BuiltinVariables, RowsReachTheirState) {
  ASSERT_TRUE(Set("x", 0, 30));
  // Index 11 is the last alarm, and 7 and 6 below are within the 8 background layers and views.
  ASSERT_TRUE(Set("alarm", 11, 9));
  ASSERT_TRUE(Set("room_caption", 0, RValue("Cave")));
  ASSERT_TRUE(Set("background_hspeed", 7, 2));
  ASSERT_TRUE(Set("view_object", 6, 3));
  ASSERT_TRUE(Set("view_angle", 6, 90));
  ASSERT_TRUE(Set("cursor_sprite", 0, 4));
  ASSERT_TRUE(Set("keyboard_string", 0, RValue("abc")));
  ASSERT_TRUE(Set("error_last", 0, RValue("bad")));
  EXPECT_EQ(self->x, 30);
  EXPECT_EQ(self->alarm[11], 9);
  EXPECT_EQ(LiveRoom().caption, "Cave");
  EXPECT_EQ(LiveRoom().backgrounds[7].hspeed, 2);
  EXPECT_EQ(LiveRoom().views[6].followedObject, 3);
  EXPECT_EQ(LiveRoom().views[6].angle, 90);
  EXPECT_EQ(RoomDrawing().cursorSprite, 4);
  EXPECT_EQ(InputState().typed, "abc");
  EXPECT_EQ(CurrentErrorState().last, "bad");
  // Global rows ignore the instance: other.room_caption is the room's caption.
  EXPECT_EQ(Instance(other, "room_caption").string, "Cave");
}

// Moving, speeds and sprites go through the instance's setters, which keep the dependent fields in step.
TEST_F(BuiltinVariables, InstanceRowsKeepDependentFieldsInStep) {
  self->SetSprite(0);
  self->SetMask(-1);
  ASSERT_TRUE(Set("x", 0, 100));
  ASSERT_TRUE(Set("y", 0, 50));
  // The box is the position minus the origin plus the sprite box: 100 - 4 + 0 = 96 and 50 - 2 + 0
  // = 48, with right at 96 + 31 = 127.
  EXPECT_EQ(self->bbox_left, 96);
  EXPECT_EQ(self->bbox_top, 48);
  EXPECT_EQ(Get("bbox_right").real, 127);
  ASSERT_TRUE(Set("hspeed", 0, 3));
  ASSERT_TRUE(Set("vspeed", 0, -4));
  // Speeds of 3 and -4 give a speed of 5.
  EXPECT_DOUBLE_EQ(Get("speed").real, 5);
  ASSERT_TRUE(Set("direction", 0, 180));
  // Direction 180 keeps the speed of 5 but points left, so hspeed is -5.
  EXPECT_DOUBLE_EQ(Get("hspeed").real, -5);
  ASSERT_TRUE(Set("image_xscale", 0, 2));
  // A scale of 2 doubles the 32-pixel box to 64 pixels, which spans 63 from left to right.
  EXPECT_EQ(self->bbox_right - self->bbox_left, 63);
  ASSERT_TRUE(Set("sprite_index", 0, -1));
  // With no sprite there is no box, and the row reads kNoBoundingBox.
  EXPECT_EQ(Get("bbox_left").real, kNoBoundingBox);
}

TEST_F(BuiltinVariables, IndexOutsideTheRangeMeansIndexZero) {
  const struct {
    const char* name;
    int written;  // index written with `value`
    int read;     // index that then holds it
    double value;
  } cases[] = {
      {"alarm", 12, 0, 5},         {"alarm", 32000 * 2 + 1, 0, 6}, {"argument", 20, 0, 7},
      {"argument", -1, 0, 8},      {"background_x", 8, 0, 9},       {"view_xview", 8, 0, 10},
      {"view_visible", 100, 0, 1}, {"alarm", 11, 11, 4},            {"view_yview", 7, 7, 11},
  };
  // Each case zeroes the in-range index, writes at the other index, then finds the value at both.
  // Indexes 12, 64001, 20, -1, 8 and 100 all land on 0, while alarm 11 and view 7 are in range and
  // keep their own slot.
  for (const auto& c : cases) {
    ASSERT_TRUE(Set(c.name, c.read, 0));
    ASSERT_TRUE(Set(c.name, c.written, c.value)) << c.name << "[" << c.written << "]";
    EXPECT_EQ(Get(c.name, c.read).real, c.value) << c.name << "[" << c.written << "]";
    EXPECT_EQ(Get(c.name, c.written).real, c.value) << c.name << "[" << c.written << "] read";
  }
  // Through code as well, and argument[3] is the slot argument3.
  EXPECT_EQ(Real("alarm[12] = 5; return alarm[0];"), 5);
  // view_xview[8] reads slot 0, which holds the 10 left there by the table above.
  EXPECT_EQ(Real("view_xview[3] = 44; return view_xview[8] + view_xview[3];"), 10 + 44);
  EXPECT_EQ(Real("argument[3] = 9; return argument3;"), 9);
  // An unindexed write goes to slot 0, and alarm 1 keeps its -1.
  EXPECT_EQ(Real("alarm = 2; return alarm[0];"), 2);
  EXPECT_EQ(self->alarm[1], -1);
}

// Read-only rows refuse every assignment, through code with the executor's message, and keep their value.
TEST_F(BuiltinVariables, ReadOnlyRowsRefuseAssignment) {
  for (const std::string& name : kRowNames) {
    // Writing 1 to every row sorts them: the refused writes must be exactly those in kReadOnly.
    const bool writable = SetInstanceVariable(self, Id(name), 0, 1.0);
    EXPECT_EQ(writable, !kReadOnly.contains(name)) << name;
  }
  const double id = self->id;
  for (const std::string& name : kReadOnly) {
    // The code must compile, yet fail when run with the executor's message.
    RunOutcome out = Run(name + " = 1;");
    ASSERT_TRUE(out.compiled) << name << ": " << out.error;
    EXPECT_FALSE(out.ok) << name;
    EXPECT_EQ(out.error, "Cannot assign to the variable") << name;
  }
  // The refused writes of 1 leave id and room_width as they were.
  EXPECT_EQ(Get("id").real, id);
  EXPECT_EQ(Get("room_width").real, 640);
}

TEST_F(BuiltinVariables, BooleanRowsRoundThenCompare) {
  const struct {
    double written;
    double read;
  } cases[] = {{0.5, 0}, {0.6, 1}, {1.5, 1}, {0.4, 0}, {-3, 0}, {NAN, 0}};
  // Only 0.6 and 1.5 read as 1; 0.5, 0.4, -3 and NaN all read 0, so 0.5 does not round up here.
  for (const auto& c : cases) {
    self->visible = c.read == 0;  // the opposite, so the write must change it
    ASSERT_TRUE(Set("visible", 0, c.written));
    EXPECT_EQ(Get("visible").real, c.read) << c.written;
  }
  EXPECT_EQ(Real("visible = 0.5; return visible;"), 0);
  EXPECT_EQ(Real("visible = 0.6; return visible;"), 1);
  // error_occurred is the exception: it keeps whether the value is at least 0.5, unrounded.
  ASSERT_TRUE(Set("error_occurred", 0, 0.5));
  EXPECT_EQ(Get("error_occurred").real, 1);
  ASSERT_TRUE(Set("error_occurred", 0, 0.49));
  EXPECT_EQ(Get("error_occurred").real, 0);
}

TEST_F(BuiltinVariables, RoomSpeedRefusesZeroAndBelow) {
  LiveRoom().speed = 30;
  // 0 is refused with both the executor's message and a dialog, and the error state records that
  // an error occurred.
  EXPECT_EQ(RunError("room_speed = 0;"), "Cannot assign to the variable");
  EXPECT_EQ(messages, std::vector<std::string>{"Trying to set the room speed to a value <= 0."});
  EXPECT_TRUE(CurrentErrorState().occurred);
  // The refused write leaves the speed at 30.
  EXPECT_EQ(LiveRoom().speed, 30);
  // 0.5 is refused too, while 0.6 below is accepted as 1, so the test is made on the rounded
  // value.
  EXPECT_EQ(RunError("room_speed = 0.5;"), "Cannot assign to the variable");
  EXPECT_EQ(RunError("room_speed = -2;"), "Cannot assign to the variable");
  // One dialog per refused write, so three in all.
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(Real("room_speed = 0.6; return room_speed;"), 1);
  EXPECT_EQ(LiveRoom().speed, 1);
  // Changing the speed asks for no room change.
  EXPECT_FALSE(RoomChangeRequested());
}

// Without a current room the room rows read 0 or "" and writes change nothing, yet succeed.
TEST_F(BuiltinVariables, RoomRowsWithoutRoom) {
  GameFlow().roomStates.clear();
  // With the states cleared there is no current room, so LiveRoom() must not be used from here on.
  ASSERT_EQ(CurrentRoom(), nullptr);
  // Index 2 picks a layer or view where the row has one; with no room every one of these reads 0.
  for (const char* name : {"room_width", "room_speed", "background_x", "view_xview", "view_enabled",
                           "background_width"})
    EXPECT_EQ(Get(name, 2).real, 0) << name;
  EXPECT_EQ(Get("room_caption").string, "");
  EXPECT_TRUE(Set("room_caption", 0, RValue("x")));
  EXPECT_TRUE(Set("view_xview", 1, 5));
  EXPECT_TRUE(Set("room_speed", 0, 20));
  // The write to view 1 reported success but stored nothing.
  EXPECT_EQ(Get("view_xview", 1).real, 0);
  // None of these reads or writes showed a dialog.
  EXPECT_TRUE(messages.empty());
}

TEST_F(BuiltinVariables, RoomRowsFollowTheRoomOrderAndRequests) {
  CStream order;
  order.WriteInteger(2);
  order.WriteInteger(2);
  order.WriteInteger(0);
  order.SetPosition(0);
  // The integers 2, 2 and 0 go through ReadRoomOrder, and room_first and room_last then read 2 and
  // 0 from that order, not from the slot numbers.
  ASSERT_TRUE(ReadRoomOrder(order, RoomExists));
  EXPECT_EQ(Get("room_first").real, 2);
  EXPECT_EQ(Get("room_last").real, 0);
  // room is still the current room, 1, as set in SetUp.
  EXPECT_EQ(Get("room").real, 1);
  EXPECT_EQ(Real("room = 2.4; return room;"), 1);  // the room changes between steps
  // 2.4 becomes a request for room 2.
  EXPECT_EQ(GameFlow().roomChangeRequest, 2);
  // The request sets no transition kind.
  EXPECT_EQ(Transitions().kind, 0);
}

TEST_F(BuiltinVariables, InstanceListRows) {
  room.At(1)->destroyed = true;  // still counted and listed until removed
  CInstance& third = room.AddInstance(2);
  // The count of 3 is self, other and third.
  EXPECT_EQ(Real("return instance_count;"), 3);
  EXPECT_EQ(Real("return instance_id[0];"), self->id);
  EXPECT_EQ(Real("return instance_id[1];"), other->id);
  EXPECT_EQ(Real("return instance_id[2];"), third.id);
  // An index at or past the count reads -4.
  EXPECT_EQ(Real("return instance_id[instance_count];"), -4);
  EXPECT_EQ(Real("return instance_id[5000];"), -4);
  // A negative index reads slot 0, unlike an index past the end of the list.
  EXPECT_EQ(Get("instance_id", -1).real, self->id);
  SetCurrentInstances(nullptr);
  // With no instance list there is nothing to count, and the id reads -4.
  EXPECT_EQ(Get("instance_count").real, 0);
  EXPECT_EQ(Get("instance_id").real, -4);
}

TEST_F(BuiltinVariables, SpriteRows) {
  self->SetSprite(0);
  self->SetImageXscale(2);
  self->SetImageYscale(-1);
  // Sizes and offsets follow the scales, signs included: 32 * 2 = 64, 16 * -1 = -16, 4 * 2 = 8 and
  // 2 * -1 = -2.
  EXPECT_EQ(Get("sprite_width").real, 64);
  EXPECT_EQ(Get("sprite_height").real, -16);
  EXPECT_EQ(Get("sprite_xoffset").real, 8);
  EXPECT_EQ(Get("sprite_yoffset").real, -2);
  EXPECT_EQ(Get("image_number").real, 3);
  self->SetSprite(7);  // no such sprite
  // A sprite index that names nothing reads 0 in every sprite row.
  for (const char* name : {"sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset", "image_number"})
    EXPECT_EQ(Get(name).real, 0) << name;
}

TEST_F(BuiltinVariables, ImageSingle) {
  self->image_index = 2;
  self->image_speed = 0.5;
  // A nonzero image_speed reads as -1.
  EXPECT_EQ(Get("image_single").real, -1);
  ASSERT_TRUE(Set("image_single", 0, 1));
  EXPECT_EQ(self->image_index, 1);
  // Writing 1 shows image 1 and stops the animation.
  EXPECT_EQ(self->image_speed, 0);
  EXPECT_EQ(Get("image_single").real, 1);
  ASSERT_TRUE(Set("image_single", 0, -1));
  EXPECT_EQ(self->image_index, 1);
  // Writing -1 sets the speed back to 1 and leaves the image where it was.
  EXPECT_EQ(self->image_speed, 1);
  EXPECT_EQ(Get("image_single").real, -1);
}

TEST_F(BuiltinVariables, BackgroundSizeOfALayer) {
  LiveRoom().backgrounds[1].backgroundIndex = 0;
  LiveRoom().backgrounds[2].backgroundIndex = 5;  // no such background
  // Layer 1 shows background 0, so it reads 20 x 10; a missing background and a layer that names
  // none both read 0.
  EXPECT_EQ(Get("background_width", 1).real, 20);
  EXPECT_EQ(Get("background_height", 1).real, 10);
  EXPECT_EQ(Get("background_width", 2).real, 0);
  EXPECT_EQ(Get("background_height", 0).real, 0);  // layer 0 names none
}

// Values outside what the input and path rows accept leave the state alone or are clamped.
TEST_F(BuiltinVariables, RowsThatLimitTheirValues) {
  const struct {
    const char* name;
    RValue before, written, read;
  } cases[] = {
      {"keyboard_key", 65, 256, 65},         {"keyboard_key", 65, -1, 65},
      {"keyboard_key", 65, 0, 0},            {"keyboard_lastkey", 66, 255.4, 255},
      {"mouse_button", 1, 0, 1},             {"mouse_button", 1, 4, 1},
      {"mouse_lastbutton", 2, 3, 3},         {"keyboard_lastchar", RValue("a"), RValue(""), RValue("a")},
      {"keyboard_lastchar", RValue("a"), 7, RValue("a")},
      {"path_position", 0.5, 2, 1},          {"path_position", 0.5, -1, 0},
      {"path_positionprevious", 0.5, NAN, 0}, {"path_positionprevious", 0.5, 0.3, 0.3},
  };
  // Each case sets a known value, writes the odd one and reads back. keyboard_key takes 0 but
  // ignores 256 and -1, and keyboard_lastkey rounds 255.4 to 255. mouse_button ignores 0 and 4,
  // and keyboard_lastchar ignores "" and a real. path_position clamps 2 to 1 and -1 to 0, and a
  // NaN previous position reads 0.
  for (const auto& c : cases) {
    ASSERT_TRUE(Set(c.name, 0, c.before));
    ASSERT_TRUE(Set(c.name, 0, c.written));
    ExpectValue(Get(c.name), c.read, c.name);
  }
  InputState().lastChar = 0;
  // A last character of 0 reads as a one-character string holding NUL, not as "".
  EXPECT_EQ(Get("keyboard_lastchar").string, std::string(1, '\0'));
}

// The rows that read state owned elsewhere show it as it is now.
TEST_F(BuiltinVariables, StateRowsReadTheirOwners) {
  GameFlow().fps = 57;
  RoomDrawing().viewCurrent = 3;
  LoadedGame().secureMode = true;
  LoadedGame().gameId = 424242;
  REventContext& event = CurrentEventContext();
  // Replaces the whole event context: the named fields are set and the rest take their defaults.
  event = {.object = 4, .type = 2, .number = 7, .action = 3, .argumentRelative = true};
  LiveRoom().width = 800;
  LiveRoom().height = 600;
  const struct {
    const char* name;
    double read;
  } cases[] = {{"fps", 57},          {"view_current", 3}, {"secure_mode", 1},       {"game_id", 424242},
               {"event_object", 4},   {"event_type", 2},   {"event_number", 7},      {"event_action", 3},
               {"argument_relative", 1}, {"room_width", 800}, {"room_height", 600}};
  for (const auto& c : cases) EXPECT_EQ(Get(c.name).real, c.read) << c.name;
}

TEST_F(BuiltinVariables, FolderRows) {
  // Folders come back in the form ToGamePath gives them.
  EXPECT_EQ(Get("working_directory").string, ToGamePath(std::filesystem::current_path().string()));
  EXPECT_EQ(Get("temp_directory").string, ToGamePath(TempDir()));
  // /proc/self/exe names the running test binary, so this line needs Linux.
  const std::string runnerFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(Get("program_directory").string, ToGamePath(runnerFolder));
  // ToGamePath leaves no forward slash in the result.
  EXPECT_EQ(Get("program_directory").string.find('/'), std::string::npos);
  RunnerOptions().gamePath = "/games/space/shooter.exe";
  // With a game path set, program_directory is the folder of that file, in the same form.
  EXPECT_EQ(Get("program_directory").string, "\\games\\space");
}

TEST_F(BuiltinVariables, ClockRows) {
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  // Boot time in whole milliseconds; current_time must lie within one second of it.
  const double ms = static_cast<double>(boot.tv_sec) * 1000 + static_cast<double>(boot.tv_nsec / 1000000);
  EXPECT_NEAR(Get("current_time").real, ms, 1000);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(Get("current_year").real, local.tm_year + 1900);
  EXPECT_EQ(Get("current_month").real, local.tm_mon + 1);
  EXPECT_EQ(Get("current_day").real, local.tm_mday);
  // tm_wday counts Sunday as 0, so the row reads one higher.
  EXPECT_EQ(Get("current_weekday").real, local.tm_wday + 1);
  EXPECT_EQ(Get("current_hour").real, local.tm_hour);
  const double minutes = Get("current_minute").real * 60 + Get("current_second").real;
  // Minute and second are compared as one count of seconds with a tolerance of 2, so a tick
  // between the reads does not fail the test.
  EXPECT_NEAR(minutes, local.tm_min * 60 + local.tm_sec, 2);
}

// show_score left alone shows the score only once it is above 0; assigning it marks the score as asked for.
TEST_F(BuiltinVariables, ShowScoreMarksTheScoreAsAskedFor) {
  EXPECT_FALSE(Scoreboard().scoreAskedFor);
  ASSERT_TRUE(Set("show_lives", 0, 1));
  // show_lives leaves the score's flag alone.
  EXPECT_FALSE(Scoreboard().scoreAskedFor);
  ASSERT_TRUE(Set("show_score", 0, 1));
  EXPECT_TRUE(Scoreboard().scoreAskedFor);
  EXPECT_TRUE(Scoreboard().showScore);
}

// Both instances of the room count the no more lives and no more health events they receive.
TEST_F(BuiltinVariables, LivesAndHealthRunningOutTellEveryInstance) {
  for (int32_t object = 0; object < 2; ++object) {
    // Objects 0 and 1 must be the first two slots.
    ASSERT_EQ(NewObjectSlot(), object);
    // Other events 6 and 9 each add 1 to their own global counter.
    for (const auto& [subtype, counter] : {std::pair{6, "global.lives_out"}, std::pair{9, "global.health_out"}}) {
      CEvent* event = GetObject(object)->EventAt(kEventOther, subtype);
      event->AddCodeAction(std::string(counter) + " += 1;");
      ASSERT_TRUE(CompileAction(*event->ActionAt(0)));
    }
  }
  // The event lists are built only after the actions have been added and compiled.
  BuildEventLists();
  // Both counters start at 0 for the table of steps.
  Real("global.lives_out = 0; global.health_out = 0;");
  const struct {
    const char* code;
    double livesOut, healthOut;  // events received so far, over both instances
  } steps[] = {
      {"lives = 3;", 0, 0},      {"lives = 0;", 2, 0},       {"lives = -1;", 2, 0},
      {"lives = 0.6;", 2, 0},    {"lives = 0.4;", 4, 0},     {"health = 0.5;", 4, 0},
      {"health = 0;", 4, 2},     {"health = -3;", 4, 2},     {"health = 1; health -= 1;", 4, 4},
  };
  // Traced through the table: lives going from 3 to 0 reaches both instances (2), 0 to -1 fires
  // nothing, 0.6 reads 1 and fires nothing, and 0.4 reads 0 and fires (4). Health at 0.5 stays
  // above 0, 0 fires (2), -3 after 0 fires nothing, and 1 followed by -= 1 fires again (4).
  for (const auto& step : steps) {
    Real(step.code);
    EXPECT_EQ(Real("return global.lives_out;"), step.livesOut) << step.code;
    EXPECT_EQ(Real("return global.health_out;"), step.healthOut) << step.code;
  }
}

TEST_F(BuiltinVariables, ErrorRows) {
  EXPECT_EQ(Real("return error_occurred;"), 0);
  // ShowError sets error_occurred and records the message that error_last reads.
  ShowError("Something failed.", false);
  EXPECT_EQ(Real("return error_occurred;"), 1);
  EXPECT_EQ(Run("return error_last;").result.string, "Something failed.");
  // Writing both rows clears the error state itself, not only what the rows show.
  EXPECT_EQ(Real("error_occurred = 0; error_last = ''; return error_occurred;"), 0);
  EXPECT_FALSE(CurrentErrorState().occurred);
  EXPECT_EQ(CurrentErrorState().last, "");
}

}  // namespace
