#include "script/Variable_BuiltIn.h"

#include <time.h>

#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "graphics/Graphics_Transition.h"
#include "graphics/Graphics_Window.h"
#include "graphics/Room_Draw.h"
#include "platform/Platform.h"
#include "resources/Background_Main.h"
#include "resources/Object_Class.h"
#include "runtime/Room_Live.h"
#include "resources/Room_Order.h"
#include "resources/Sprite_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Score.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Code_Main.h"
#include "script/Event_Name.h"
#include "script/Variable_Main.h"
#include "base/Option_Main.h"
#include "base/Support_File.h"

namespace {

// A row takes the part of a value that its own kind needs, whatever the value's kind: a string counts as
// the real 0 and a real as the empty string.
double RealPart(const RValue& value) { return value.IsReal() ? value.real : 0.0; }
std::string StringPart(const RValue& value) { return value.IsString() ? value.string : std::string(); }

// A boolean row is true when the rounded value is above 0.5, so 0.5 itself (rounding to 0) is false.
bool BooleanPart(const RValue& value) { return RoundToInt64(RealPart(value)) > 0; }

// State to value: reals and integers as reals, booleans as 1 or 0, strings as strings.
void Put(RValue& result, double field) { result.SetReal(field); }
void Put(RValue& result, int32_t field) { result.SetReal(field); }
void Put(RValue& result, bool field) { result.SetReal(field ? 1.0 : 0.0); }
void Put(RValue& result, const std::string& field) {
  result.kind = ValueKind::String;
  result.string = field;
}

// Value to state: integers are rounded.
void Store(double& field, const RValue& value) { field = RealPart(value); }
void Store(int32_t& field, const RValue& value) { field = RoundToInt32(RealPart(value)); }
void Store(bool& field, const RValue& value) { field = BooleanPart(value); }
void Store(std::string& field, const RValue& value) { field = StringPart(value); }

// An indexed row with `count` entries reads and writes entry 0 for any index outside them; a row without an
// index has one entry.
int InRange(int index, int count) { return index >= 0 && index < count ? index : 0; }

// Where a row's state lives, given the running instance and the row's index already brought into range;
// nullptr when the state does not exist (no instance, no current room).
CInstance* Self(CInstance* instance, int) { return instance; }
CLiveRoom* Room(CInstance*, int) { return CurrentRoom(); }
CBack* Layer(CInstance*, int index) {
  CLiveRoom* room = CurrentRoom();
  return room != nullptr ? &room->backgrounds[index] : nullptr;
}
CView* View(CInstance*, int index) {
  CLiveRoom* room = CurrentRoom();
  return room != nullptr ? &room->views[index] : nullptr;
}
RGameFlow* Flow(CInstance*, int) { return &GameFlow(); }
RScoreboard* Score(CInstance*, int) { return &Scoreboard(); }
RTransitions* Transition(CInstance*, int) { return &Transitions(); }
RRoomDrawing* Drawing(CInstance*, int) { return &RoomDrawing(); }
RInputState* Input(CInstance*, int) { return &InputState(); }
REventContext* Event(CInstance*, int) { return &CurrentEventContext(); }
ErrorState* Errors(CInstance*, int) { return &CurrentErrorState(); }
RLoadedGame* Game(CInstance*, int) { return &LoadedGame(); }

// A row that is one field of a record: missing state reads as the field type's zero and ignores writes.
template <auto Record, auto Field, int Count = 1>
bool GetField(CInstance* instance, int index, RValue& result) {
  auto* record = Record(instance, InRange(index, Count));
  using Type = std::remove_cvref_t<decltype(record->*Field)>;
  Put(result, record != nullptr ? record->*Field : Type{});
  return true;
}

template <auto Record, auto Field, int Count = 1>
bool SetField(CInstance* instance, int index, const RValue& value) {
  if (auto* record = Record(instance, InRange(index, Count))) Store(record->*Field, value);
  return true;
}

// Instance fields that others depend on are written through the instance's setters, which keep them in step.
template <void (CInstance::*Setter)(double)>
bool SetVia(CInstance* instance, int, const RValue& value) {
  if (instance != nullptr) (instance->*Setter)(RealPart(value));
  return true;
}

template <void (CInstance::*Setter)(int32_t)>
bool SetViaRounded(CInstance* instance, int, const RValue& value) {
  if (instance != nullptr) (instance->*Setter)(RoundToInt32(RealPart(value)));
  return true;
}

bool SetX(CInstance* instance, int, const RValue& value) {
  if (instance != nullptr) instance->SetPosition(RealPart(value), instance->y);
  return true;
}

bool SetY(CInstance* instance, int, const RValue& value) {
  if (instance != nullptr) instance->SetPosition(instance->x, RealPart(value));
  return true;
}

bool GetAlarm(CInstance* instance, int index, RValue& result) {
  Put(result, instance != nullptr ? instance->alarm[InRange(index, kAlarmCount)] : 0);
  return true;
}

bool SetAlarm(CInstance* instance, int index, const RValue& value) {
  if (instance != nullptr) Store(instance->alarm[InRange(index, kAlarmCount)], value);
  return true;
}

// image_single: -1 while the instance animates, else the image it stays on.
bool GetImageSingle(CInstance* instance, int, RValue& result) {
  if (instance == nullptr) {
    result.SetReal(0);
  } else {
    result.SetReal(instance->image_speed != 0 ? -1.0 : instance->image_index);
  }
  return true;
}

// A value of 0 or more stops the animation on that image; a negative value starts it again.
bool SetImageSingle(CInstance* instance, int, const RValue& value) {
  if (instance == nullptr) return true;
  const double image = RealPart(value);
  if (image >= 0) {
    instance->image_index = image;
    instance->image_speed = 0;
  } else {
    instance->image_speed = 1;
  }
  return true;
}

bool GetImageNumber(CInstance* instance, int, RValue& result) {
  result.SetReal(instance != nullptr ? instance->ImageCount() : 0);
  return true;
}

// A size or origin of the instance's sprite times one of its scales; 0 without sprite.
template <int32_t (CSprite::*Size)() const, double CInstance::*Scale>
bool GetSpriteSize(CInstance* instance, int, RValue& result) {
  const CSprite* sprite = instance != nullptr ? GetSprite(instance->sprite_index) : nullptr;
  result.SetReal(sprite != nullptr ? (sprite->*Size)() * (instance->*Scale) : 0.0);
  return true;
}

// Path positions are fractions of the path: kept in [0, 1], and a value that is not a number counts as 0.
template <double CInstance::*Field>
bool SetPathPosition(CInstance* instance, int, const RValue& value) {
  if (instance == nullptr) return true;
  const double position = RealPart(value);
  instance->*Field = std::isnan(position) ? 0.0 : std::fmin(std::fmax(position, 0.0), 1.0);
  return true;
}

RValue& ArgumentSlot(int index) { return ScriptArguments()[InRange(index, kMaxArguments)]; }

bool GetArgument(CInstance*, int index, RValue& result) {
  result = ArgumentSlot(index);
  return true;
}

bool SetArgument(CInstance*, int index, const RValue& value) {
  ArgumentSlot(index) = value;
  return true;
}

// argumentN: one getter and setter per slot, the slot fixed at compile time.
template <int N>
bool GetArgumentN(CInstance*, int, RValue& result) {
  result = ScriptArguments()[N];
  return true;
}

template <int N>
bool SetArgumentN(CInstance*, int, const RValue& value) {
  ScriptArguments()[N] = value;
  return true;
}

template <int... N>
void RegisterArgumentSlots(std::integer_sequence<int, N...>) {
  (RegisterBuiltinVariable("argument" + std::to_string(N), GetArgumentN<N>, SetArgumentN<N>, true), ...);
}

// Going to another room goes through the room change request, acted on between steps.
bool SetRoom(CInstance*, int, const RValue& value) {
  RequestRoom(RoundToInt32(RealPart(value)));
  return true;
}

// The first or last room of the room order; -1 while there is no order.
template <bool Last>
bool GetOrderEnd(CInstance*, int, RValue& result) {
  const std::vector<int32_t>& order = RoomOrder();
  result.SetReal(order.empty() ? -1 : (Last ? order.back() : order.front()));
  return true;
}

// An assignment that takes the value from above 0 to 0 or below tells every instance once; further
// assignments at or below 0 do not.
template <auto Field, int32_t Event>
bool SetCountdown(CInstance*, int, const RValue& value) {
  auto& field = Scoreboard().*Field;
  const bool wasAlive = field > 0;
  Store(field, value);
  if (wasAlive && field <= 0) PerformEventForAll(kEventOther, Event);
  return true;
}

// Once the game has set show_score, the caption shows the score even while it is 0.
bool SetShowScore(CInstance*, int, const RValue& value) {
  RScoreboard& board = Scoreboard();
  Store(board.showScore, value);
  board.scoreAskedFor = true;
  return true;
}

// A speed of 0 or less is refused with an error of its own; the refusal then also fails the assignment.
bool SetRoomSpeed(CInstance*, int, const RValue& value) {
  const int32_t speed = RoundToInt32(RealPart(value));
  if (speed <= 0) {
    ShowError("Trying to set the room speed to a value <= 0.", false);
    return false;
  }
  if (CLiveRoom* room = CurrentRoom()) room->speed = speed;
  return true;
}

// The size of a layer's background; 0 when the layer names none.
template <int32_t (CBackground::*Size)() const>
bool GetLayerSize(CInstance*, int index, RValue& result) {
  const CBack* layer = Layer(nullptr, InRange(index, kRoomLayerCount));
  const CBackground* background = layer != nullptr ? GetBackground(layer->backgroundIndex) : nullptr;
  result.SetReal(background != nullptr ? (background->*Size)() : 0);
  return true;
}

bool GetInstanceCount(CInstance*, int, RValue& result) {
  const CRoomInstances* instances = CurrentInstances();
  result.SetReal(instances != nullptr ? instances->Count() : 0);
  return true;
}

// The id at a position of the room's instance list, destroyed instances included; noone past the end.
bool GetInstanceId(CInstance*, int index, RValue& result) {
  const CRoomInstances* instances = CurrentInstances();
  const int position = index >= 0 ? index : 0;
  const bool listed = instances != nullptr && position < instances->Count();
  result.SetReal(listed ? instances->At(position)->id : Owner::Noone);
  return true;
}

// Key codes run from 0 to 255 and buttons from 1 to 3; other values leave the state as it is.
template <int32_t RInputState::*Field, int32_t Low, int32_t High>
bool SetInputCode(CInstance*, int, const RValue& value) {
  const int64_t code = RoundToInt64(RealPart(value));
  if (code >= Low && code <= High) InputState().*Field = static_cast<int32_t>(code);
  return true;
}

// The mouse in room coordinates as it is now, through the window and the views.
template <double RPoint::*Axis>
bool GetMouse(CInstance*, int, RValue& result) {
  Put(result, MouseRoomPosition().*Axis);
  return true;
}

bool GetLastChar(CInstance*, int, RValue& result) {
  Put(result, std::string(1, InputState().lastChar));
  return true;
}

// Takes the first character of the string; an empty string changes nothing.
bool SetLastChar(CInstance*, int, const RValue& value) {
  const std::string text = StringPart(value);
  if (!text.empty()) InputState().lastChar = text.front();
  return true;
}

bool SetErrorOccurred(CInstance*, int, const RValue& value) {
  CurrentErrorState().occurred = ValueIsTrue(value);
  return true;
}

bool GetWorkingDirectory(CInstance*, int, RValue& result) {
  std::error_code error;
  Put(result, ToGamePath(std::filesystem::current_path(error).string()));
  return true;
}

bool GetTempDirectory(CInstance*, int, RValue& result) {
  Put(result, ToGamePath(TempDir()));
  return true;
}

// The folder of the game file, or of the runner itself when it carries the game; no trailing separator.
bool GetProgramDirectory(CInstance*, int, RValue& result) {
  const std::string& game = RunnerOptions().gamePath;
  std::error_code error;
  const std::filesystem::path file = game.empty() ? std::filesystem::read_symlink("/proc/self/exe", error)
                                                  : std::filesystem::path(game);
  std::string folder = file.parent_path().string();
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  Put(result, ToGamePath(folder));
  return true;
}

// Milliseconds since the system started, on the clock that paces the game (virtual in a headless run).
bool GetCurrentTime(CInstance*, int, RValue& result) {
  result.SetReal(static_cast<double>(Platform().Clock().TickMilliseconds()));
  return true;
}

// A part of the local date and time, counted as games count it (the year in full, months from 1, weekdays
// from 1 for Sunday).
template <int std::tm::*Field, int Offset>
bool GetLocalTime(CInstance*, int, RValue& result) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  result.SetReal(local.*Field + Offset);
  return true;
}

