// Entering and leaving rooms, persistent rooms and instances, the instance functions that create, copy,
// change and destroy, and the room change requests.
#include <string>
#include <vector>

#include "GameWorld.h"
#include "runtime/Run_Main.h"
#include "script/Code_Variable.h"

namespace {

using namespace gameworld;
using Lines = std::vector<std::string>;

// Adds nothing to GameWorld. Each test builds its objects, rooms and room order from an empty
// world.
class RoomFlow : public GameWorld {};

TEST_F(RoomFlow, GameStartRunsCreationThenCreateEventsThenGameStartThenRoomCodeThenRoomStart) {
  const int32_t a = AddObject(), b = AddObject();
  for (auto [object, name] : {std::pair{a, "a"}, std::pair{b, "b"}}) {
    // Traced attaches an event that appends the given label to Trace() when it runs, so the order
    // of events can be compared as a list of lines.
    Traced(object, kCreate, 0, std::string(name) + " create");
    Traced(object, kOther, kGameStart, std::string(name) + " game start");
    Traced(object, kOther, kRoomStart, std::string(name) + " room start");
  }
  // The create event of a creates a third instance: it has its create event at once and is not visited again.
  On(a, kCreate, 0, "instance_create(9, 9, " + std::to_string(b) + ")");
  const int32_t room = AddRoom("show_debug_message(\"room code\")");
  // The last argument is the instance's creation code. The expected trace shows that it runs just
  // before that instance's create event.
  Place(room, a, 1, 0, "show_debug_message(\"a code\")");
  Place(room, b, 2, 0, "show_debug_message(\"b code\")");
  SetRoomOrder({room});

  // With true, game start events run, as the expected trace shows. Tests that pass false see no
  // game start events.
  RoomStart(room, true);

  // Trace walk: a's creation code runs, then its create event. That create event makes the third
  // instance, whose create event runs at once. Only after that do b's code and b's create run.
  // Game start events then run for all three instances, then the room code, then room start for
  // all three.
  EXPECT_EQ(Trace(), (Lines{"a code", "a create", "b create", "b code", "b create", "a game start",
                            "b game start", "b game start", "room code", "a room start", "b room start",
                            "b room start"}));
  EXPECT_EQ(CurrentInstances(), &Live());
  ASSERT_EQ(Live().Count(), 3) << testing::PrintToString(errors);
  // The two placed instances take the ids at kInstanceIdBase + 1 and + 2, so the instance created
  // at run time gets + 3.
  EXPECT_EQ(Live().At(2)->id, kInstanceIdBase + 3) << "new ids continue after the game data's last id";
  EXPECT_EQ(GetRoom(room)->placed.size(), 2u) << "the room resource is never changed";
  EXPECT_TRUE(errors.empty());
}

// A broken instance creation code and a broken room code are each reported once, and the create
// event between them still runs.
TEST_F(RoomFlow, CreationCodesThatDoNotCompileAreShownAndTheRoomGoesOn) {
  const int32_t a = AddObject();
  Traced(a, kCreate, 0, "create");
  const int32_t room = AddRoom("y = ;");
  Place(room, a, 0, 0, "x = ;");
  SetRoomOrder({room});

  RoomStart(room, true);

  ASSERT_EQ(errors.size(), 2u);
  // The instance's message comes first, matching its creation code running before the room code.
  // Parts of a message are separated by \r.
  EXPECT_TRUE(errors[0].starts_with("COMPILATION ERROR in initialization code for instance\rError in code at line 1"))
      << errors[0];
  EXPECT_TRUE(errors[1].starts_with("COMPILATION ERROR in room script\rError in code at line 1")) << errors[1];
  EXPECT_EQ(Trace(), (Lines{"create"}));
  // A compilation error leaves no room change request, so the room keeps going.
  EXPECT_FALSE(RoomChangeRequested()) << "not fatal";
}

TEST_F(RoomFlow, GameEndInTheFirstCreateEventStopsTheGameStartAndRoomStartEvents) {
  const int32_t a = AddObject();
  // game_end in the first create event sets kRequestEndGame, and no game start or room start event
  // runs after it.
  On(a, kCreate, 0, "game_end()");
  Traced(a, kOther, kGameStart, "game start");
  Traced(a, kOther, kRoomStart, "room start");
  const int32_t room = AddRoom();
  Place(room, a, 0, 0);
  SetRoomOrder({room});

  RoomStart(room, true);

  EXPECT_TRUE(Trace().empty());
  EXPECT_EQ(GameFlow().roomChangeRequest, kRequestEndGame);
}

// A persistent instance placed in room 0 travels to room 1 and back. Room 0 is made afresh, and its placed copy
// of the traveller gives way to the one carried, which keeps its id and state and has no create event again.
TEST_F(RoomFlow, PersistentInstanceTravelsKeepingItsIdAndStateWithoutCreateEvents) {
  const int32_t traveller = AddObject(-1, 0, true), stay = AddObject();
  Traced(traveller, kCreate, 0, "traveller create");
  Traced(traveller, kOther, kRoomStart, "traveller room start");
  Traced(stay, kCreate, 0, "stay create");
  const int32_t first = AddRoom(), second = AddRoom();
  const int32_t id = Place(first, traveller, 10, 10);
  Place(first, stay, 0, 0);
  SetRoomOrder({first, second});
  RoomStart(first, true);
  CInstance* player = Live().FindLiveById(id);
  // Position, alarm 2 and a variable are changed after creation, so the checks after the round
  // trip show that state was carried along and not rebuilt.
  player->SetPosition(50, 10);
  player->SetAlarm(2, 7);
  Run("lives_left = 3", player);
  // Cleared so that only the events caused by the two room changes are compared.
  Trace().clear();

  GoTo(second);
  ASSERT_EQ(LiveInstances().size(), 1u);
  EXPECT_EQ(LiveInstances()[0]->id, id);
  // The carry list is already empty once the traveller has been placed in the second room.
  EXPECT_EQ(GameFlow().persistentCarry.size(), 0u);

  GoTo(first);
  const auto live = LiveInstances();
  // On return, the fresh instance of stay comes first and the carried traveller comes after it.
  // The traveller's placed copy in the first room does not appear.
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0]->object_index, stay);
  player = live[1];
  EXPECT_EQ(player->id, id);
  EXPECT_EQ(player->x, 50);
  EXPECT_EQ(player->Alarm(2), 7);
  EXPECT_EQ(Value("lives_left", player).real, 3);
  EXPECT_EQ(Live().FindLiveById(id), player);
  // The traveller gets room start in both rooms but never a second create. Stay is created again
  // because the first room is not persistent.
  EXPECT_EQ(Trace(), (Lines{"traveller room start", "stay create", "traveller room start"}));
}

