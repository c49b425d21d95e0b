// Following paths step by step: where an instance stands after path_start and each path update, what the
// start refuses, the continue action with a turned path, and the cases that must not move it at all (a scale
// of 0, a speed or a speed factor that is not a number, a path deleted or emptied under it). The same path
// changing under the instance is followed as it is now.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "graphics/Room_Draw.h"
#include "resources/Path_Main.h"
#include "runtime/Motion_Path.h"
#include "runtime/Run_Main.h"

namespace {

using namespace gameworld;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class PathFollowing : public GameWorld {
 protected:
  // A new path through the points, straight and open.
  static int32_t AddPath(const std::vector<RPathPoint>& points) {
    const int32_t index = NewPathSlot();
    GetPath(index)->SetClosed(false);
    for (const RPathPoint& p : points) GetPath(index)->AddPoint(p.x, p.y, p.speed);
    return index;
  }
  CInstance walker{kInstanceIdBase + 1, -1, 10, 20};
};

TEST_F(PathFollowing, StartRefusesWhatCannotBeFollowed) {
  const int32_t line = AddPath({{0, 0, 100}, {100, 0, 100}});
  const int32_t point = AddPath({{5, 5, 100}});
  const struct {
    const char* what;
    RPathStart start;
    int32_t index;
  } cases[] = {
      {"a missing path", {.path = 99, .speed = 4}, -1},
      {"a path of length 0", {.path = point, .speed = 4}, -1},
      {"a negative scale", {.path = line, .speed = 4, .scale = -1}, -1},
      {"a negative index is only stored", {.path = -7, .speed = 4}, -7},
  };
  for (const auto& c : cases) {
    CInstance i(kInstanceIdBase + 2, -1, 10, 20);
    PathStart(i, c.start);
    EXPECT_EQ(i.path_index, c.index) << c.what;
    EXPECT_EQ(i.x, 10) << c.what;
    EXPECT_FALSE(PathUpdate(i)) << c.what;
    EXPECT_EQ(i.x, 10) << c.what;
  }
}

TEST_F(PathFollowing, NothingThatIsNotANumberReachesThePosition) {
  const struct {
    const char* what;
    void (*spoil)(CInstance&);
  } cases[] = {
      {"scale 0", [](CInstance& i) { i.path_scale = 0; }},
      {"speed NaN", [](CInstance& i) { i.path_speed = kNaN; }},
      {"speed factor NaN", [](CInstance& i) { GetPath(i.path_index)->ChangePoint(0, 0, 0, kNaN); }},
      {"orientation NaN", [](CInstance& i) { i.path_orientation = kNaN; }},
      {"path deleted", [](CInstance& i) { DeletePath(i.path_index); }},
      {"points cleared", [](CInstance& i) { GetPath(i.path_index)->ClearPoints(); }},
  };
  for (const auto& c : cases) {
    ResetWorld();
    CInstance i(kInstanceIdBase + 2, -1, 0, 0);
    PathStart(i, {.path = AddPath({{0, 0, 100}, {100, 0, 100}}), .speed = 4});
    ASSERT_FALSE(PathUpdate(i));
    c.spoil(i);
    PathUpdate(i);
    PathUpdate(i);
    EXPECT_EQ(i.x, 4) << c.what;
    EXPECT_EQ(i.y, 0) << c.what;
    EXPECT_FALSE(std::isnan(i.path_position)) << c.what;
  }
}

TEST_F(PathFollowing, APathChangedUnderTheInstanceIsFollowedAsItIsNow) {
  const int32_t path = AddPath({{0, 0, 100}, {100, 0, 100}});
  PathStart(walker, {.path = path, .speed = 10});
  EXPECT_EQ(walker.x, 0);
  PathUpdate(walker);
  EXPECT_DOUBLE_EQ(walker.x, 10);
  // Turned to run downwards and twice as long: a tenth of the way is 20 pixels down now.
  GetPath(path)->ChangePoint(1, 0, 200, 100);
  PathUpdate(walker);
  EXPECT_NEAR(walker.x, 0, 1e-9);
  EXPECT_NEAR(walker.y, 30, 1e-9);
  // The instance faces the way it went (10 left, 30 down), with its own speed 0.
  EXPECT_EQ(walker.speed, 0);
  EXPECT_NEAR(walker.direction, 180 + std::atan(3.0) * 180 / std::numbers::pi, 1e-9);
}

TEST_F(PathFollowing, ContinueAttachesTheTurnedAndScaledPathAgainAtItsEnd) {
  const int32_t path = AddPath({{0, 0, 100}, {50, 0, 100}});
  PathStart(walker, {.path = path, .speed = 20, .endAction = 2, .relative = true, .orientation = 90, .scale = 2});
  // 100 pixels along the scaled path, upwards: 5 steps reach the end, the sixth runs 20 pixels on.
  for (int n = 0; n < 4; ++n) EXPECT_FALSE(PathUpdate(walker));
  EXPECT_TRUE(PathUpdate(walker));
  PathUpdate(walker);
  EXPECT_NEAR(walker.x, 10, 1e-9);
  EXPECT_NEAR(walker.y, 20 - 120, 1e-9);
  EXPECT_EQ(walker.path_index, path);
}

TEST_F(PathFollowing, TheMotionPassGivesTheEndOfPathEventOnceAndMovesByTheSpeedAfterIt) {
  const int32_t object = AddObject();
  const int32_t path = AddPath({{0, 0, 100}, {64, 0, 100}});
  On(object, kOther, kOtherEndOfPath, "show_debug_message(string(x)); hspeed = 3;");
  const int32_t room = AddRoom();
  SetRoomOrder({room});
  GoTo(room);
  CInstance& i = Live().AddInstance(object, 0, 0);
  PathStart(i, {.path = path, .speed = 16});
  // Single steps as the debugger makes them, without drawing.
  RGameFlow& state = GameFlow();
  state.running = state.paused = true;
  RoomDrawing().automaticDraw = false;
  for (int n = 0; n < 6; ++n) StepGame();
  // The event comes in the fourth step at 64; the speed it sets moves the instance in the same step.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"64"}));
  EXPECT_EQ(i.path_index, -1);
  EXPECT_EQ(i.x, 64 + 3 * 3);
  EXPECT_EQ(i.path_positionprevious, 1);
}

}  // namespace
