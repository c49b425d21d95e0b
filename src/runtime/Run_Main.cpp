#include "runtime/Run_Main.h"
#include "runtime/Run_Splash.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Screen.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Graphics_Window.h"
#include "graphics/Room_Draw.h"
#include "particles/Particle_Main.h"
#include "platform/Platform.h"
#include "resources/Library_Init.h"
#include "resources/Object_Class.h"
#include "runtime/Room_Live.h"
#include "resources/Room_Main.h"
#include "resources/Room_Order.h"
#include "resources/TimeLine_Class.h"
#include "resources/TimeLine_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Motion_Path.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Handle_Collision.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Handle_Others.h"
#include "runtime/Run_Score.h"
#include "script/Code_Error.h"
#include "script/Support_Random.h"
#include "script/Variable_Main.h"
#include "runtime/Extension_Main.h"
#include "runtime/Help_Main.h"
#include "base/Option_Main.h"
#include "platform/DesktopVideo.h"
#include "platform/Signals.h"
#include "base/Support_Reset.h"

namespace {

// Runner keys.
constexpr int kKeyF1 = 112;
constexpr int kKeyEscape = 27;
constexpr int kKeyF4 = 115;
constexpr int kKeyF5 = 116;
constexpr int kKeyF6 = 117;
constexpr int kKeyF9 = 120;

constexpr int64_t kSecond = 1000000;

CRoomInstances* Instances() {
  CLiveRoom* room = CurrentRoom();
  return room != nullptr ? &room->instances : nullptr;
}

// The file of the F5 and F6 keys.
std::string QuickSaveName() { return "_save" + std::to_string(LoadedGame().gameId) + ".sav"; }

// The back buffer's used area as "screenshot" + N + ".bmp" in the working folder, N the first number from
// 100 up that no file has yet.
void SaveScreenshot() {
  const auto name = [](int n) { return "screenshot" + std::to_string(n) + ".bmp"; };
  int n = 100;
  while (std::filesystem::exists(name(n))) ++n;
  SaveBackBuffer(name(n), 0, 0, UsedWidth(), UsedHeight());
}

// The runner's own keys, tested on keyboard_lastkey; the first that applies clears it.
void RunnerKeys() {
  const RGameSettings& settings = GameSettings();
  RInputState& input = InputState();
  const int key = input.lastKey;
  if (key == kKeyF1 && settings.F1ShowsInfo) {
    input.lastKey = 0;
    ShowGameInformation();
    ClearInput();
  } else if (key == kKeyEscape && settings.EscEndsGame) {
    input.lastKey = 0;
    GameFlow().roomChangeRequest = kRequestEndGame;
  } else if (key == kKeyF4 && settings.F4SwitchesScreen) {
    input.lastKey = 0;
    ToggleFullScreen();
  } else if (key == kKeyF5 && settings.F5F6SaveLoad) {
    input.lastKey = 0;
    SaveGame(QuickSaveName());
  } else if (key == kKeyF6 && settings.F5F6SaveLoad) {
    input.lastKey = 0;
    ClearInput();
    LoadGame(QuickSaveName());
  } else if (key == kKeyF9 && settings.F9Screenshot) {
    input.lastKey = 0;
    SaveScreenshot();
  }
}

// Time lines: the moments the position passes in this step, in order.
void RunTimeLines(CRoomInstances& instances) {
  for (int i = 0; i < instances.Count(); ++i) {
    CInstance* instance = instances.At(i);
    if (instance->destroyed) continue;
    const int32_t index = instance->timeline_index;
    CTimeLine* timeline = GetTimeLine(index);
    if (timeline == nullptr) continue;
    const int32_t first = timeline->FirstMomentFrom(instance->timeline_position);
    instance->timeline_position += instance->timeline_speed;
    const int32_t last = timeline->FirstMomentFrom(instance->timeline_position);
    for (int32_t moment = first; moment < last; ++moment) PerformMoment(instance, instance, index, moment);
  }
}

// Alarms: counted down only for objects with that alarm event, in object order, each object's instances
// counted when its turn begins.
void RunAlarms() {
  for (int32_t alarm = 0; alarm < kAlarmCount; ++alarm) {
    ForEachListed(EventList(kEventAlarm, alarm), [alarm](int32_t object) {
      ForEachCountedInstance(CRoomInstances::Table::Exact, object, [alarm](CInstance* instance) {
        if (instance->alarm[alarm] >= 0 && --instance->alarm[alarm] == 0)
          PerformEvent(instance, instance, kEventAlarm, alarm);
        return true;
      });
      return true;
    });
  }
}

// Motion: friction and gravity, then the move by the speeds, destroyed instances included.
void RunAnimation(CRoomInstances& instances) {
  for (int i = 0; i < instances.Count(); ++i) {
    CInstance* instance = instances.At(i);
    if (instance->AdvanceAnimation()) PerformEvent(instance, instance, kEventOther, kOtherAnimationEnd);
  }
}

void ScrollBackgrounds(CLiveRoom& room) {
  for (CBack& layer : room.backgrounds) {
    layer.x += layer.hspeed;
    layer.y += layer.vspeed;
  }
}

// One step of the game in its fixed order. A room change request made by any pass abandons the rest of the
// step at the next check.
void Step() {
  // The game information or a splash shown inside the game window runs frames without steps until it is
  // closed (RunFramesWithoutSteps).
  RunnerKeys();
  CRoomInstances* instances = Instances();
  if (instances == nullptr) return;
  for (int i = 0; i < instances->Count(); ++i) {
    CInstance* instance = instances->At(i);
    instance->xprevious = instance->x;
    instance->yprevious = instance->y;
    instance->path_positionprevious = std::clamp(instance->path_position, 0.0, 1.0);
  }
  DispatchPass(kEventStep, kStepBegin);
  if (RoomChangeRequested()) return;
  RunTimeLines(*instances);
  if (RoomChangeRequested()) return;
  RunAlarms();
  if (RoomChangeRequested()) return;
  RunKeyboardEvents();
  if (RoomChangeRequested()) return;
  RunJoystickEvents();
  if (RoomChangeRequested()) return;
  RunMouseEvents();
  if (RoomChangeRequested()) return;

  DispatchPass(kEventStep, kStepNormal);
  if (RoomChangeRequested()) return;
  RunMotion(*instances);
  RunBoundaryEvents();
  if (RoomChangeRequested()) return;
  RunCollisionEvents();
  if (RoomChangeRequested()) return;
  DispatchPass(kEventStep, kStepEnd);
  if (RoomChangeRequested()) return;
  UpdateAutomaticParticleSystems();
  instances->RemoveDestroyed();
  RGameFlow& state = GameFlow();
  if (RoomDrawing().automaticDraw) DrawRoom();
  ScrollBackgrounds(*CurrentRoom());
  RunAnimation(*instances);
  ++state.stepCounter;
  // The debugger's displays are refreshed here once the debugger exists.
  ClearInputEdges();
}

// Whether the messages of a processing point are being handled: game code run by one of them (the close
// button's event) that processes messages itself reaches no point of its own, so that the points a game
// passes do not depend on when, within a wait, a live run's messages came.
bool& HandlingMessages() {
  static bool handling = false;
  return handling;
}

// The game window's events (a headless run's input script) go to the game or the modal view holding the
// input. A signal to end asks here for the end of the game.
void PumpMessages() {
  if (EndSignalled()) RequestChange(kRequestEndGame);
  if (const char* lost = DisplayLost()) EndForLostDisplay(lost);
  if (HandlingMessages()) return;
  struct Handling {
    Handling() { HandlingMessages() = true; }
    ~Handling() { HandlingMessages() = false; }
  } handling;
  PumpInput();
  Platform().Dialogs().ServiceWindows();
  ServiceSplash();
}

void BeginMessagePoint() {
  if (!HandlingMessages()) Platform().Points().Begin();
}

// One message processing point (InputPosition.h).
void ProcessMessages() {
  BeginMessagePoint();
  PumpMessages();
}

// A wait is one message processing point, however often it looks at the messages.
void WaitAsOnePoint(int64_t microseconds) {
  BeginMessagePoint();
  Platform().Clock().Wait(microseconds, PumpMessages);
}

// Acts on the room change request; true when the game has ended.
bool HandleRequest() {
  RGameFlow& state = GameFlow();
  const int request = state.roomChangeRequest;
  if (request == kRequestNone) return false;
  if (request >= 0) {
    RoomEnd(false);
    RoomStart(request, false);
  } else if (request == kRequestEndGame || request == kRequestEndAfterError) {
    state.running = false;
    return true;
  } else if (request == kRequestRestart) {
    GameEnd();
    GameStart();
  } else if (request == kRequestLoadGame) {
    state.roomChangeRequest = kRequestNone;
    ClearInput();
    LoadGame(state.loadFileName);
  } else {
    state.roomChangeRequest = kRequestNone;
  }
  return false;
}

// --steps: after that many frames the game ends as game_end ends it.
void CheckStepLimit() {
  RGameFlow& state = GameFlow();
  const std::optional<int64_t>& limit = RunnerOptions().steps;
  if (limit && state.framesRun >= *limit && state.roomChangeRequest != kRequestEndAfterError)
    state.roomChangeRequest = kRequestEndGame;
}

void PresentFrame() {
  EndAndPresentFrame(DestinationRectangle());
  BeginFrame();
}

// One iteration of the loop: the step, the wait to the room speed, the frame count, presenting, the
// request. The wait runs from the end of the previous wait; a slow step is not made up for.
struct RPacing {
  int64_t frameBase = 0;   // u
  int64_t secondBase = 0;  // v
  int32_t count = 0;
};

bool Iterate(RPacing& pacing) {
  RGameFlow& state = GameFlow();
  Clock& clock = Platform().Clock();
  Step();
  const int64_t now = clock.Now();
  if (now < pacing.frameBase) pacing.frameBase = now;
  int64_t period = kSecond;
  if (CLiveRoom* room = CurrentRoom()) {
    if (room->speed < 1) room->speed = 1;
    period = kSecond / room->speed;
  }
  const int64_t wait = std::clamp<int64_t>(period - (now - pacing.frameBase), 0, kSecond);
  WaitAsOnePoint(wait);
  pacing.frameBase = now + wait;
  if (pacing.frameBase < pacing.secondBase) pacing.secondBase = pacing.frameBase;
  if (pacing.frameBase / kSecond > pacing.secondBase / kSecond) {
    state.fps = pacing.count;
    pacing.count = 0;
    pacing.secondBase = pacing.frameBase;
  }
  ++pacing.count;
  ++state.framesRun;
  if (!RoomChangeRequested() && RoomDrawing().automaticDraw) PresentFrame();
  // After presenting, so that the last of the N steps is seen too.
  CheckStepLimit();
  if (HandleRequest()) return false;
  ProcessMessages();
  return true;
}

void MainLoop() {
  RGameFlow& state = GameFlow();
  if (HandleRequest()) return;
  Clock& clock = Platform().Clock();
  clock.StartTimer();
  RPacing pacing;
  pacing.frameBase = pacing.secondBase = clock.Now();
  state.fps = 0;
  ProcessMessages();
  while (state.running && !state.paused) {
    // A failure nothing below handled leaves the game in an unknown state: it is reported and ends the game
    // as a fatal error, never passed over.
    try {
      if (!Iterate(pacing)) return;
    } catch (const std::bad_alloc&) {
      ShowOutOfMemory();
      HandleRequest();
      return;
    } catch (...) {
      ShowUnexpectedError();
      HandleRequest();
      return;
    }
  }
}

}  // namespace

