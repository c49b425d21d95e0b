/*
 * Defines the rows of the built-in variable table that belong to the room. Their owner resolvers
 * ignore the owner and find the state globally: the current room, one of its background layers or
 * views (chosen by the row's array index), the game flow, or the room drawing state. Layered and
 * Viewed build Plain rows for layers and views, with kRoomLayerCount and kRoomViewCount as the
 * array bound. The room and room_speed setters go through the room change request and the error
 * display instead of writing a field straight away.
 */
#include "runtime/Variable_Room.h"

#include "resources/Background_Main.h"
#include "graphics/Room_Draw.h"
#include "runtime/Instance_Class.h"
#include "runtime/Room_Live.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Variable_Rows.h"

namespace {

using namespace builtin_rows;

// Where a row's state lives; nullptr without a current room.
CLiveRoom* Room(CVariableOwner*, int) { return CurrentRoom(); }
// The index is used unchanged; GetLayerSize passes it through InRange before calling this.
CBack* Layer(CVariableOwner*, int index) {
  CLiveRoom* room = CurrentRoom();
  return room != nullptr ? &room->backgrounds[index] : nullptr;
}
CView* View(CVariableOwner*, int index) {
  CLiveRoom* room = CurrentRoom();
  return room != nullptr ? &room->views[index] : nullptr;
}
// These two never return nullptr: they take the address of the shared game flow and drawing state,
// which do not depend on a current room.
RGameFlow* Flow(CVariableOwner*, int) { return &GameFlow(); }
RRoomDrawing* Drawing(CVariableOwner*, int) { return &RoomDrawing(); }

// Turns a CBack field into a row with one element per background layer.
template <auto Field>
constexpr RBuiltinVariableRow Layered(const char* name) {
  return Plain<Layer, Field, kRoomLayerCount>(name);
}

// The same for CView fields, with one element per view.
template <auto Field>
constexpr RBuiltinVariableRow Viewed(const char* name) {
  return Plain<View, Field, kRoomViewCount>(name);
}

// Going to another room goes through the room change request, acted on between steps.
bool SetRoom(CVariableOwner*, int, const RValue& value) {
  RequestRoom(RoundToInt32(RealPart(value)));
  return true;
}

// A speed of 0 or less is refused with an error of its own; the refusal then also fails the assignment.
bool SetRoomSpeed(CVariableOwner*, int, const RValue& value) {
  // Worked through: a value of 0 or -5 gives the error and false; 30 stores 30. Without a current
  // room, a valid speed is accepted but stored nowhere.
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
bool GetLayerSize(CVariableOwner*, int index, RValue& result) {
  // Room resolvers ignore their owner, so nullptr is passed.
  const CBack* layer = Layer(nullptr, InRange(index, kRoomLayerCount));
  // A backgroundIndex that GetBackground cannot resolve reads as size 0, the same as an empty
  // layer.
  const CBackground* background = layer != nullptr ? GetBackground(layer->backgroundIndex) : nullptr;
  result.SetReal(background != nullptr ? (background->*Size)() : 0);
  return true;
}

bool GetInstanceCount(CVariableOwner*, int, RValue& result) {
  const CRoomInstances* instances = CurrentInstances();
  // Without a current instance list the count is 0.
  result.SetReal(instances != nullptr ? instances->Count() : 0);
  return true;
}

// The id at a position of the room's instance list, destroyed instances included; noone past the end.
bool GetInstanceId(CVariableOwner*, int index, RValue& result) {
  const CRoomInstances* instances = CurrentInstances();
  // Worked through with 3 listed instances: index -2 reads as position 0 and gives the first id,
  // while index 5 gives noone.
  const int position = index >= 0 ? index : 0;
  const bool listed = instances != nullptr && position < instances->Count();
  result.SetReal(listed ? instances->At(position)->id : Owner::Noone);
  return true;
}

// room reads currentRoomIndex from the game flow, but writing it only files a room request.
// view_current comes from the drawing state, not from the room.
constexpr RBuiltinVariableRow kRoomRows[] = {
    {"room", GetField<Flow, &RGameFlow::currentRoomIndex>, SetRoom},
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
};

}  // namespace

// Hands the whole room table to DefineBuiltinVariables in one call.
void RegisterRoomVariables() { DefineBuiltinVariables(kRoomRows); }
