// Collisions: the shape tests of an instance against its box and mask, the functions that ask which instances
// meet a place, a point or a shape, and the boundary, view and collision events of a step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "InstanceSprites.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Handle_Collision.h"
#include "runtime/Run_Handle_Others.h"

namespace {

using namespace gameworld;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sprites: 0 a plain 16 x 16 box; 1 a 4 x 4 ring, precise, with a 2 x 2 hole; 2 a precise 16 x 16 square with
// its origin in the middle; 3 the ring's inverse, a 2 x 2 dot in a 4 x 4 frame.
void LoadSprites() {
  LoadTestSprites({{16, 16, 0, 0, {0, 0, 15, 15}, 1, false},
                   {4, 4, 0, 0, {0, 0, 3, 3}, 1, true, {"####", "#..#", "#..#", "####"}},
                   {16, 16, 8, 8, {0, 0, 15, 15}, 1, true},
                   {4, 4, 0, 0, {0, 0, 3, 3}, 1, true, {"....", ".##.", ".##.", "...."}}});
}
constexpr int32_t kBox = 0, kRing = 1, kCentred = 2, kDot = 3;

class Collisions : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    LoadSprites();
  }
  // Enters a fresh room (640 x 480) made the only one of the game, with the event lists built.
  void Enter() {
    room = AddRoom();
    SetRoomOrder({room});
    BuildEventLists();
    RoomStart(room, true);
  }
  CInstance& Add(int32_t object, double x, double y) { return Live().AddInstance(object, x, y); }

  // Objects a and solid b, each with a collision event with the other and b with itself, whose events move,
  // create, destroy and deactivate instances; 80 instances on a small field, three passes. The trace of
  // events, then every instance's id and place.
  std::string Crowd(bool broad) {
    ResetWorld();
    LoadSprites();
    Trace().clear();
    SetCollisionBroadPhase(broad);
    const int32_t a = AddObject(kBox), b = AddObject(kRing);
    GetObject(b)->solid = true;
    const std::string sa = std::to_string(a), sb = std::to_string(b);
    const std::string trace = "show_debug_message(string(id) + \" \" + string(other.id) + \" \" + string(x));";
    On(a, kEventCollision, b, trace + "x += 3; hspeed = -hspeed; if (other.x > 150) instance_destroy();");
    On(b, kEventCollision, a,
       trace + "with (other) y -= 2; if (x < 40 && instance_number(" + sb + ") < 60) instance_create(x + 7, y + 9, " +
           sb + ");");
    On(b, kEventCollision, b,
       trace + "if (x > 170) instance_deactivate_object(" + sa + "); image_xscale = 1.5; image_angle += 30;");
    Enter();
    std::mt19937 random(7);
    for (int n = 0; n < 80; ++n) {
      CInstance& i = Add(n % 3 == 0 ? b : a, random() % 200, random() % 60);
      i.xprevious = i.x - 2;
      i.yprevious = i.y - static_cast<double>(random() % 5);
      i.SetHspeed(static_cast<double>(random() % 7) - 3);
    }
    for (int pass = 0; pass < 3; ++pass) RunCollisionEvents();
    SetCollisionBroadPhase(true);
    std::string result;
    for (const std::string& line : Trace()) result += line + "\n";
    for (int n = 0; n < Live().Count(); ++n) {
      const CInstance& i = *Live().At(n);
      result += std::to_string(i.id) + " " + std::to_string(i.x) + " " + std::to_string(i.y) +
                (i.destroyed ? " destroyed\n" : "\n");
    }
    return result;
  }

  int32_t room = -1;
};

struct ShapeCase {
  const char* what;
  int32_t sprite;
  double x, y, angle, scale;
  bool (*test)(const CInstance&, bool, double, double, double, double);
  double x1, y1, x2, y2;
  bool byBox, precise;
};

bool Point(const CInstance& i, bool precise, double x, double y, double, double) {
  return PointInInstance(i, precise, x, y);
}

