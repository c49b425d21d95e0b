#include "runtime/Run_Command.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/Room_Draw.h"
#include "platform/Platform.h"
#include "resources/Object_Main.h"
#include "resources/Resource_List.h"
#include "resources/Room_Main.h"
#include "resources/Room_Order.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Variable_Main.h"
#include "startup/Runner_Load.h"
#include "startup/Support_Stream.h"

namespace {

// ---- Room start and end ----------------------------------------------------------------------------------

// Compiles a creation code and runs it with `self` as self and other; a text that does not compile is shown,
// not fatal, under `heading`.
void RunCreationCode(const std::string& text, CInstance* self, const char* heading) {
  CCode code(text, false);
  if (!code.Compile()) {
    ShowError(std::string(heading) + "\r" + RecordedCodeError(), false);
    return;
  }
  RValue result;
  RunCode(self, self, code, result);
}

// The live room of `index`: the stored state of a room visited before, else a fresh copy of the resource.
// `revisit` tells which.
CRoom& EnterRoomState(int32_t index, bool& revisit) {
  auto& states = RunState().roomStates;
  if (states.size() < static_cast<size_t>(index) + 1) states.resize(static_cast<size_t>(index) + 1);
  std::unique_ptr<CRoom>& slot = states[index];
  revisit = slot != nullptr;
  if (!revisit) {
    slot = std::make_unique<CRoom>();
    if (const CRoom* resource = GetRoom(index)) slot->CopyFrom(*resource);
  }
  return *slot;
}

// The carried persistent instances take the place of the room's instances with their ids (a placed copy of
// the same instance, or the one a persistent room kept); no events.
void BringCarriedInstances(CRoomInstances& instances) {
  for (const auto& carried : RunState().persistentCarry) {
    for (int i = 0; i < instances.Count(); ++i)
      if (instances.At(i)->id == carried->id) instances.At(i)->destroyed = true;
    instances.AddCopy(*carried);
  }
}

// The creation code, then the create event, of the first `count` instances (those placed in the room), in list
// order. The list is indexed afresh each time, since the code may deactivate instances.
void CreatePlacedInstances(CRoomInstances& instances, int count) {
  for (int i = 0; i < count && i < instances.Count(); ++i) {
    CInstance* instance = instances.At(i);
    if (instance->destroyed) continue;
    if (!instance->creation_code.empty())
      RunCreationCode(instance->creation_code, instance, "COMPILATION ERROR in initialization code for instance");
    PerformEvent(instance, instance, kEventCreate, 0);
  }
}

// The instance counter is game-wide: the room being played counts with its own container's counter, which
// takes the game's value on entry and hands it back whenever the game needs it.
void TakeIdCounter(CRoom& room) { room.instances.lastInstanceId = RoomIds().lastInstanceId; }
void GiveBackIdCounter() {
  if (const CRoom* room = CurrentRoom()) RoomIds().lastInstanceId = room->instances.lastInstanceId;
}

}  // namespace

void RoomStart(int32_t index, bool gameStart) {
  if (index < 0) return;
  RRunState& state = RunState();
  state.roomChangeRequest = kRequestNone;
  ClearInput();
  // The particles of the effect systems are removed here once particle systems exist.
  bool revisit = false;
  CRoom& room = EnterRoomState(index, revisit);
  state.currentRoomIndex = index;
  TakeIdCounter(room);
  SetCurrentInstances(&room.instances);
  // The game window is fitted to the room here with the window's region and scale.
  if (gameStart) Platform().Window().Show(true);
  const int placed = room.instances.Count();
  BringCarriedInstances(room.instances);
  if (!revisit) CreatePlacedInstances(room.instances, placed);
  state.persistentCarry.clear();
  if (gameStart) PerformEventForAll(kEventOther, kOtherGameStart);
  if (!revisit && !room.creationCode.empty()) {
    CInstance temporary(0, 0);
    RunCreationCode(room.creationCode, &temporary, "COMPILATION ERROR in room script");
  }
  PerformEventForAll(kEventOther, kOtherRoomStart);
  if (!RoomChangeRequested() && state.automaticDraw) {
    DrawRoom();
    // The transition of the current kind is performed here once transitions exist.
    Platform().Device().BeginScene();
    state.transitionKind = 0;
  }
}