// A persistent room keeps its instances as they were; room_persistent set to false in it before leaving makes
// the next visit a fresh one.
TEST_F(RoomFlow, PersistentRoomIsKeptUntilItStopsBeingPersistent) {
  struct Case {
    const char* name;
    bool persistentWhenLeft;
    double x;
    Lines trace;
  };
  // Kept: the moved x of 77 survives and only room start runs. Made afresh: x returns to the
  // placed 5, and create, room code and room start all run again.
  const std::vector<Case> cases = {
      {"kept", true, 77, {"room start"}},
      {"made afresh", false, 5, {"create", "room code", "room start"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own world, because the first case leaves a stored room state behind.
    ResetWorld();
    const int32_t a = AddObject();
    Traced(a, kCreate, 0, "create");
    Traced(a, kOther, kRoomStart, "room start");
    const int32_t kept = AddRoom("show_debug_message(\"room code\")", true), other = AddRoom();
    Place(kept, a, 5, 5);
    SetRoomOrder({kept, other});
    RoomStart(kept, true);
    CInstance* instance = LiveInstances()[0];
    instance->SetPosition(77, 5);
    Run("note = \"here\"", instance);
    // Clearing the flag while in the room decides whether leaving it stores the room's state.
    CurrentRoom()->persistent = c.persistentWhenLeft;

    GoTo(other);
    // A stored state exists for the room only if it was persistent at the moment it was left.
    EXPECT_EQ(GameFlow().roomStates[kept] != nullptr, c.persistentWhenLeft);
    Trace().clear();
    GoTo(kept);

    ASSERT_EQ(LiveInstances().size(), 1u);
    EXPECT_EQ(LiveInstances()[0]->x, c.x);
    EXPECT_EQ(Trace(), c.trace);
    if (c.persistentWhenLeft) {
      // Only a kept instance still has note. A fresh instance never ran the code that set it.
      EXPECT_EQ(Value("note", LiveInstances()[0]).string, "here");
    }
  }
}

TEST_F(RoomFlow, RequestsMadeByRoomEndAndGameEndEventsAreLost) {
  const int32_t a = AddObject();
  On(a, kOther, kRoomEnd, "room_goto(0)");
  On(a, kOther, kGameEnd, "game_restart()");
  const int32_t first = AddRoom(), second = AddRoom();
  Place(first, a, 0, 0);
  SetRoomOrder({first, second});
  RoomStart(first, true);

  // The request to go to second is made before RoomEnd. The room_goto(0) from the room end event
  // and the game_restart from the game end event must not replace it.
  RequestRoom(second);
  RoomEnd(true);
  EXPECT_EQ(GameFlow().roomChangeRequest, second);
}

TEST_F(RoomFlow, AFatalErrorInARoomEndEventStillEndsTheGame) {
  const int32_t a = AddObject();
  On(a, kOther, kRoomEnd, "room_goto(99)");
  const int32_t first = AddRoom(), second = AddRoom();
  Place(first, a, 0, 0);
  SetRoomOrder({first, second});
  RoomStart(first, true);

  RequestRoom(second);
  // room_goto(99) in the room end event is a fatal error. Unlike an ordinary request, it turns the
  // pending move to second into kRequestEndAfterError.
  RoomEnd(false);
  EXPECT_EQ(GameFlow().roomChangeRequest, kRequestEndAfterError);
  EXPECT_EQ(errors, (Lines{"Unexisting room number: 99"}));
}

// Rooms 3, 1, 2 in that order; the game is in the room given.
TEST_F(RoomFlow, RoomRequestsFollowTheRoomOrder) {
  struct Case {
    const char* call;
    std::vector<RValue> args;
    int32_t current;
    int expectedRequest;
    const char* error;
  };
  // Only the first and last rooms of the order have no previous or next room. Room 0 is deleted,
  // so going to it is an error. room_restart asks for the current room.
  const std::vector<Case> cases = {
      {"room_goto", {2.0}, 3, 2, nullptr},
      {"room_goto", {99.0}, 3, kRequestEndAfterError, "Unexisting room number: 99"},
      {"room_goto", {0.0}, 3, kRequestEndAfterError, "Unexisting room number: 0"},
      {"room_goto_next", {}, 3, 1, nullptr},
      {"room_goto_next", {}, 1, 2, nullptr},
      {"room_goto_next", {}, 2, kRequestEndAfterError, "Moving to next room after the last room."},
      {"room_goto_previous", {}, 2, 1, nullptr},
      {"room_goto_previous", {}, 3, kRequestEndAfterError, "Moving to previous room before the first room."},
      {"room_restart", {}, 1, 1, nullptr},
      {"game_end", {}, 1, kRequestEndGame, nullptr},
      {"game_restart", {}, 1, kRequestRestart, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " from room " + std::to_string(c.current));
    ResetWorld();
    // The errors and the error state are reset for each case, since a fatal error sticks, and one
    // case's end after error would otherwise hide the request of the next.
    errors.clear();
    CurrentErrorState() = ErrorState{};
    for (int i = 0; i < 4; ++i) AddRoom();
    // Four rooms are made and room 0 is removed, leaving rooms 1 to 3 for the order 3, 1, 2.
    Rooms().Delete(0);
    SetRoomOrder({3, 1, 2});
    RoomStart(c.current, false);
    Call(c.call, c.args);
    EXPECT_EQ(GameFlow().roomChangeRequest, c.expectedRequest);
    EXPECT_EQ(errors, c.error ? Lines{c.error} : Lines{});
  }
}

TEST_F(RoomFlow, LaterRequestsDoNotReplaceTheEndAfterAFatalError) {
  const int32_t room = AddRoom();
  SetRoomOrder({room});
  RoomStart(room, true);
  // Room 5 does not exist, so this call is fatal. The valid goto and the restart after it are
  // ignored.
  Call("room_goto", {5.0});
  Call("room_goto", {static_cast<double>(room)});
  Call("game_restart", {});
  EXPECT_EQ(GameFlow().roomChangeRequest, kRequestEndAfterError);
}

TEST_F(RoomFlow, NeighbourRoomsInTheRoomOrder) {
  for (int i = 0; i < 4; ++i) AddRoom();
  SetRoomOrder({3, 1, 2});
  const struct {
    int32_t room;
    double previous, next;
  } cases[] = {{3, -1, 1}, {1, 3, 2}, {2, 1, -1}, {0, -1, -1}, {7, -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    EXPECT_EQ(Call("room_previous", {static_cast<double>(c.room)}).real, c.previous);
    EXPECT_EQ(Call("room_next", {static_cast<double>(c.room)}).real, c.next);
  }
}

TEST_F(RoomFlow, InstanceChangeKeepsIdAndStateAndTakesTheNewObjectsProperties) {
  // AddObject takes the sprite and then the depth. These values are checked after the change to
  // show that the new object's sprite and depth are taken.
  const int32_t from = AddObject(3, 5), into = AddObject(4, -2);
  Traced(from, kDestroy, 0, "from destroy");
  Traced(into, kCreate, 0, "into create");
  Traced(from, kCreate, 0, "from create");
  const int32_t room = AddRoom();
  Place(room, from, 10, 20);
  SetRoomOrder({room});
  RoomStart(room, true);
  CInstance* old = LiveInstances()[0];
  const int32_t id = old->id;
  old->SetAlarm(4, 9);
  // With true, the old object's destroy event and the new object's create event run. The code then
  // goes on for the old instance, which is now marked destroyed.
  Run("kept = 12; instance_change(" + std::to_string(into) + ", true); after = 1", old);

  EXPECT_EQ(Trace(), (Lines{"from create", "from destroy", "into create"}));
  EXPECT_TRUE(old->destroyed);
  ASSERT_EQ(LiveInstances().size(), 1u);
  CInstance* changed = LiveInstances()[0];
  EXPECT_EQ(changed->id, id);
  EXPECT_EQ(changed->object_index, into);
  EXPECT_EQ(changed->sprite_index, 4);
  EXPECT_EQ(changed->depth, -2);
  EXPECT_EQ(changed->x, 10);
  EXPECT_EQ(changed->y, 20);
  EXPECT_EQ(changed->Alarm(4), 9);
  EXPECT_EQ(Value("kept", changed).real, 12);
  EXPECT_EQ(Value("after", old).real, 1) << "the code goes on for the old instance";
  // Find returns -1 because after was set on the old instance after the change. The changed
  // instance never receives it.
  EXPECT_EQ(changed->locals.Find(FindVariableId("after")), -1);
  EXPECT_EQ(Live().Exact(into), (std::vector<CInstance*>{changed}));
  EXPECT_EQ(Live().FindLiveById(id), changed);

  Trace().clear();
  // With 0, no events run. The sprite switches to 3, the from object's sprite.
  Call("instance_change", {static_cast<double>(from), 0.0}, changed);
  EXPECT_TRUE(Trace().empty()) << "no events without perf";
  EXPECT_EQ(LiveInstances()[0]->sprite_index, 3);

  // A missing object gives a message and changes nothing. The instance count stays at one.
  Call("instance_change", {42.0, 1.0}, LiveInstances()[0]);
  EXPECT_EQ(errors, (Lines{"Asking to change into non-existing object: 42"}));
  EXPECT_EQ(LiveInstances().size(), 1u);
}

TEST_F(RoomFlow, InstanceCreateCopyDestroyAndSprite) {
  const int32_t a = AddObject(0);
  On(a, kCreate, 0, "show_debug_message(\"create \" + string(instance_number(self)))");
  Traced(a, kDestroy, 0, "destroy");
  const int32_t room = AddRoom();
  SetRoomOrder({room});
  RoomStart(room, true);

  const double created = Call("instance_create", {RValue(30.0), RValue(40.0), RValue(double(a))}).real;
  EXPECT_EQ(created, kInstanceIdBase + 1);
  CInstance* original = Live().FindLiveById(kInstanceIdBase + 1);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->x, 30);
  Run("mark = \"m\"", original);
  original->SetDirection(90);
  original->SetSpeed(2);

  // Copies take the next ids in turn. The copy made with 1 runs the create event, which is why the
  // trace shows two create lines.
  EXPECT_EQ(Call("instance_copy", {0.0}, original).real, kInstanceIdBase + 2);
  EXPECT_EQ(Call("instance_copy", {1.0}, original).real, kInstanceIdBase + 3);
  for (int32_t id : {kInstanceIdBase + 2, kInstanceIdBase + 3}) {
    CInstance* copy = Live().FindLiveById(id);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->x, 30);
    // A direction of 90 and a speed of 2 are kept as vspeed -2, since y grows downward.
    EXPECT_EQ(copy->vspeed, -2);
    EXPECT_EQ(Value("mark", copy).string, "m");
  }
  EXPECT_EQ(Live().Exact(a).size(), 3u);

  Call("instance_destroy", {}, original);
  EXPECT_TRUE(original->destroyed);
  EXPECT_EQ(Trace(), (Lines{"create 1", "create 1", "destroy"}));

  // A non-existing object creates nothing: the result is Owner::Noone and a message is recorded.
  EXPECT_EQ(Call("instance_create", {RValue(0.0), RValue(0.0), RValue(7.0)}).real, Owner::Noone);
  EXPECT_EQ(Live().Count(), 3);

  Call("instance_sprite", {9.0}, original);
  EXPECT_EQ(errors, (Lines{"Creating instance for non-existing object: 7", "Setting instance to non-existing sprite: 9"}));
  // An unknown sprite leaves sprite_index at the object's sprite 0 and records a message.
  EXPECT_EQ(original->sprite_index, 0);
}

}  // namespace