RGameFlow& GameFlow() {
  static CRunnerState<RGameFlow> state;
  return *state;
}

CLiveRoom* CurrentRoom() {
  RGameFlow& state = GameFlow();
  int index = state.currentRoomIndex;
  if (index < 0 || index >= static_cast<int>(state.roomStates.size())) return nullptr;
  return state.roomStates[index].get();
}

void GameStart() {
  RGameFlow& state = GameFlow();
  BuildEventLists();
  ResetGlobalVariables();
  Scoreboard().score = 0;
  Scoreboard().lives = -1;
  RoomDrawing().cursorSprite = -1;
  state.stepCounter = 0;
  Transitions().kind = 0;
  Randomize();
  RunLibraryInitCode();
  // A failed initialization is a fatal error that ends the game before its first room.
  if (state.roomChangeRequest == kRequestEndAfterError || !InitializeExtensions()) return;
  // The game window's cursor (shown or hidden by the game settings) is set here with the window.
  state.roomStates.clear();
  state.roomStates.resize(RoomCount());
  state.persistentCarry.clear();
  if (!RoomOrder().empty()) RoomStart(RoomOrder().front(), true);
}

void GameEnd() {
  RGameFlow& state = GameFlow();
  // A game that ended before any room started has no room to end.
  if (CurrentRoom() != nullptr) RoomEnd(true);
  SetCurrentInstances(nullptr);
  state.roomStates.clear();
  FinalizeExtensions();
  // The normal cursor is restored here.
}