void RoomEnd(bool gameEnd) {
  RRunState& state = RunState();
  CRoom* room = CurrentRoom();
  if (room == nullptr) return;
  // The old room's picture is captured here for the transition once transitions exist.
  CRoomInstances& instances = room->instances;
  instances.RemoveDestroyed();

  // Requests made by the room end and game end events are lost: the request that ends the room stands. An
  // error that ends the game is the exception, since the game must not play on after it.
  const int request = state.roomChangeRequest;
  state.roomChangeRequest = kRequestNone;
  PerformEventForAll(kEventOther, kOtherRoomEnd);
  if (gameEnd) PerformEventForAll(kEventOther, kOtherGameEnd);
  if (state.roomChangeRequest != kRequestEndAfterError) state.roomChangeRequest = request;

  state.persistentCarry.clear();
  for (int i = 0; i < instances.Count(); ++i) {
    CInstance* instance = instances.At(i);
    if (instance->destroyed || !instance->persistent) continue;
    state.persistentCarry.push_back(instance->Clone());
    instance->destroyed = true;
  }
  GiveBackIdCounter();
  if (!room->persistent) {
    SetCurrentInstances(nullptr);
    state.roomStates[state.currentRoomIndex].reset();
  }
}

// ---- Instances -------------------------------------------------------------------------------------------

CInstance* CreateInstance(int32_t object, double x, double y) {
  if (!ObjectExists(object)) {
    ShowRuntimeError("Creating instance for non-existing object: " + std::to_string(object));
    return nullptr;
  }
  CRoomInstances* instances = CurrentInstances();
  if (instances == nullptr) return nullptr;
  CInstance& created = instances->AddInstance(object, x, y);
  PerformEvent(&created, &created, kEventCreate, 0);
  return &created;
}

void DestroyInstance(CInstance* instance) {
  PerformEvent(instance, instance, kEventDestroy, 0);
  instance->destroyed = true;
}

void ChangeInstance(CInstance* instance, int32_t object, bool performEvents) {
  if (!ObjectExists(object)) {
    ShowRuntimeError("Asking to change into non-existing object: " + std::to_string(object));
    return;
  }
  CRoomInstances* instances = CurrentInstances();
  if (instances == nullptr) return;
  if (performEvents) PerformEvent(instance, instance, kEventDestroy, 0);
  CInstance& changed = instances->AddChanged(*instance, object);
  instance->destroyed = true;
  if (performEvents) PerformEvent(&changed, &changed, kEventCreate, 0);
}

CInstance* CopyInstance(const CInstance& instance, bool performEvent) {
  CRoomInstances* instances = CurrentInstances();
  if (instances == nullptr) return nullptr;
  CInstance& copy = instances->AddInstance(instance.object_index, instance.x, instance.y);
  const int32_t id = copy.id;
  copy.CopyFrom(instance);
  copy.id = id;
  if (performEvent) PerformEvent(&copy, &copy, kEventCreate, 0);
  return &copy;
}

// ---- Room change requests --------------------------------------------------------------------------------

void RequestChange(int32_t request) {
  int& pending = RunState().roomChangeRequest;
  if (pending != kRequestEndAfterError) pending = request;
}

namespace {

void EndAfterError(const std::string& message) {
  ShowError(message, true);
  RequestChange(kRequestEndAfterError);
}

}  // namespace

void RequestRoom(int32_t index) {
  if (!RoomExists(index)) return EndAfterError("Unexisting room number: " + std::to_string(index));
  RequestChange(index);
}

int32_t NeighbourRoom(int32_t index, int step) {
  const std::vector<int32_t>& order = RoomOrder();
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] != index) continue;
    const size_t neighbour = i + static_cast<size_t>(step);  // wraps past the front, so one test serves both ends
    return neighbour < order.size() ? order[neighbour] : -1;
  }
  return -1;
}