TEST_F(Collisions, ShapesMeetTheBoxThenTheMask) {
  const std::vector<ShapeCase> cases = {
      {"point inside the last column", kBox, 0, 0, 0, 1, Point, 15.9, 0, 0, 0, true, true},
      {"point right of the box", kBox, 0, 0, 0, 1, Point, 16, 0, 0, 0, false, false},
      {"point NaN", kBox, 0, 0, 0, 1, Point, kNaN, 0, 0, 0, false, false},
      {"point on the ring", kRing, 10, 10, 0, 1, Point, 10, 10, 0, 0, true, true},
      {"point in the hole", kRing, 10, 10, 0, 1, Point, 11, 12, 0, 0, true, false},
      {"rectangle inside the hole", kRing, 10, 10, 0, 1, RectInInstance, 12, 12, 11, 11, true, false},
      {"rectangle over the hole and the ring", kRing, 10, 10, 0, 1, RectInInstance, 11, 11, 13, 12, true, true},
      {"rectangle beside", kRing, 10, 10, 0, 1, RectInInstance, 14, 10, 20, 20, false, false},
      {"rectangle with NaN", kRing, 10, 10, 0, 1, RectInInstance, 0, kNaN, 20, 20, false, false},
      {"line through the hole only", kRing, 10, 10, 0, 1, LineInInstance, 11, 11, 12, 12, true, false},
      {"line across the ring", kRing, 10, 10, 0, 1, LineInInstance, -100, 11, 100, 11, true, true},
      {"steep line across the ring", kRing, 10, 10, 0, 1, LineInInstance, 11, -100, 12, 100, true, true},
      {"line above", kRing, 10, 10, 0, 1, LineInInstance, 0, 9, 100, 9, false, false},
      {"ellipse in the hole", kRing, 10, 10, 0, 1, EllipseInInstance, 11, 11, 12, 12, true, false},
      {"ellipse around the ring", kRing, 10, 10, 0, 1, EllipseInInstance, 5, 5, 18, 18, true, true},
      // The box's corner lies outside an ellipse whose centre is beside and above the box.
      {"ellipse near a corner", kBox, 0, 0, 0, 1, EllipseInInstance, -20, -20, 2, 2, false, false},
      // A degenerate ellipse is its rectangle.
      {"ellipse of no width", kRing, 10, 10, 0, 1, EllipseInInstance, 11, 5, 11, 18, true, true},
      // Scaled by 2 every mask pixel covers two room pixels each way: room 2..5 is the hole.
      {"scaled: hole", kRing, 0, 0, 0, 2, Point, 3, 4, 0, 0, true, false},
      {"scaled: ring", kRing, 0, 0, 0, 2, Point, 1, 4, 0, 0, true, true},
      {"scaled: beyond", kRing, 0, 0, 0, 2, Point, 8, 4, 0, 0, false, false},
      // Turned by 45 degrees and scaled by 2 the square is a diamond reaching 22.6 from its centre.
      {"turned: corner of the box", kCentred, 100, 100, 45, 2, Point, 80, 80, 0, 0, true, false},
      {"turned: tip of the diamond", kCentred, 100, 100, 45, 2, Point, 121, 100, 0, 0, true, true},
      {"turned: beside an edge", kCentred, 100, 100, 45, 2, Point, 112, 112, 0, 0, true, false},
      {"turned: line past the diamond", kCentred, 100, 100, 45, 2, LineInInstance, 80, 100 - 19, 100 - 19, 80,
       true, false},
  };
  const int32_t object = AddObject();
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance i(kInstanceIdBase + 1, object, c.x, c.y);
    i.SetSprite(c.sprite);
    i.SetImageAngle(c.angle);
    i.SetImageXscale(c.scale);
    i.SetImageYscale(c.scale);
    EXPECT_EQ(c.test(i, false, c.x1, c.y1, c.x2, c.y2), c.byBox);
    EXPECT_EQ(c.test(i, true, c.x1, c.y1, c.x2, c.y2), c.precise);
  }
}

