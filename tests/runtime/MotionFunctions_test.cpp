// The motion functions on a room of 16 x 16 blocks: snapping, wrapping, moving to contact and out of other
// instances, bouncing off walls and into corners, random places under a fixed seed, and the distances to a
// point and to the nearest instance of an object.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "InstanceSprites.h"
#include "runtime/Object_Lists.h"
#include "script/Support_Random.h"

namespace {

using namespace gameworld;

constexpr int32_t kBlock = 0;

class MotionFunctions : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    Enter();
  }
  // A fresh 640 x 480 room with a mover, a solid wall object and a wall that is not solid.
  void Enter(int32_t width = 640, int32_t height = 480) {
    ResetWorld();
    LoadTestSprites({{16, 16, 0, 0, {0, 0, 15, 15}, 1, false}});
    mover = AddObject(kBlock);
    wall = AddObject(kBlock);
    GetObject(wall)->solid = true;
    ghost = AddObject(kBlock);
    const int32_t room = AddRoom();
    GetRoom(room)->width = width;
    GetRoom(room)->height = height;
    SetRoomOrder({room});
    BuildEventLists();
    RoomStart(room, true);
  }
  CInstance& Add(int32_t object, double x, double y) { return Live().AddInstance(object, x, y); }

  int32_t mover = -1, wall = -1, ghost = -1;
};

TEST_F(MotionFunctions, SnapToAndTestAGrid) {
  const struct {
    double x, y, hsnap, vsnap;
    bool snapped;
    double snapX, snapY;
  } cases[] = {
      {33, 47, 16, 16, false, 32, 48},
      {32, 48, 16, 16, true, 32, 48},
      {32.0005, 47.9995, 16, 16, true, 32, 48},
      {32.002, 48, 16, 16, false, 32, 48},
      // A snap of 0 or less leaves its coordinate alone.
      {33, 47, 0, 16, false, 33, 48},
      {33, 47, 16, -4, false, 32, 47},
      {33, 47, 0, 0, true, 33, 47},
      // Halves go to the even multiple.
      {24, 40, 16, 16, false, 32, 32},
      {-40, 8, 16, 16, false, -32, 0},
  };
  for (const auto& c : cases) {
    CInstance& i = Add(mover, c.x, c.y);
    const std::string what = std::to_string(c.x) + ", " + std::to_string(c.y);
    EXPECT_EQ(Call("place_snapped", {c.hsnap, c.vsnap}, &i).real, c.snapped ? 1 : 0) << what;
    Call("move_snap", {c.hsnap, c.vsnap}, &i);
    EXPECT_EQ(i.x, c.snapX) << what;
    EXPECT_EQ(i.y, c.snapY) << what;
    EXPECT_EQ(i.bbox_left, static_cast<int32_t>(c.snapX)) << what << ": the box moves along";
  }
}

TEST_F(MotionFunctions, WrapRoundTheRoom) {
  const struct {
    double x, y;
    bool hor, vert;
    double margin, wrappedX, wrappedY;
  } cases[] = {
      {-5, 100, true, false, 0, 635, 100},
      {645, 100, true, true, 0, 5, 100},
      {-5, -5, false, true, 0, -5, 475},
      {-5, 485, false, false, 0, -5, 485},
      {-15, 490, true, true, 10, 645, 490},
      {700, 100, true, false, 10, 40, 100},
      {640, 480, true, true, 0, 640, 480},
  };
  for (const auto& c : cases) {
    CInstance& i = Add(mover, c.x, c.y);
    Call("move_wrap", {c.hor ? 1.0 : 0.0, c.vert ? 1.0 : 0.0, c.margin}, &i);
    EXPECT_EQ(i.x, c.wrappedX) << c.x << ", " << c.y;
    EXPECT_EQ(i.y, c.wrappedY) << c.x << ", " << c.y;
    EXPECT_EQ(i.bbox_top, static_cast<int32_t>(c.wrappedY));
  }
}