void RequestNeighbourRoom(int step) {
  const std::vector<int32_t>& order = RoomOrder();
  const int32_t current = RunState().currentRoomIndex;
  if (!order.empty() && current == (step < 0 ? order.front() : order.back()))
    return EndAfterError(step < 0 ? "Moving to previous room before the first room."
                                  : "Moving to next room after the last room.");
  RequestRoom(NeighbourRoom(current, step));
}

// ---- Saved games -----------------------------------------------------------------------------------------

namespace {

constexpr int32_t kSaveVersion = 540;
constexpr int32_t kRoomStateVersion = 540;

// The smallest records, by which counts read from a saved game are checked against the bytes left: an
// instance has 24 Integers, 6 Booleans, 29 Reals, an empty creation code and an empty variable list (version
// and count); a tile 8 Integers (visible among them) and 6 Reals; a room slot its presence flag.
constexpr size_t kMinInstanceBytes = 24 * 4 + 6 * 4 + 29 * 8 + 4 + 2 * 4;
constexpr size_t kMinTileBytes = 8 * 4 + 6 * 8;
constexpr size_t kMinSlotBytes = 4;
// A layer: 6 Integers and Booleans, 7 Reals; a view: 14 Integers and Booleans, 1 Real.
constexpr size_t kMinLayerBytes = 6 * 4 + 7 * 8;
constexpr size_t kMinViewBytes = 14 * 4 + 8;

void WriteInstance(CStream& s, const CInstance& i) {
  s.WriteInteger(i.id);
  s.WriteInteger(i.sprite_index);
  for (double v : {i.image_index, i.image_speed, i.image_xscale, i.image_yscale, i.image_angle, i.image_alpha})
    s.WriteReal(v);
  s.WriteInteger(i.image_blend);
  s.WriteInteger(i.mask_index);
  s.WriteReal(i.depth);
  s.WriteBoolean(i.use_precise);
  for (double v : {i.x, i.y, i.xstart, i.ystart, i.xprevious, i.yprevious, i.direction, i.speed, i.friction,
                   i.gravity_direction, i.gravity, i.hspeed, i.vspeed})
    s.WriteReal(v);
  for (int32_t v : {i.bbox_left, i.bbox_right, i.bbox_top, i.bbox_bottom}) s.WriteInteger(v);
  for (bool v : {i.visible, i.solid, i.persistent}) s.WriteBoolean(v);
  s.WriteInteger(i.object_index);
  for (int32_t alarm : i.alarm) s.WriteInteger(alarm);
  s.WriteBoolean(i.destroyed);
  s.WriteBoolean(i.deactivated);
  s.WriteInteger(i.path_index);
  for (double v : {i.path_position, i.path_positionprevious, i.path_speed, i.path_scale, i.path_orientation})
    s.WriteReal(v);
  s.WriteInteger(i.path_endaction);
  s.WriteReal(i.path_xstart);
  s.WriteReal(i.path_ystart);
  s.WriteInteger(i.timeline_index);
  s.WriteReal(i.timeline_position);
  s.WriteReal(i.timeline_speed);
  s.WriteString(i.creation_code);
  i.locals.SaveToStream(s);
}

// Reads an instance record; false when its variable list is not one. The bounding box and use_precise are
// taken as stored.
bool ReadInstance(CStream& s, CInstance& i) {
  i.id = s.ReadInteger();
  i.sprite_index = s.ReadInteger();
  for (double* v : {&i.image_index, &i.image_speed, &i.image_xscale, &i.image_yscale, &i.image_angle,
                    &i.image_alpha})
    *v = s.ReadReal();
  i.image_blend = s.ReadInteger();
  i.mask_index = s.ReadInteger();
  i.depth = s.ReadReal();
  i.use_precise = s.ReadBoolean();
  for (double* v : {&i.x, &i.y, &i.xstart, &i.ystart, &i.xprevious, &i.yprevious, &i.direction, &i.speed,
                    &i.friction, &i.gravity_direction, &i.gravity, &i.hspeed, &i.vspeed})
    *v = s.ReadReal();
  for (int32_t* v : {&i.bbox_left, &i.bbox_right, &i.bbox_top, &i.bbox_bottom}) *v = s.ReadInteger();
  for (bool* v : {&i.visible, &i.solid, &i.persistent}) *v = s.ReadBoolean();
  i.object_index = s.ReadInteger();
  for (int32_t& alarm : i.alarm) alarm = s.ReadInteger();
  i.destroyed = s.ReadBoolean();
  i.deactivated = s.ReadBoolean();
  i.path_index = s.ReadInteger();
  for (double* v : {&i.path_position, &i.path_positionprevious, &i.path_speed, &i.path_scale, &i.path_orientation})
    *v = s.ReadReal();
  i.path_endaction = s.ReadInteger();
  i.path_xstart = s.ReadReal();
  i.path_ystart = s.ReadReal();
  i.timeline_index = s.ReadInteger();
  i.timeline_position = s.ReadReal();
  i.timeline_speed = s.ReadReal();
  i.creation_code = s.ReadString();
  return i.locals.LoadFromStream(s);
}

void WriteLayer(CStream& s, const CBack& b) {
  s.WriteBoolean(b.visible);
  s.WriteBoolean(b.foreground);
  s.WriteInteger(b.backgroundIndex);
  s.WriteReal(b.x);
  s.WriteReal(b.y);
  s.WriteBoolean(b.tileHorizontally);
  s.WriteBoolean(b.tileVertically);
  for (double v : {b.xscale, b.yscale, b.hspeed, b.vspeed}) s.WriteReal(v);
  s.WriteInteger(b.blend);
  s.WriteReal(b.alpha);
}

void ReadLayer(CStream& s, CBack& b) {
  b.visible = s.ReadBoolean();
  b.foreground = s.ReadBoolean();
  b.backgroundIndex = s.ReadInteger();
  b.x = s.ReadReal();
  b.y = s.ReadReal();
  b.tileHorizontally = s.ReadBoolean();
  b.tileVertically = s.ReadBoolean();
  for (double* v : {&b.xscale, &b.yscale, &b.hspeed, &b.vspeed}) *v = s.ReadReal();
  b.blend = s.ReadInteger();
  b.alpha = s.ReadReal();
}

void WriteView(CStream& s, const CView& v) {
  s.WriteBoolean(v.visible);
  for (int32_t f : {v.viewX, v.viewY, v.viewWidth, v.viewHeight, v.portX, v.portY, v.portWidth, v.portHeight})
    s.WriteInteger(f);
  s.WriteReal(v.angle);
  for (int32_t f : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.followedObject}) s.WriteInteger(f);
}