struct Row {
  const char* name;
  BuiltinGetter getter;
  BuiltinSetter setter;  // nullptr for a read-only row
};

template <auto Record, auto Field, int Count = 1>
constexpr Row Plain(const char* name) {
  return {name, GetField<Record, Field, Count>, SetField<Record, Field, Count>};
}

template <auto Record, auto Field, int Count = 1>
constexpr Row ReadOnly(const char* name) {
  return {name, GetField<Record, Field, Count>, nullptr};
}

template <auto Field>
constexpr Row Layered(const char* name) {
  return Plain<Layer, Field, kRoomLayerCount>(name);
}

template <auto Field>
constexpr Row Viewed(const char* name) {
  return Plain<View, Field, kRoomViewCount>(name);
}

using I = CInstance;

constexpr Row kInstanceRows[] = {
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

// The global rows after argument_relative and the argument rows.
constexpr Row kGlobalRows[] = {
    {"room", GetField<Flow, &RGameFlow::currentRoomIndex>, SetRoom},
    {"room_first", GetOrderEnd<false>, nullptr},
    {"room_last", GetOrderEnd<true>, nullptr},
    Plain<Transition, &RTransitions::kind>("transition_kind"),
    Plain<Transition, &RTransitions::steps>("transition_steps"),
    Plain<Score, &RScoreboard::score>("score"),
    {"lives", GetField<Score, &RScoreboard::lives>, SetCountdown<&RScoreboard::lives, kOtherNoMoreLives>},
    {"health", GetField<Score, &RScoreboard::health>, SetCountdown<&RScoreboard::health, kOtherNoMoreHealth>},
    ReadOnly<Game, &RLoadedGame::gameId>("game_id"),
    {"working_directory", GetWorkingDirectory, nullptr},
    {"temp_directory", GetTempDirectory, nullptr},
    {"program_directory", GetProgramDirectory, nullptr},
    {"instance_count", GetInstanceCount, nullptr},
    {"instance_id", GetInstanceId, nullptr},
    ReadOnly<Room, &CLiveRoom::width>("room_width"),
    ReadOnly<Room, &CLiveRoom::height>("room_height"),
    Plain<Room, &CLiveRoom::caption>("room_caption"),
    {"room_speed", GetField<Room, &CLiveRoom::speed>, SetRoomSpeed},
    Plain<Room, &CLiveRoom::persistent>("room_persistent"),
    Plain<Room, &CLiveRoom::backgroundColor>("background_color"),
    Plain<Room, &CLiveRoom::showBackgroundColor>("background_showcolor"),
    Layered<&CBack::visible>("background_visible"),
    Layered<&CBack::foreground>("background_foreground"),
    Layered<&CBack::tileHorizontally>("background_htiled"),
    Layered<&CBack::tileVertically>("background_vtiled"),
    Layered<&CBack::backgroundIndex>("background_index"),
    Layered<&CBack::x>("background_x"),
    Layered<&CBack::y>("background_y"),
    Layered<&CBack::xscale>("background_xscale"),
    Layered<&CBack::yscale>("background_yscale"),
    Layered<&CBack::hspeed>("background_hspeed"),
    Layered<&CBack::vspeed>("background_vspeed"),
    Layered<&CBack::alpha>("background_alpha"),
    Layered<&CBack::blend>("background_blend"),
    {"background_width", GetLayerSize<&CBackground::Width>, nullptr},
    {"background_height", GetLayerSize<&CBackground::Height>, nullptr},
    Plain<Room, &CLiveRoom::viewsEnabled>("view_enabled"),
    ReadOnly<Drawing, &RRoomDrawing::viewCurrent>("view_current"),
    Viewed<&CView::visible>("view_visible"),
    Viewed<&CView::viewX>("view_xview"),
    Viewed<&CView::viewY>("view_yview"),
    Viewed<&CView::viewWidth>("view_wview"),
    Viewed<&CView::viewHeight>("view_hview"),
    Viewed<&CView::portX>("view_xport"),
    Viewed<&CView::portY>("view_yport"),
    Viewed<&CView::portWidth>("view_wport"),
    Viewed<&CView::portHeight>("view_hport"),
    Viewed<&CView::hborder>("view_hborder"),
    Viewed<&CView::vborder>("view_vborder"),
    Viewed<&CView::hspeed>("view_hspeed"),
    Viewed<&CView::vspeed>("view_vspeed"),
    Viewed<&CView::followedObject>("view_object"),
    Viewed<&CView::angle>("view_angle"),
    {"mouse_x", GetMouse<&RPoint::x>, nullptr},
    {"mouse_y", GetMouse<&RPoint::y>, nullptr},
    {"mouse_button", GetField<Input, &RInputState::button>, SetInputCode<&RInputState::button, 1, 3>},
    {"mouse_lastbutton", GetField<Input, &RInputState::lastButton>,
     SetInputCode<&RInputState::lastButton, 1, 3>},
    {"keyboard_key", GetField<Input, &RInputState::key>, SetInputCode<&RInputState::key, 0, 255>},
    {"keyboard_lastkey", GetField<Input, &RInputState::lastKey>,
     SetInputCode<&RInputState::lastKey, 0, 255>},
    {"keyboard_lastchar", GetLastChar, SetLastChar},
    Plain<Input, &RInputState::typed>("keyboard_string"),
    Plain<Drawing, &RRoomDrawing::cursorSprite>("cursor_sprite"),
    {"show_score", GetField<Score, &RScoreboard::showScore>, SetShowScore},
    Plain<Score, &RScoreboard::showLives>("show_lives"),
    Plain<Score, &RScoreboard::showHealth>("show_health"),
    Plain<Score, &RScoreboard::captionScore>("caption_score"),
    Plain<Score, &RScoreboard::captionLives>("caption_lives"),
    Plain<Score, &RScoreboard::captionHealth>("caption_health"),
    ReadOnly<Flow, &RGameFlow::fps>("fps"),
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
    ReadOnly<Game, &RLoadedGame::secureMode>("secure_mode"),
    {"error_occurred", GetField<Errors, &ErrorState::occurred>, SetErrorOccurred},
    Plain<Errors, &ErrorState::last>("error_last"),
};

void RegisterRows(std::span<const Row> rows) {
  for (const Row& row : rows) RegisterBuiltinVariable(row.name, row.getter, row.setter, row.setter != nullptr);
}

}  // namespace

void RegisterBuiltinVariables() {
  RegisterRows(kInstanceRows);
  RegisterRows(std::array{ReadOnly<Event, &REventContext::argumentRelative>("argument_relative")});
  RegisterBuiltinVariable("argument", GetArgument, SetArgument, true);
  RegisterArgumentSlots(std::make_integer_sequence<int, kMaxArguments>());
  RegisterRows(kGlobalRows);
}
