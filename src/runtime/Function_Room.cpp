#include "resources/Background_Main.h"
#include "resources/Function_Resource.h"
#include "resources/Room_Main.h"
#include "resources/Room_Tiles.h"
#include "runtime/Function_Resource.h"
#include "runtime/Room_Live.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"

using namespace resource_args;

// Every function here changes a stored room; the room being played is a copy of its own, so a change reaches
// play when the room is next started from the stored one.

namespace {

using Args = RValue*;

// A change of the first argument's room with the arguments after it; nothing for a missing room.
template <void (*Change)(CRoom&, const Args)>
void OnRoom(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  if (CRoom* room = GetRoom(Int(args, 0))) Change(*room, args);
}
void SetWidth(CRoom& r, const Args a) { r.width = Int(a, 1); }
void SetHeight(CRoom& r, const Args a) { r.height = Int(a, 1); }
void SetCaption(CRoom& r, const Args a) { r.caption = StringArgument(a[1]); }
void SetPersistent(CRoom& r, const Args a) { r.persistent = Flag(a, 1); }
void SetCode(CRoom& r, const Args a) { r.creationCode = StringArgument(a[1]); }
void SetBackgroundColor(CRoom& r, const Args a) {
  r.backgroundColor = Int(a, 1);
  r.showBackgroundColor = Flag(a, 2);
}
void SetViewEnabled(CRoom& r, const Args a) { r.viewsEnabled = Flag(a, 1); }
void ClearInstances(CRoom& r, const Args) { r.placed.clear(); }
void ClearTiles(CRoom& r, const Args) {
  r.tiles.clear();
  r.lastTilePosition = -1;
}

void SetBackground(CRoom& r, const Args a) {
  const int32_t layer = Int(a, 1);
  if (layer < 0 || layer >= kRoomLayerCount) return;
  CBack& back = r.backgrounds[static_cast<size_t>(layer)];
  back.visible = Flag(a, 2);
  back.foreground = Flag(a, 3);
  back.backgroundIndex = Int(a, 4);
  back.x = Real(a, 5);
  back.y = Real(a, 6);
  back.tileHorizontally = Flag(a, 7);
  back.tileVertically = Flag(a, 8);
  back.hspeed = Real(a, 9);
  back.vspeed = Real(a, 10);
  back.alpha = Real(a, 11);
  back.xscale = back.yscale = 1;
}

void SetView(CRoom& r, const Args a) {
  const int32_t index = Int(a, 1);
  if (index < 0 || index >= kRoomViewCount) return;
  CView& view = r.views[static_cast<size_t>(index)];
  view.visible = Flag(a, 2);
  int32_t* fields[] = {&view.viewX,  &view.viewY,      &view.viewWidth, &view.viewHeight, &view.portX,
                       &view.portY,  &view.portWidth,  &view.portHeight, &view.hborder,   &view.vborder,
                       &view.hspeed, &view.vspeed,     &view.followedObject};
  for (int i = 0; i < 13; ++i) *fields[i] = Int(a, 3 + i);
}

void Add(CVariableOwner*, CVariableOwner*, int, RValue& result, Args) { result.SetReal(NewRoomSlot()); }

constexpr char kDuplicateMissing[] = "Trying to duplicate non-existing room.";
constexpr char kAssignFailed[] = "Error assigning a room.";

// The next instance id of the game: while a room is played its own counter is the game's, so that an id given
// to a stored room's instance is never one the room being played has given or will give.
int32_t NextInstanceId() {
  CLiveRoom* live = CurrentRoom();
  int32_t& counter = live != nullptr ? live->instances.lastInstanceId : RoomIds().lastInstanceId;
  return ++counter;
}

void InstanceAdd(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  CRoom* room = GetRoom(Int(args, 0));
  if (room == nullptr) {
    result.SetReal(-1);
    return;
  }
  const int32_t id = NextInstanceId();
  room->placed.push_back({.x = Int(args, 1), .y = Int(args, 2), .object = Int(args, 3), .id = id, .code = {}});
  result.SetReal(id);
}

// room_tile_add (scales 1, alpha 1) and room_tile_add_ext (scales and alpha from the arguments): the new
// tile's id; -1 for a missing room.
template <bool Extended>
void TileAdd(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  CRoom* room = GetRoom(Int(args, 0));
  result.SetReal(-1);
  if (room == nullptr) return;
  if (!BackgroundExists(Int(args, 1))) {
    ShowRuntimeError("Background does not exist.");
    result.SetReal(0);
    return;
  }
  RTile tile{.x = Real(args, 6), .y = Real(args, 7), .backgroundIndex = Int(args, 1), .left = Int(args, 2),
             .top = Int(args, 3), .width = Int(args, 4), .height = Int(args, 5), .depth = Real(args, 8)};
  if constexpr (Extended) {
    tile.xscale = Real(args, 9);
    tile.yscale = Real(args, 10);
    tile.alpha = Real(args, 11);
  }
  result.SetReal(AddTile(*room, tile));
}

constexpr FunctionDefinition kRoomFunctions[] = {
    {"room_set_width", OnRoom<SetWidth>, 2},
    {"room_set_height", OnRoom<SetHeight>, 2},
    {"room_set_caption", OnRoom<SetCaption>, 2},
    {"room_set_persistent", OnRoom<SetPersistent>, 2},
    {"room_set_code", OnRoom<SetCode>, 2},
    {"room_set_background_color", OnRoom<SetBackgroundColor>, 3},
    {"room_set_background", OnRoom<SetBackground>, 12},
    {"room_set_view", OnRoom<SetView>, 16},
    {"room_set_view_enabled", OnRoom<SetViewEnabled>, 2},
    {"room_add", Add, 0},
    {"room_duplicate", DuplicateOrReport<DuplicateRoom, kDuplicateMissing>, 1},
    {"room_assign", AssignOrReport<AssignRoom, kAssignFailed>, 2},
    {"room_instance_add", InstanceAdd, 4},
    {"room_instance_clear", OnRoom<ClearInstances>, 1},
    {"room_tile_add", TileAdd<false>, 9},
    {"room_tile_add_ext", TileAdd<true>, 12},
    {"room_tile_clear", OnRoom<ClearTiles>, 1},
};

}  // namespace

void RegisterRoomFunctions() {
  RegisterNames<CRoom, Rooms>("room");
  RegisterFunctions(kRoomFunctions);
}