void ReadView(CStream& s, CView& v) {
  v.visible = s.ReadBoolean();
  for (int32_t* f : {&v.viewX, &v.viewY, &v.viewWidth, &v.viewHeight, &v.portX, &v.portY, &v.portWidth,
                     &v.portHeight})
    *f = s.ReadInteger();
  v.angle = s.ReadReal();
  for (int32_t* f : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.followedObject}) *f = s.ReadInteger();
}

void WriteTile(CStream& s, const RTile& t) {
  s.WriteReal(t.x);
  s.WriteReal(t.y);
  for (int32_t v : {t.backgroundIndex, t.left, t.top, t.width, t.height}) s.WriteInteger(v);
  s.WriteReal(t.depth);
  s.WriteInteger(t.id);
  s.WriteReal(t.xscale);
  s.WriteReal(t.yscale);
  s.WriteInteger(t.blend);
  s.WriteReal(t.alpha);
  s.WriteBoolean(t.visible);
}

void ReadTile(CStream& s, RTile& t) {
  t.x = s.ReadReal();
  t.y = s.ReadReal();
  for (int32_t* v : {&t.backgroundIndex, &t.left, &t.top, &t.width, &t.height}) *v = s.ReadInteger();
  t.depth = s.ReadReal();
  t.id = s.ReadInteger();
  t.xscale = s.ReadReal();
  t.yscale = s.ReadReal();
  t.blend = s.ReadInteger();
  t.alpha = s.ReadReal();
  t.visible = s.ReadBoolean();
}