TEST_F(MotionFunctions, ContactAndOutsideAgainstAWallTenPixelsAway) {
  // The mover's box spans 100..115; the wall's starts at 126.
  const struct {
    const char* call;
    double dir, maxdist;
    double startX;
    bool solidWall;
    double endX, result;
  } cases[] = {
      {"move_contact_solid", 0, -1, 100, true, 110, 0},
      {"move_contact_solid", 0, 4, 100, true, 104, 0},
      {"move_contact_solid", 180, 5, 100, true, 95, 0},
      // A wall that is not solid stops only the functions that test every instance.
      {"move_contact_solid", 0, -1, 100, false, 1100, 0},
      {"move_contact_all", 0, -1, 100, false, 110, 0},
      // Already inside: nothing moves to contact.
      {"move_contact_solid", 180, -1, 120, true, 120, 0},
      {"move_outside_solid", 180, -1, 120, true, 110, 1},
      {"move_outside_solid", 180, 3, 120, true, 117, 0},
      {"move_outside_all", 180, -1, 120, false, 110, 1},
      {"move_outside_solid", 180, -1, 100, true, 100, 1},
      // Walks of 10^9 pixels away from the wall, or from beyond it, go all the way at once.
      {"move_contact_solid", 180, 1e9, 100, true, 100 - 1e9, 0},
      {"move_contact_all", 0, 1e9, 150, false, 150 + 1e9, 0},
      {"move_contact_solid", 0, 1e9, 100, true, 110, 0},
  };
  for (const auto& c : cases) {
    Enter();
    CInstance& i = Add(mover, c.startX, 100);
    Add(c.solidWall ? wall : ghost, 126, 100);
    const RValue result = Call(c.call, {c.dir, c.maxdist}, &i);
    const std::string what = std::string(c.call) + " " + std::to_string(c.dir) + " " + std::to_string(c.maxdist);
    EXPECT_NEAR(i.x, c.endX, 1e-9) << what;
    EXPECT_NEAR(i.y, 100, 1e-9) << what;
    if (std::string(c.call).starts_with("move_outside")) {
      EXPECT_EQ(result.real, c.result) << what;
    }
  }
  // move_contact: to contact when free, else out of the wall.
  for (const double startX : {100.0, 120.0}) {
    Enter();
    CInstance& i = Add(mover, startX, 100);
    Add(wall, 126, 100);
    Call("move_contact", {startX == 100 ? 0.0 : 180.0}, &i);
    EXPECT_NEAR(i.x, 110, 1e-9) << startX;
  }
}

TEST_F(MotionFunctions, BounceOffAWallAndIntoACorner) {
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> walls;
    double hspeed, vspeed;
    double bouncedH, bouncedV;
  } cases[] = {
      {"vertical wall", {{126, 84}, {126, 100}, {126, 116}}, 4, 2, -4, 2},
      {"horizontal wall", {{84, 126}, {100, 126}, {116, 126}}, 4, 4, 4, -4},
      {"corner", {{126, 100}, {100, 126}, {126, 126}}, 4, 4, -4, -4},
      {"the corner's tip only", {{126, 126}}, 4, 4, -4, -4},
      {"nothing ahead", {{200, 200}}, 4, 4, 4, 4},
  };
  for (const auto& c : cases) {
    Enter();
    CInstance& ball = Add(mover, 108, 108);
    for (const auto& [x, y] : c.walls) Add(wall, x, y);
    ball.SetHspeed(c.hspeed);
    ball.SetVspeed(c.vspeed);
    Call("move_bounce_solid", {0.0}, &ball);
    EXPECT_EQ(ball.hspeed, c.bouncedH) << c.what;
    EXPECT_EQ(ball.vspeed, c.bouncedV) << c.what;
  }
}

TEST_F(MotionFunctions, AdvancedBounceReflectsBetweenTheFreeDirections) {
  const struct {
    const char* what;
    const char* call;
    double x, y, direction, previousX;
    double bounced, endX;
  } cases[] = {
      // Head on against a vertical wall the free directions lie symmetrically: straight back.
      {"head on", "move_bounce_solid", 108, 100, 0, 108, 180, 108},
      {"head on, all instances", "move_bounce_all", 108, 100, 0, 108, 180, 108},
      {"away from the wall", "move_bounce_solid", 108, 100, 180, 108, 180, 108},
      // Stuck in the wall, the ball first goes back to where it was.
      {"stuck", "move_bounce_solid", 114, 100, 0, 104, 180, 104},
  };
  for (const auto& c : cases) {
    Enter();
    CInstance& ball = Add(mover, c.x, c.y);
    ball.xprevious = c.previousX;
    ball.yprevious = c.y;
    for (double y : {68.0, 84.0, 100.0, 116.0, 132.0}) Add(wall, 126, y);
    ball.SetDirection(c.direction);
    ball.SetSpeed(4);
    Call(c.call, {1.0}, &ball);
    EXPECT_NEAR(ball.direction, c.bounced, 1e-9) << c.what;
    EXPECT_EQ(ball.x, c.endX) << c.what;
    EXPECT_NEAR(ball.speed, 4, 1e-9) << c.what;
  }
}