void RunGame() {
  RGameFlow& state = GameFlow();
  if (!state.running) GameStart();
  state.running = true;
  state.paused = false;
  MainLoop();
  if (!state.running) GameEnd();
}

void PauseGame() { GameFlow().paused = true; }

void StepGame() {
  RGameFlow& state = GameFlow();
  if (!state.running || !state.paused) return;
  ProcessMessages();
  Step();
  if (!RoomChangeRequested() && RoomDrawing().automaticDraw) PresentFrame();
  HandleRequest();
  ProcessMessages();
}

void StopGame() {
  RGameFlow& state = GameFlow();
  if (state.paused) GameEnd();
  state.running = false;
  state.paused = false;
}

void CloseButton() {
  if (!GameSettings().CloseAsEsc) {
    PerformEventForAll(kEventOther, kOtherCloseButton);
    return;
  }
  // A press and a release, as of the key itself: Escape must not stay held after the window was closed.
  KeyDown(kKeyEscape);
  KeyUp(kKeyEscape);
}

void RunFramesWithoutSteps(const std::function<bool()>& shown, const std::function<void()>& draw) {
  RGameFlow& state = GameFlow();
  Clock& clock = Platform().Clock();
  int64_t frameBase = clock.Now();
  while (shown() && !RoomChangeRequested()) {
    draw();
    const int64_t now = clock.Now();
    const CLiveRoom* room = CurrentRoom();
    const int64_t period = room != nullptr && room->speed >= 1 ? kSecond / room->speed : kSecond;
    const int64_t wait = std::clamp<int64_t>(period - (now - std::min(frameBase, now)), 0, kSecond);
    WaitAsOnePoint(wait);
    frameBase = now + wait;
    ++state.framesRun;
    CheckStepLimit();
  }
}

void ProcessWindowMessages() { ProcessMessages(); }

void WaitMicroseconds(int64_t microseconds) { WaitAsOnePoint(microseconds); }