void WriteRoomState(CStream& s, const CRoom& room) {
  s.WriteInteger(kRoomStateVersion);
  s.WriteString(room.caption);
  s.WriteInteger(room.width);
  s.WriteInteger(room.height);
  s.WriteInteger(room.speed);
  s.WriteBoolean(room.persistent);
  s.WriteInteger(room.backgroundColor);
  s.WriteBoolean(room.showBackgroundColor);
  s.WriteString(room.creationCode);
  s.WriteInteger(kRoomLayerCount);
  for (const CBack& layer : room.backgrounds) WriteLayer(s, layer);
  s.WriteBoolean(room.viewsEnabled);
  s.WriteInteger(kRoomViewCount);
  for (const CView& view : room.views) WriteView(s, view);
  const CRoomInstances& instances = room.instances;
  s.WriteInteger(instances.Count());
  for (int i = 0; i < instances.Count(); ++i) WriteInstance(s, *instances.At(i));
  s.WriteInteger(instances.DeactivatedCount());
  for (int i = 0; i < instances.DeactivatedCount(); ++i) WriteInstance(s, *instances.DeactivatedAt(i));
  s.WriteInteger(static_cast<int32_t>(room.tiles.size()));
  for (const RTile& tile : room.tiles) WriteTile(s, tile);
}

// A count of at most `limit` items of at least `minBytes` each that the bytes left can hold; throws otherwise,
// before anything is allocated for it.
int32_t ReadCount(CStream& s, size_t minBytes, int32_t limit = INT32_MAX) {
  const int32_t count = s.ReadInteger();
  if (count > limit || !CountFits(s, count, minBytes)) throw CStreamError("impossible count in a saved game");
  return count;
}

// Reads `count` instance records into the active list (`deactivated` false) or the deactivated list.
void ReadInstances(CStream& s, CRoomInstances& instances, bool deactivated) {
  const int32_t count = ReadCount(s, kMinInstanceBytes);
  for (int32_t i = 0; i < count; ++i) {
    auto instance = std::make_unique<CInstance>(0, -1);
    if (!ReadInstance(s, *instance)) throw CStreamError("damaged variables in a saved game");
    if (deactivated) {
      instances.AdoptDeactivated(std::move(instance));
    } else {
      instances.AdoptInstance(std::move(instance));
    }
  }
}

// Reads a room state record. Only this version's records can be read: a record of another version leaves
// nothing to find the rest of the file by, so the file counts as damaged.
std::unique_ptr<CRoom> ReadRoomState(CStream& s) {
  if (s.ReadInteger() != kRoomStateVersion) throw CStreamError("room state of another version");
  auto room = std::make_unique<CRoom>();
  room->caption = s.ReadString();
  room->width = s.ReadInteger();
  room->height = s.ReadInteger();
  room->speed = s.ReadInteger();
  room->persistent = s.ReadBoolean();
  room->backgroundColor = s.ReadInteger();
  room->showBackgroundColor = s.ReadBoolean();
  room->creationCode = s.ReadString();
  const int32_t layers = ReadCount(s, kMinLayerBytes, kRoomLayerCount);
  for (int32_t i = 0; i < layers; ++i) ReadLayer(s, room->backgrounds[i]);
  room->viewsEnabled = s.ReadBoolean();
  const int32_t views = ReadCount(s, kMinViewBytes, kRoomViewCount);
  for (int32_t i = 0; i < views; ++i) ReadView(s, room->views[i]);
  ReadInstances(s, room->instances, false);
  ReadInstances(s, room->instances, true);
  room->tiles.resize(static_cast<size_t>(ReadCount(s, kMinTileBytes)));
  for (RTile& tile : room->tiles) ReadTile(s, tile);
  return room;
}

// Everything a saved game restores, read aside so that the running game changes only once all of it has
// been read.
struct RSavedGame {
  int32_t currentRoomIndex = 0;
  int32_t transitionKind = 0;
  int32_t score = 0;
  int32_t lives = 0;
  double health = 0;
  int32_t cursorSprite = -1;
  int32_t stepCounter = 0;
  bool automaticDraw = true;
  RGlobalState globals;
  std::vector<std::unique_ptr<CRoom>> roomStates;
  int32_t lastInstanceId = 0;
  int32_t lastTileId = 0;
};

