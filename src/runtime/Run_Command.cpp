#include "runtime/Run_Command.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Room_Draw.h"
#include "particles/Particle_Effect.h"
#include "platform/Platform.h"
#include "resources/Object_Main.h"
#include "resources/Resource_List.h"
#include "resources/Room_Main.h"
#include "resources/Room_Order.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Room_Live.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Score.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Variable_Main.h"
#include "base/Option_Main.h"
#include "base/Support_Stream.h"
#include "base/Support_Sync.h"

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

// The live room of `index`: the stored state of a room visited before, else a fresh one made from the resource.
// `revisit` tells which.
CLiveRoom& EnterRoomState(int32_t index, bool& revisit) {
  auto& states = GameFlow().roomStates;
  if (states.size() < static_cast<size_t>(index) + 1) states.resize(static_cast<size_t>(index) + 1);
  std::unique_ptr<CLiveRoom>& slot = states[index];
  revisit = slot != nullptr;
  if (!revisit) {
    const CRoom* resource = GetRoom(index);
    slot = resource != nullptr ? std::make_unique<CLiveRoom>(*resource) : std::make_unique<CLiveRoom>();
  }
  return *slot;
}

// The carried persistent instances take the place of the room's instances with their ids (a placed copy of
// the same instance, or the one a persistent room kept); no events.
void BringCarriedInstances(CRoomInstances& instances) {
  for (const auto& carried : GameFlow().persistentCarry) {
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
void TakeIdCounter(CLiveRoom& room) { room.instances.lastInstanceId = RoomIds().lastInstanceId; }
void GiveBackIdCounter() {
  if (const CLiveRoom* room = CurrentRoom()) RoomIds().lastInstanceId = room->instances.lastInstanceId;
}

}  // namespace

void RoomStart(int32_t index, bool gameStart) {
  if (index < 0) return;
  RGameFlow& state = GameFlow();
  state.roomChangeRequest = kRequestNone;
  ClearInput();
  ClearEffects();
  bool revisit = false;
  CLiveRoom& room = EnterRoomState(index, revisit);
  // A kept room's families follow the parents as they are now (object_set_parent while it was away).
  if (revisit) room.instances.RebuildTables();
  state.currentRoomIndex = index;
  TakeIdCounter(room);
  SetCurrentInstances(&room.instances);
  SetRegionForRoom(room);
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
  if (!RoomChangeRequested() && RoomDrawing().automaticDraw) {
    DrawRoom();
    FinishTransition();
    BeginFrame();
    Transitions().kind = 0;
  } else {
    // Without the new room's first picture there is nothing to show; drawing must not stay on the surface.
    AbandonTransition();
  }
}

void RoomEnd(bool gameEnd) {
  RGameFlow& state = GameFlow();
  CLiveRoom* room = CurrentRoom();
  if (room == nullptr) return;
  // Requests made by the room end and game end events are lost: the request that ends the room stands. An
  // error that ends the game is the exception, since the game must not play on after it. The old room's
  // picture for the transition is drawn without the request too, so its draw events run.
  const int request = state.roomChangeRequest;
  state.roomChangeRequest = kRequestNone;
  if (!gameEnd) StartTransition(Transitions().kind);
  CRoomInstances& instances = room->instances;
  instances.RemoveDestroyed();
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

namespace {

// Far more instances than any game keeps in a room, yet few enough that code creating instances without end
// (an instance copying itself twice in its create event) stops at an error long before memory runs out.
constexpr int kMaxInstances = 1'000'000;

// The room's instances when there is room for one more; else the creating function's error, and nullptr.
CRoomInstances* InstancesWithRoom() {
  CRoomInstances* instances = CurrentInstances();
  if (instances == nullptr || instances->Count() + instances->DeactivatedCount() < kMaxInstances) return instances;
  ShowRuntimeError("Cannot create more than " + std::to_string(kMaxInstances) + " instances.");
  return nullptr;
}

}  // namespace

CInstance* CreateInstance(int32_t object, double x, double y, const RInitialMotion* motion) {
  if (!ObjectExists(object)) {
    ShowRuntimeError("Creating instance for non-existing object: " + std::to_string(object));
    return nullptr;
  }
  CRoomInstances* instances = InstancesWithRoom();
  if (instances == nullptr) return nullptr;
  CInstance& created = instances->AddInstance(object, x, y);
  if (motion != nullptr) {
    created.SetSpeed(motion->speed);
    created.SetDirection(motion->direction);
  }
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
  CRoomInstances* instances = InstancesWithRoom();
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
  int& pending = GameFlow().roomChangeRequest;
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
  const int32_t current = GameFlow().currentRoomIndex;
  if (!order.empty() && current == (step < 0 ? order.front() : order.back()))
    return EndAfterError(step < 0 ? "Moving to previous room before the first room."
                                  : "Moving to next room after the last room.");
  RequestRoom(NeighbourRoom(current, step));
}

// ---- Saved games -----------------------------------------------------------------------------------------

namespace {

constexpr int32_t kSaveVersion = 540;
constexpr int32_t kRoomStateVersion = 540;

// Each record of a saved game is described once below, in file order: the same description writes it, reads
// it and counts its fewest bytes, by which counts read from a file are checked before anything is made.

// A variable list is a record of its own, which reads and writes itself.
void SyncVariables(CSync& s, CVariableList& variables) {
  if (!s.Active()) return;
  switch (s.Mode()) {
    case SyncMode::kLoad:
      if (!variables.LoadFromStream(s.Stream())) s.Fail();
      break;
    case SyncMode::kSave: variables.SaveToStream(s.Stream()); break;
    case SyncMode::kSize: {
      CStream empty;
      CVariableList().SaveToStream(empty);
      s.Count(empty.Size());
      break;
    }
  }
}

// An instance. The bounding box and use_precise are taken as stored.
void SyncInstance(CSync& s, CInstance& i) {
  Sync(s, i.id);
  Sync(s, i.sprite_index);
  for (double* v : {&i.image_index, &i.image_speed, &i.image_xscale, &i.image_yscale, &i.image_angle,
                    &i.image_alpha})
    Sync(s, *v);
  Sync(s, i.image_blend);
  Sync(s, i.mask_index);
  Sync(s, i.depth);
  Sync(s, i.use_precise);
  for (double* v : {&i.x, &i.y, &i.xstart, &i.ystart, &i.xprevious, &i.yprevious, &i.direction, &i.speed,
                    &i.friction, &i.gravity_direction, &i.gravity, &i.hspeed, &i.vspeed})
    Sync(s, *v);
  for (int32_t* v : {&i.bbox_left, &i.bbox_right, &i.bbox_top, &i.bbox_bottom}) Sync(s, *v);
  for (bool* v : {&i.visible, &i.solid, &i.persistent}) Sync(s, *v);
  Sync(s, i.object_index);
  Sync(s, i.alarm);
  Sync(s, i.destroyed);
  Sync(s, i.deactivated);
  Sync(s, i.path_index);
  for (double* v : {&i.path_position, &i.path_positionprevious, &i.path_speed, &i.path_scale, &i.path_orientation})
    Sync(s, *v);
  Sync(s, i.path_endaction);
  Sync(s, i.path_xstart);
  Sync(s, i.path_ystart);
  Sync(s, i.timeline_index);
  Sync(s, i.timeline_position);
  Sync(s, i.timeline_speed);
  Sync(s, i.creation_code);
  SyncVariables(s, i.locals);
}

void SyncLayer(CSync& s, CBack& b) {
  Sync(s, b.visible);
  Sync(s, b.foreground);
  Sync(s, b.backgroundIndex);
  Sync(s, b.x);
  Sync(s, b.y);
  Sync(s, b.tileHorizontally);
  Sync(s, b.tileVertically);
  for (double* v : {&b.xscale, &b.yscale, &b.hspeed, &b.vspeed}) Sync(s, *v);
  Sync(s, b.blend);
  Sync(s, b.alpha);
}

void SyncView(CSync& s, CView& v) {
  Sync(s, v.visible);
  for (int32_t* f : {&v.viewX, &v.viewY, &v.viewWidth, &v.viewHeight, &v.portX, &v.portY, &v.portWidth,
                     &v.portHeight})
    Sync(s, *f);
  Sync(s, v.angle);
  for (int32_t* f : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.followedObject}) Sync(s, *f);
}

void SyncTile(CSync& s, RTile& t) {
  Sync(s, t.x);
  Sync(s, t.y);
  for (int32_t* v : {&t.backgroundIndex, &t.left, &t.top, &t.width, &t.height}) Sync(s, *v);
  Sync(s, t.depth);
  Sync(s, t.id);
  Sync(s, t.xscale);
  Sync(s, t.yscale);
  Sync(s, t.blend);
  Sync(s, t.alpha);
  Sync(s, t.visible);
}

// The fewest bytes of each counted record, from its description.
template <class T, void (*describe)(CSync&, T&)>
size_t MinBytesOf() {
  static const size_t bytes = SizeOf([](CSync& s) {
    T record;
    describe(s, record);
  });
  return bytes;
}
size_t MinInstanceBytes() {
  static const size_t bytes = SizeOf([](CSync& s) {
    CInstance instance(0, -1);
    SyncInstance(s, instance);
  });
  return bytes;
}
// A room slot holds at least its presence flag.
constexpr size_t kMinSlotBytes = 4;

// The active instances (`deactivated` false) or the deactivated ones: their count, then each.
void SyncInstances(CSync& s, CRoomInstances& instances, bool deactivated) {
  int32_t count = deactivated ? instances.DeactivatedCount() : instances.Count();
  SyncCount(s, count, MinInstanceBytes());
  for (int32_t k = 0; k < count && s.Active(); ++k) {
    if (!s.Loading()) {
      SyncInstance(s, deactivated ? *instances.DeactivatedAt(k) : *instances.At(k));
      continue;
    }
    auto instance = std::make_unique<CInstance>(0, -1);
    SyncInstance(s, *instance);
    if (deactivated) {
      instances.AdoptDeactivated(std::move(instance));
    } else {
      instances.AdoptInstance(std::move(instance));
    }
  }
}

// A room state. Only this version's records can be read: a record of another version leaves nothing to find
// the rest of the file by, so the file counts as damaged.
void SyncRoomState(CSync& s, CLiveRoom& room) {
  SyncVersion(s, kRoomStateVersion);
  Sync(s, room.caption);
  Sync(s, room.width);
  Sync(s, room.height);
  Sync(s, room.speed);
  Sync(s, room.persistent);
  Sync(s, room.backgroundColor);
  Sync(s, room.showBackgroundColor);
  Sync(s, room.creationCode);
  int32_t layers = kRoomLayerCount;
  SyncCount(s, layers, MinBytesOf<CBack, SyncLayer>(), kRoomLayerCount);
  for (int32_t k = 0; k < layers; ++k) SyncLayer(s, room.backgrounds[k]);
  Sync(s, room.viewsEnabled);
  int32_t views = kRoomViewCount;
  SyncCount(s, views, MinBytesOf<CView, SyncView>(), kRoomViewCount);
  for (int32_t k = 0; k < views; ++k) SyncView(s, room.views[k]);
  SyncInstances(s, room.instances, false);
  SyncInstances(s, room.instances, true);
  SyncList(s, room.tiles, SyncTile, MinBytesOf<RTile, SyncTile>());
}

// The rooms' slots: their count, then per slot a presence flag and, when present, the room's state.
void SyncRoomStates(CSync& s, std::vector<std::unique_ptr<CLiveRoom>>& rooms) {
  int32_t count = static_cast<int32_t>(rooms.size());
  SyncCount(s, count, kMinSlotBytes);
  if (s.Loading()) rooms.resize(static_cast<size_t>(count));
  for (auto& room : rooms) {
    bool present = room != nullptr;
    Sync(s, present);
    if (!present || !s.Active()) continue;
    if (s.Loading()) room = std::make_unique<CLiveRoom>();
    SyncRoomState(s, *room);
  }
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
  std::vector<std::unique_ptr<CLiveRoom>> roomStates;
  RRoomIds ids;
};

// The running game's values under the names a saved game gives them, for saving.
struct RRunningGame {
  int& currentRoomIndex = GameFlow().currentRoomIndex;
  int32_t& transitionKind = Transitions().kind;
  int32_t& score = Scoreboard().score;
  int32_t& lives = Scoreboard().lives;
  double& health = Scoreboard().health;
  int32_t& cursorSprite = RoomDrawing().cursorSprite;
  int32_t& stepCounter = GameFlow().stepCounter;
  bool& automaticDraw = RoomDrawing().automaticDraw;
  std::vector<std::unique_ptr<CLiveRoom>>& roomStates = GameFlow().roomStates;
};

// The global variables with their globalvar marks, and the id counters: a save writes the running game's, a
// load reads them into the staged game.
void SyncGlobals(CSync& s, RRunningGame&) {
  if (s.Active() && s.Saving()) SaveGlobalVariables(s.Stream());
}
void SyncGlobals(CSync& s, RSavedGame& game) {
  if (s.Active() && s.Loading() && !ReadGlobalVariables(s.Stream(), game.globals)) s.Fail();
}
RRoomIds& IdsOf(RRunningGame&) { return RoomIds(); }
RRoomIds& IdsOf(RSavedGame& game) { return game.ids; }

// The header, checked field by field before anything else is read.
struct RSaveHeader {
  int32_t version = kSaveVersion;
  int32_t gameId = 0;
};
void SyncHeader(CSync& s, RSaveHeader& header) {
  Sync(s, header.version);
  // After another format's version nothing can be read, not even the game id.
  s.Check(header.version == kSaveVersion);
  Sync(s, header.gameId);
}

// The saved game after its header. `game` is the running game when saving and the staged RSavedGame when
// loading; both hold the values under the same names.
template <class Game>
void SyncSavedGame(CSync& s, Game& game) {
  Sync(s, game.currentRoomIndex);
  Sync(s, game.transitionKind);
  Sync(s, game.score);
  Sync(s, game.lives);
  Sync(s, game.health);
  Sync(s, game.cursorSprite);
  Sync(s, game.stepCounter);
  Sync(s, game.automaticDraw);
  SyncGlobals(s, game);
  SyncRoomStates(s, game.roomStates);
  RRoomIds& ids = IdsOf(game);
  Sync(s, ids.lastInstanceId);
  Sync(s, ids.lastTileId);
}

// Reads the saved game after its header; throws CStreamError for a damaged file, and for a
// current room whose state is missing, since there would be no room to go on in.
void ReadSavedGame(CSync& s, RSavedGame& game) {
  SyncSavedGame(s, game);
  if (s.Failed()) throw CStreamError("damaged saved game");
  const auto& rooms = game.roomStates;
  if (game.currentRoomIndex < 0 || static_cast<size_t>(game.currentRoomIndex) >= rooms.size() ||
      !rooms[game.currentRoomIndex])
    throw CStreamError("no state for the current room");
}

void InstallSavedGame(RSavedGame game) {
  RGameFlow& state = GameFlow();
  state.currentRoomIndex = game.currentRoomIndex;
  Transitions().kind = game.transitionKind;
  RScoreboard& board = Scoreboard();
  board.score = game.score;
  board.lives = game.lives;
  board.health = game.health;
  RoomDrawing().cursorSprite = game.cursorSprite;
  state.stepCounter = game.stepCounter;
  RoomDrawing().automaticDraw = game.automaticDraw;
  InstallGlobalVariables(std::move(game.globals));
  SetCurrentInstances(nullptr);
  state.roomStates = std::move(game.roomStates);
  RoomIds() = game.ids;
  CLiveRoom& room = *CurrentRoom();
  TakeIdCounter(room);
  SetCurrentInstances(&room.instances);
  SetRegionForRoom(room);
}

}  // namespace

void SaveGame(const std::string& fileName) {
  if (LoadedGame().secureMode && fileName.find_first_of("\\/") != std::string::npos) {
    ShowError("In secure mode you cannot save game to file " + fileName, false);
    return;
  }
  GiveBackIdCounter();
  CStream stream;
  CSync s = CSync::Saver(stream);
  RSaveHeader header{kSaveVersion, LoadedGame().gameId};
  SyncHeader(s, header);
  RRunningGame running;
  SyncSavedGame(s, running);
  if (!stream.SaveToFile(fileName)) ShowError("Failed to save game to file " + fileName, false);
}

void LoadGame(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::exists(fileName, error)) return;
  const std::string failed = "Failed to load game from file " + fileName;
  CStream stream;
  if (!stream.LoadFromFile(fileName)) return ShowError(failed, false);
  LoadGameFrom(stream, failed);
}

void LoadGameFrom(CStream& stream, const std::string& failed) {
  RSavedGame game;
  try {
    CSync s = CSync::Loader(stream);
    RSaveHeader header;
    SyncHeader(s, header);
    if (header.version != kSaveVersion) return ShowError("Cannot load game saved with other version.", false);
    if (header.gameId != LoadedGame().gameId) return ShowError("This is a save file for a different game!", false);
    ReadSavedGame(s, game);
  } catch (const CStreamError&) {
    return ShowError(failed, false);
  }
  InstallSavedGame(std::move(game));
}