TEST_F(Collisions, InstancesMeetOnlyWhereTheirBoxesAndMasksOverlap) {
  const int32_t object = AddObject();
  struct Case {
    const char* what;
    int32_t spriteA, spriteB;
    double ax, bx, by;
    bool byBox, precise;
  } cases[] = {
      {"16 apart", kBox, kBox, 0, 16, 0, false, false},
      {"15 apart", kBox, kBox, 0, 15, 0, true, true},
      {"one below the other", kBox, kBox, 0, 0, 16, false, false},
      // The ring's hole is the only place where the small ring meets the other ring's hole.
      {"ring inside the other's hole", kRing, kRing, 0, 1, 1, true, true},
      {"box in the ring's hole", kRing, kBox, 0, 1.0, 1.0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance a(kInstanceIdBase + 1, object, c.ax, 0), b(kInstanceIdBase + 2, object, c.bx, c.by);
    a.SetSprite(c.spriteA);
    b.SetSprite(c.spriteB);
    EXPECT_EQ(InstancesCollide(a, b, false), c.byBox);
    EXPECT_EQ(InstancesCollide(a, b, true), c.precise);
    EXPECT_FALSE(InstancesCollide(a, a, false));
  }
}

TEST_F(Collisions, PreciseMasksWithHolesLetSmallShapesThrough) {
  const int32_t object = AddObject();
  CInstance ring(kInstanceIdBase + 1, object, 0, 0), dot(kInstanceIdBase + 2, object, 1, 1);
  ring.SetSprite(kRing);
  dot.SetSprite(kRing);
  dot.SetImageXscale(0.25);  // one room pixel wide and high at (1, 1): inside the hole
  dot.SetImageYscale(0.25);
  EXPECT_TRUE(InstancesCollide(ring, dot, false));
  EXPECT_FALSE(InstancesCollide(ring, dot, true));
  EXPECT_FALSE(InstancesCollide(dot, ring, true));
}

// Scaled far up, an instance is searched by its mask's cells rather than pixel by pixel: the same answers as
// testing every pixel of the overlap, and no wait for an area of billions of pixels.
TEST_F(Collisions, ScaledUpMasksGiveThePixelByPixelAnswers) {
  const int32_t object = AddObject();
  std::mt19937 random(3);
  int found = 0;
  for (int n = 0; n < 200; ++n) {
    SCOPED_TRACE(n);
    CInstance a(kInstanceIdBase + 1, object, 0, 0), b(kInstanceIdBase + 2, object, 0, 0);
    a.SetSprite(kRing);
    b.SetSprite(n % 4 ? kDot : kRing);
    a.SetImageXscale(100);
    a.SetImageYscale(n % 2 ? 100 : -100);
    b.SetImageXscale(n % 3 ? 80.5 : -80.5);
    b.SetImageYscale(90);
    b.SetPosition(static_cast<double>(random() % 700) - 300, static_cast<double>(random() % 700) - 300);
    bool expected = false;
    for (int64_t px = std::max(a.bbox_left, b.bbox_left); px <= std::min(a.bbox_right, b.bbox_right); ++px)
      for (int64_t py = std::max(a.bbox_top, b.bbox_top); py <= std::min(a.bbox_bottom, b.bbox_bottom); ++py)
        expected = expected || (PointInInstance(a, true, px, py) && PointInInstance(b, true, px, py));
    EXPECT_EQ(InstancesCollide(a, b, true), expected);
    found += expected;
  }
  EXPECT_GT(found, 50);  // both answers are well represented
  EXPECT_LT(found, 150);
  CInstance ring(kInstanceIdBase + 1, object, 0, 0), box(kInstanceIdBase + 2, object, 110000, 110000);
  ring.SetSprite(kRing);
  ring.SetImageXscale(100000);  // the hole is 100000..299999 each way
  ring.SetImageYscale(100000);
  box.SetSprite(kRing);
  box.SetImageXscale(10000);
  box.SetImageYscale(10000);
  EXPECT_FALSE(InstancesCollide(ring, box, true));  // the small ring's pixels all lie in the big one's hole
  EXPECT_TRUE(InstancesCollide(ring, box, false));
  EXPECT_FALSE(RectInInstance(ring, true, 150000, 150000, 250000, 250000));
  EXPECT_TRUE(RectInInstance(ring, true, 0, 0, 1e6, 1e6));
  box.SetPosition(50000, 50000);
  EXPECT_TRUE(InstancesCollide(ring, box, true));
}

TEST_F(Collisions, AnInstanceWithoutSpriteMeetsNothing) {
  Enter();
  CInstance& ghost = Add(AddObject(), 5, 5);
  CInstance& box = Add(AddObject(kBox), 0, 0);
  EXPECT_FALSE(PointInInstance(ghost, false, 5, 5));
  EXPECT_FALSE(InstancesCollide(ghost, box, false));
  EXPECT_EQ(Call("place_empty", {5.0, 5.0}, &ghost).real, 1);
  EXPECT_EQ(Call("instance_position", {5.0, 5.0, Owner::All}).real, box.id);
  EXPECT_EQ(Call("collision_point", {5.0, 5.0, static_cast<double>(ghost.object_index), 0.0, 0.0}).real, Owner::Noone);
}

TEST_F(Collisions, FunctionsFindTheFirstInstanceThatMeets) {
  Enter();
  const int32_t wall = AddObject(kBox), ball = AddObject(kBox);
  GetObject(wall)->solid = true;
  CInstance& w1 = Add(wall, 100, 0);
  CInstance& w2 = Add(wall, 100, 16);
  CInstance& b = Add(ball, 0, 0);
  const double wallObject = wall, ballObject = ball, w1Id = w1.id, w2Id = w2.id, bId = b.id;
  struct Case {
    const char* function;
    std::vector<RValue> args;
    double expected;
  } cases[] = {
      {"place_free", {84.0, 0.0}, 1},
      {"place_free", {85.0, 0.0}, 0},
      {"place_free", {kNaN, 0.0}, 1},
      {"place_empty", {85.0, 20.0}, 0},
      {"place_meeting", {85.0, 0.0, wallObject}, 1},
      {"place_meeting", {0.0, 0.0, Owner::Self}, 0},  // never with itself
      {"place_meeting", {0.0, 0.0, 999.0}, 0},
      {"instance_place", {90.0, 10.0, wallObject}, w1Id},
      {"instance_place", {90.0, 10.0, w2Id}, w2Id},
      {"instance_place", {90.0, 10.0, Owner::Self}, Owner::Noone},
      {"instance_position", {100.0, 20.0, Owner::All}, w2Id},
      {"position_empty", {99.0, 20.0}, 1},
      {"position_meeting", {5.0, 5.0, Owner::Self}, 1},
      {"position_meeting", {5.0, 5.0, wallObject}, 0},
      {"collision_point", {5.0, 5.0, ballObject, 1.0, 1.0}, Owner::Noone},  // not me
      {"collision_point", {5.0, 5.0, ballObject, 1.0, 0.0}, bId},
      {"collision_rectangle", {0.0, 15.0, 200.0, 16.0, wallObject, 0.0, 0.0}, w1Id},
      {"collision_rectangle", {0.0, kNaN, 200.0, 16.0, Owner::All, 0.0, 0.0}, Owner::Noone},
      {"collision_line", {0.0, 30.0, 1e300, 30.0, Owner::All, 1.0, 0.0}, w2Id},
      {"collision_line", {-1e6, -1e6, 1e6, 1e6, Owner::All, 1.0, 0.0}, bId},
      {"collision_circle", {108.0, 38.0, 8.0, wallObject, 0.0, 0.0}, w2Id},
      {"collision_circle", {108.0, 38.0, -8.0, wallObject, 0.0, 0.0}, w2Id},
      {"collision_circle", {108.0, 33.0, 0.0, wallObject, 0.0, 0.0}, Owner::Noone},
      {"collision_circle", {108.0, 31.0, 0.0, wallObject, 0.0, 0.0}, w2Id},
      {"collision_ellipse", {80.0, 0.0, 140.0, 31.0, Owner::All, 1.0, 0.0}, w1Id},
      {"collision_ellipse", {80.0, 0.0, 140.0, 31.0, 12345.0, 1.0, 0.0}, Owner::Noone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function + (" " + std::to_string(&c - cases)));
    EXPECT_EQ(Call(c.function, c.args, &b).real, c.expected);
    EXPECT_EQ(b.x, 0);  // a test leaves the instance where it was
    EXPECT_EQ(b.bbox_left, 0);
  }
}

TEST_F(Collisions, PositionDestroyAndChangeActOnEveryInstanceAtThePoint) {
  Enter();
  const int32_t a = AddObject(kBox), b = AddObject(kBox);
  Traced(a, kDestroy, 0, "destroyed");
  CInstance& first = Add(a, 0, 0);
  CInstance& second = Add(a, 8, 8);
  CInstance& away = Add(a, 100, 100);
  Call("position_destroy", {10.0, 10.0});
  EXPECT_TRUE(first.destroyed);
  EXPECT_TRUE(second.destroyed);
  EXPECT_FALSE(away.destroyed);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"destroyed", "destroyed"}));

  const int32_t id = away.id;
  Call("position_change", {100.0, 100.0, 77.0, 0.0});
  EXPECT_EQ(errors, (std::vector<std::string>{"Asking to change into non-existing object: 77"}));
  Call("position_change", {100.0, 100.0, static_cast<double>(b), 0.0});
  ASSERT_EQ(LiveInstances().size(), 1u);
  EXPECT_EQ(LiveInstances()[0]->object_index, b);
  EXPECT_EQ(LiveInstances()[0]->id, id);
}

