// Games that build resources while they run, played headless: a room duplicated and given an instance, then
// entered; a path built in code and followed; script_execute with more arguments than a script takes; a
// parent set at run time reaching with(); and an object deleting itself and clearing its own event in its
// step event (the sanitizer build runs the same games).
#include <gtest/gtest.h>

#include "GameRun.h"

namespace {

class ResourceGame : public GameRunTest {};

// The copy of room 1 becomes room 2: the expected lines show its copied instance (id offset 2, at
// x 5) created before the added one (offset 3, at x 30), both under the caption set on the copy.
TEST_F(ResourceGame, ADuplicatedRoomWithAnAddedInstanceIsEntered) {
  const std::string project = Game(
      {Obj("control", {Ev(kCreate, 0,
                          "r = room_duplicate(1); id1 = room_instance_add(r, 30, 40, 1);"
                          "room_set_caption(r, 'copy');" + Say("'added ' + string(id1 - 100000)") +
                              "room_goto(r);")}),
       Obj("thing", {Ev(kCreate, 0, Say("string(room) + ' ' + string(id - 100000) + ' ' + string(x) + ' ' + room_caption"))})},
      {Room("first", {At(0)}), Room("second", {At(1, 5, 6)})});
  const GameRunResult r = Play(project, {"--steps", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"added 3", "2 2 5 copy", "2 3 30 copy"}));
}

// The path runs 100 right then 50 down, so its length is 150, and half of it (75) lies on the
// first segment at x 75.
TEST_F(ResourceGame, APathBuiltInCodeIsFollowed) {
  const std::string project = Game(
      {Obj("walker", {Ev(kCreate, 0,
                         "n = 0; p = path_add(); path_add_point(p, 0, 0, 100); path_add_point(p, 100, 0, 100);"
                         "path_add_point(p, 100, 50, 100); path_set_closed(p, false);"
                         "path_start(p, 10, 0, true);" +
                             Say("string(path_get_length(p)) + ' ' + string(path_get_x(p, 0.5)) + ' ' + "
                                 "string(path_get_point_y(p, 2))")),
                      Ev(kStep, 0, "n += 1;"), Ev(kStep, kEnd, "if (n == 5 || n == 12) " + Say("string(round(x)) + ' ' + string(round(y))"))})},
      {Room("r", {At(0)})});
  const GameRunResult r = Play(project, {"--steps", "12"});
  EXPECT_EQ(r.status, 0) << r.err;
  // At speed 10 per step, step 5 has covered 50 (x 50, y 0) and step 12 has covered 120: 100 along
  // the top, then 20 down.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"150 75 50", "50 0", "100 20"}));
}

// Fifteen arguments fill argument0 to argument14, so sum gives 1 + 15 * 100 = 1501 while
// argument15 reads 0. A failing script and a missing script index each return 0 and write their
// error.
TEST_F(ResourceGame, ScriptExecutePassesAtMostFifteenArguments) {
  const std::string project = Game(
      {Obj("o", {Ev(kCreate, 0,
                    Say("string(script_execute(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15))") +
                        Say("string(script_execute(1))") + Say("string(script_execute(9))"))})},
      {Room("r", {At(0)})},
      "\"scripts\":[{\"name\":\"sum\",\"text\":\"return argument0 + argument14 * 100 + argument15 * 10000;\"},"
      "{\"name\":\"bad\",\"text\":\"return undefined_variable_here;\"}]");
  const GameRunResult r = Play(project, {"--steps", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"1501", "0", "0"}));
  EXPECT_NE(r.err.find("undefined_variable_here"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Trying to execute non-existing script."), std::string::npos) << r.err;
}

// Objects 0 to 3 are parent, child, control and doomed. with (0) first reaches the child in step
// 2, once it has been given parent 0, which prints control's n as 1, 2 and 3. In step 4 control
// clears its own end-step event, so nothing more prints. Doomed deletes its own object in its
// first step and prints only once.
TEST_F(ResourceGame, ObjectsChangedByTheirOwnStepEvents) {
  const std::string project = Game(
      {Obj("parent", {}),
       Obj("child", {Ev(kStep, 0, "n += 1; if (n == 2) object_set_parent(1, 0);")}, ""),
       Obj("control", {Ev(kCreate, 0, "n = 0"),
                       Ev(kStep, kEnd, "with (0) " + Say("'with ' + string(other.n)") +
                                          "if (n == 3) { object_event_clear(2, 3, 2); object_delete(2); } n += 1;")}),
       Obj("doomed", {Ev(kStep, 0, "object_delete(3); " + Say("'deleted ' + string(object_exists(3))"))})},
      {Room("r", {At(1, 0, 0, "n = 0"), At(2), At(3)})});
  const GameRunResult r = Play(project, {"--steps", "6"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"deleted 0", "with 1", "with 2", "with 3"}));
}

}  // namespace