TEST_F(MotionFunctions, RandomPlacesKeepTheBoxInTheRoomAndFollowTheSeed) {
  // With the seed fixed the places come from the generator in order, x before y, and the box stays inside
  // 0..640 x 0..480 (positions 0..624 and 0..464).
  SetRandomSeed(12345);
  std::vector<std::pair<double, double>> expected;
  for (int n = 0; n < 5; ++n) {
    const double x = RandomBelow(625), y = RandomBelow(465);
    expected.emplace_back(x, y);
  }
  SetRandomSeed(12345);
  CInstance& i = Add(mover, 0, 0);
  for (const auto& [x, y] : expected) {
    Call("move_random", {0.0, 0.0}, &i);
    EXPECT_EQ(i.x, x);
    EXPECT_EQ(i.y, y);
  }
  // Snapped to 32 x 20.
  for (int n = 0; n < 50; ++n) {
    Call("move_random", {32.0, 20.0}, &i);
    EXPECT_EQ(std::fmod(i.x, 32), 0);
    EXPECT_EQ(std::fmod(i.y, 20), 0);
    EXPECT_LE(i.bbox_right, 640);
    EXPECT_LE(i.bbox_bottom, 480);
  }
}

TEST_F(MotionFunctions, RandomPlacesAreFreeOrNothingMoves) {
  // Walls everywhere but one column: every place found is in that column.
  Enter(64, 64);
  for (int x = 0; x < 64; x += 16)
    for (int y = 0; y < 64; y += 16)
      if (x != 32) Add(wall, x, y);
  CInstance& i = Add(mover, 32, 16);
  for (int n = 0; n < 20; ++n) {
    Call("move_random", {16.0, 16.0}, &i);
    EXPECT_EQ(i.x, 32);
  }
  // A room narrower than the instance has no place for it: nothing moves and nothing is drawn.
  Enter(10, 480);
  CInstance& wide = Add(mover, 3, 4);
  SetRandomSeed(99);
  Call("move_random", {0.0, 0.0}, &wide);
  EXPECT_EQ(wide.x, 3);
  EXPECT_EQ(wide.y, 4);
  EXPECT_EQ(RandomSeed(), 99u);
}

TEST_F(MotionFunctions, DistancesToAPointAndToTheNearestInstance) {
  CInstance& self = Add(mover, 100, 100);  // box 100..115
  const struct {
    double x, y, distance;
  } points[] = {{50, 100, 50}, {120, 120, 5 * std::sqrt(2.0)}, {110, 110, 0}, {100, 50, 50}, {115, 116, 1}};
  for (const auto& p : points)
    EXPECT_NEAR(Call("distance_to_point", {p.x, p.y}, &self).real, p.distance, 1e-9) << p.x << ", " << p.y;

  CInstance& near = Add(wall, 126, 100);  // 11 pixels right
  CInstance& far = Add(wall, 100, 150);   // 35 pixels down
  const int32_t empty = AddObject(kBlock);
  const struct {
    const char* what;
    double selector, distance;
  } objects[] = {
      {"the object", double(wall), 11},
      {"all", double(Owner::All), 11},
      {"an id", double(far.id), 35},
      {"self", double(Owner::Self), 1000000},
      {"an object without instances", double(empty), 1000000},
      {"noone", double(Owner::Noone), 1000000},
      {"a missing id", double(far.id + 1000), 1000000},
  };
  for (const auto& o : objects)
    EXPECT_NEAR(Call("distance_to_object", {o.selector}, &self).real, o.distance, 1e-9) << o.what;
  DestroyInstance(&near);
  EXPECT_EQ(Call("distance_to_object", {double(wall)}, &self).real, 35) << "a destroyed instance is not measured";
  // "other" is the other instance of the event; the test calls with self as other.
  EXPECT_EQ(Call("distance_to_object", {double(Owner::Other)}, &self).real, 1000000);
}

}  // namespace