// The step's collision pass: a ball moving down onto a solid floor; with the broad phase on and off.
class CollisionPass : public Collisions, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Collisions::SetUp();
    SetCollisionBroadPhase(GetParam());
    ball = AddObject(kBox);
    floor = AddObject(kBox);
    GetObject(floor)->solid = true;
  }
  void TearDown() override {
    SetCollisionBroadPhase(true);
    Collisions::TearDown();
  }
  // The ball stepped from y 6 to y 10 and meets the floor at y 24.
  CInstance& FallingBall() {
    CInstance& b = Add(ball, 0, 10);
    b.xprevious = 0;
    b.yprevious = 6;
    b.SetVspeed(4);
    return b;
  }
  int32_t ball = -1, floor = -1;
};

TEST_P(CollisionPass, ABallOnASolidFloorIsPutBackAndBouncesInTheSameStep) {
  On(ball, kEventCollision, floor, "vspeed = -vspeed; show_debug_message(\"bounce\")");
  Enter();
  Add(floor, 0, 24);
  CInstance& b = FallingBall();
  RunCollisionEvents();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"bounce"}));
  EXPECT_EQ(b.y, 2);  // put back to 6, then moved by the reversed speed
  EXPECT_EQ(b.vspeed, -4);
}

TEST_P(CollisionPass, ABallThatKeepsItsSpeedStaysAtItsPreviousPlace) {
  Traced(ball, kEventCollision, floor, "hit");
  Enter();
  Add(floor, 0, 24);
  CInstance& b = FallingBall();
  RunCollisionEvents();
  EXPECT_EQ(b.y, 6);
}