// Reads the saved game after its version and game id; throws CStreamError for a damaged file, and for a
// current room whose state is missing, since there would be no room to go on in.
void ReadSavedGame(CStream& s, RSavedGame& game) {
  game.currentRoomIndex = s.ReadInteger();
  game.transitionKind = s.ReadInteger();
  game.score = s.ReadInteger();
  game.lives = s.ReadInteger();
  game.health = s.ReadReal();
  game.cursorSprite = s.ReadInteger();
  game.stepCounter = s.ReadInteger();
  game.automaticDraw = s.ReadBoolean();
  if (!ReadGlobalVariables(s, game.globals)) throw CStreamError("damaged global variables");
  const int32_t slots = ReadCount(s, kMinSlotBytes);
  game.roomStates.resize(static_cast<size_t>(slots));
  for (auto& slot : game.roomStates)
    if (s.ReadBoolean()) slot = ReadRoomState(s);
  game.lastInstanceId = s.ReadInteger();
  game.lastTileId = s.ReadInteger();
  if (game.currentRoomIndex < 0 || game.currentRoomIndex >= slots || !game.roomStates[game.currentRoomIndex])
    throw CStreamError("no state for the current room");
}

void InstallSavedGame(RSavedGame game) {
  RRunState& state = RunState();
  state.currentRoomIndex = game.currentRoomIndex;
  state.transitionKind = game.transitionKind;
  state.score = game.score;
  state.lives = game.lives;
  state.health = game.health;
  state.cursorSprite = game.cursorSprite;
  state.stepCounter = game.stepCounter;
  state.automaticDraw = game.automaticDraw;
  InstallGlobalVariables(std::move(game.globals));
  SetCurrentInstances(nullptr);
  state.roomStates = std::move(game.roomStates);
  RoomIds().lastInstanceId = game.lastInstanceId;
  RoomIds().lastTileId = game.lastTileId;
  CRoom& room = *CurrentRoom();
  TakeIdCounter(room);
  SetCurrentInstances(&room.instances);
  // The game window is fitted to the new current room here once the window exists.
}

}  // namespace

void SaveGame(const std::string& fileName) {
  if (RunState().secureMode && fileName.find_first_of("\\/") != std::string::npos) {
    ShowError("In secure mode you cannot save game to file " + fileName, false);
    return;
  }
  GiveBackIdCounter();
  const RRunState& state = RunState();
  CStream s;
  s.WriteInteger(kSaveVersion);
  s.WriteInteger(LoadedGame().gameId);
  s.WriteInteger(state.currentRoomIndex);
  s.WriteInteger(state.transitionKind);
  s.WriteInteger(state.score);
  s.WriteInteger(state.lives);
  s.WriteReal(state.health);
  s.WriteInteger(state.cursorSprite);
  s.WriteInteger(state.stepCounter);
  s.WriteBoolean(state.automaticDraw);
  SaveGlobalVariables(s);
  s.WriteInteger(static_cast<int32_t>(state.roomStates.size()));
  for (const auto& room : state.roomStates) {
    s.WriteBoolean(room != nullptr);
    if (room) WriteRoomState(s, *room);
  }
  s.WriteInteger(RoomIds().lastInstanceId);
  s.WriteInteger(RoomIds().lastTileId);
  if (!s.SaveToFile(fileName)) ShowError("Failed to save game to file " + fileName, false);
}

void LoadGame(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::exists(fileName, error)) return;
  const std::string failed = "Failed to load game from file " + fileName;
  CStream s;
  if (!s.LoadFromFile(fileName)) return ShowError(failed, false);
  RSavedGame game;
  try {
    if (s.ReadInteger() != kSaveVersion) return ShowError("Cannot load game saved with other version.", false);
    if (s.ReadInteger() != LoadedGame().gameId) return ShowError("This is a save file for a different game!", false);
    ReadSavedGame(s, game);
  } catch (const CStreamError&) {
    return ShowError(failed, false);
  }
  InstallSavedGame(std::move(game));
}