TEST_P(CollisionPass, WithoutEventsSolidsPassThrough) {
  Enter();
  Add(floor, 0, 24);
  CInstance& b = FallingBall();
  RunCollisionEvents();
  EXPECT_EQ(b.y, 10);
}

TEST_P(CollisionPass, MutualEventsComeOncePerPairInEachDirection) {
  Traced(ball, kEventCollision, floor, "ball meets floor");
  Traced(floor, kEventCollision, ball, "floor meets ball");
  GetObject(floor)->solid = false;
  Enter();
  Add(floor, 0, 24);
  FallingBall();
  RunCollisionEvents();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"ball meets floor", "floor meets ball", "floor meets ball",
                                               "ball meets floor"}));
}

TEST_P(CollisionPass, AnInstanceDestroyedInItsEventStopsColliding) {
  On(ball, kEventCollision, floor, "show_debug_message(\"hit\"); instance_destroy()");
  GetObject(floor)->solid = false;
  Enter();
  Add(floor, 0, 24);
  Add(floor, 0, 20);
  FallingBall();
  RunCollisionEvents();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"hit"}));
}

TEST_P(CollisionPass, ADeactivatedInstanceNeverCollides) {
  On(ball, kEventCollision, floor,
     "show_debug_message(\"hit\"); instance_deactivate_object(" + std::to_string(floor) + ")");
  GetObject(floor)->solid = false;
  Enter();
  Add(floor, 0, 24);
  Add(floor, 0, 20);
  CInstance& b = FallingBall();
  RunCollisionEvents();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"hit"}));
  EXPECT_EQ(Call("instance_place", {b.x, b.y, static_cast<double>(floor)}, &b).real, Owner::Noone);
  EXPECT_EQ(Call("collision_point", {0.0, 38.0, Owner::All, 0.0, 0.0}, &b).real, Owner::Noone);
}

// A crowd whose events move, create, destroy and deactivate instances in the middle of the pass: the broad
// phase gives the same events in the same order, and leaves every instance in the same place.
TEST_F(Collisions, TheBroadPhaseFindsWhatTheLoopOverEveryPairFinds) {
  EXPECT_EQ(Crowd(true), Crowd(false));
}

INSTANTIATE_TEST_SUITE_P(BroadPhase, CollisionPass, testing::Bool());

TEST_F(Collisions, BoundaryAndViewEventsComeInTheirOrder) {
  const int32_t object = AddObject(), boxed = AddObject(kBox);
  for (int32_t o : {object, boxed}) {
    const std::string name = o == object ? "point " : "box ";
    Traced(o, kOther, kOtherOutsideRoom, name + "outside room");
    Traced(o, kOther, kOtherIntersectBoundary, name + "boundary");
    Traced(o, kOther, kOtherOutsideView0 + 1, name + "outside view 1");
    Traced(o, kOther, kOtherBoundaryView0 + 1, name + "boundary view 1");
  }
  Enter();
  CLiveRoom& r = *CurrentRoom();
  r.viewsEnabled = true;
  r.views[1] = CView{};
  r.views[1].visible = true;
  r.views[1].viewX = 1000;
  struct Case {
    const char* what;
    int32_t object;
    double x, y;
    std::vector<std::string> expected;
  } cases[] = {
      {"point in the view", object, 1200, 0, {"point outside room", "point boundary"}},
      {"point on the room's edge", object, 640, 480, {"point outside view 1", "point boundary view 1"}},
      {"box half out of the room", boxed, -8, 0,
       {"box boundary", "box outside view 1", "box boundary view 1"}},
      {"box just inside the room", boxed, 0, 0, {"box outside view 1", "box boundary view 1"}},
      {"box across the view's left edge", boxed, 992, 0, {"box outside room", "box boundary", "box boundary view 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Trace().clear();
    CInstance& i = Add(c.object, c.x, c.y);
    RunBoundaryEvents();
    EXPECT_EQ(Trace(), c.expected);
    i.destroyed = true;
  }
  r.viewsEnabled = false;
  Trace().clear();
  Add(object, 500, 0);
  RunBoundaryEvents();
  EXPECT_TRUE(Trace().empty());
}

}  // namespace
