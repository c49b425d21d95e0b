// One instance on its own: the motion fields kept in step, friction and gravity, the bounding box, the
// animation and copying.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "InstanceSprites.h"
#include "runtime/Instance_Class.h"

namespace {

struct Motion {
  double direction, speed, hspeed, vspeed;
};

struct MotionCase {
  const char* what;
  std::function<void(CInstance&)> act;
  Motion expected;
};

void ExpectMotion(const CInstance& i, const Motion& m) {
  EXPECT_NEAR(i.direction, m.direction, 1e-7);
  EXPECT_NEAR(i.speed, m.speed, 1e-7);
  EXPECT_NEAR(i.hspeed, m.hspeed, 1e-7);
  EXPECT_NEAR(i.vspeed, m.vspeed, 1e-7);
}

constexpr double kHalfRoot50 = 3.5355339059327378;  // 5 x cos 45

TEST(InstanceMotion, EachPairFollowsTheOther) {
  const std::vector<MotionCase> cases = {
      {"straight down", [](CInstance& i) { i.SetVspeed(3); }, {270, 3, 0, 3}},
      {"straight up", [](CInstance& i) { i.SetVspeed(-3); }, {90, 3, 0, -3}},
      {"left", [](CInstance& i) { i.SetHspeed(-3); }, {180, 3, -3, 0}},
      {"right", [](CInstance& i) { i.SetHspeed(3); }, {0, 3, 3, 0}},
      {"both back to 0", [](CInstance& i) { i.SetVspeed(3); i.SetVspeed(0); }, {0, 0, 0, 0}},
      {"down and left", [](CInstance& i) { i.SetHspeed(-2); i.SetVspeed(2); }, {225, std::sqrt(8.0), -2, 2}},
      {"speed 5 at 45", [](CInstance& i) { i.SetDirection(45); i.SetSpeed(5); },
       {45, 5, kHalfRoot50, -kHalfRoot50}},
      {"speed 5 at 90", [](CInstance& i) { i.SetDirection(90); i.SetSpeed(5); }, {90, 5, 0, -5}},
      {"direction -90", [](CInstance& i) { i.SetSpeed(2); i.SetDirection(-90); }, {270, 2, 0, 2}},
      {"direction 720", [](CInstance& i) { i.SetDirection(720); i.SetSpeed(2); }, {0, 2, 2, 0}},
      {"direction 405", [](CInstance& i) { i.SetDirection(405); }, {45, 0, 0, 0}},
      // The subtraction of whole turns gives 360 for a tiny negative angle; it is kept below 360.
      {"direction just below 0", [](CInstance& i) { i.SetDirection(-1e-20); }, {0, 0, 0, 0}},
      // A negative speed stays negative and runs against the direction.
      {"negative speed", [](CInstance& i) { i.SetSpeed(-2); }, {0, -2, -2, 0}},
      {"motion added twice", [](CInstance& i) { i.MotionAdd(3, 90); i.MotionAdd(3, 0); },
       {45, std::sqrt(18.0), 3, -3}},
      // Added motions are not snapped: the leftover of sin and cos (about 1e-16) still gives a direction.
      {"motion added against itself", [](CInstance& i) { i.MotionAdd(3, 90); i.MotionAdd(3, 270); },
       {180, 0, 0, 0}},
  };
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance instance(kInstanceIdBase + 1, -1);
    c.act(instance);
    ExpectMotion(instance, c.expected);
  }
}

TEST(InstanceMotion, WholeValuesComeOutExact) {
  CInstance instance(kInstanceIdBase + 1, -1);
  instance.SetDirection(90);
  instance.SetSpeed(4);
  EXPECT_EQ(instance.vspeed, -4);
  EXPECT_EQ(instance.hspeed, 0);
  instance.SetHspeed(4);  // 4 and -4: exactly 45 degrees, not 44.99999
  EXPECT_EQ(instance.direction, 45);
}

TEST(InstanceMotion, AnUnchangedValueRecomputesNothing) {
  CInstance instance(kInstanceIdBase + 1, -1);
  instance.SetSpeed(-2);
  instance.SetHspeed(-2);  // the value held: speed keeps its sign
  EXPECT_EQ(instance.speed, -2);
  instance.SetHspeed(-3);
  EXPECT_EQ(instance.speed, 3);
  EXPECT_EQ(instance.direction, 180);
}

struct StepCase {
  double speed, direction, friction, gravity, gravityDirection;
  Motion expected;
};

TEST(InstanceMotion, FrictionThenGravity) {
  const std::vector<StepCase> cases = {
      {0.5, 0, 1, 0, 270, {0, 0, 0, 0}},     // slowed to a standstill, never reversed
      {-3, 0, 1, 0, 270, {0, -2, -2, 0}},    // a negative speed slows down towards 0 too
      {3, 0, -1, 0, 270, {0, 4, 4, 0}},      // negative friction accelerates
      {0, 90, 1, 0, 270, {90, 0, 0, 0}},     // a speed of 0 is left alone
      {0, 0, 0, 0.5, 270, {270, 0.5, 0, 0.5}},
      {1, 0, 1, 2, 270, {270, 2, 0, 2}},     // friction stops the motion before gravity pulls
      {2, 0, 0, 2, 180, {90, 0, 0, 0}},      // cancelled, but for a vspeed of -2.4e-16 pointing up
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " friction " << c.friction << " gravity "
                                    << c.gravity);
    CInstance instance(kInstanceIdBase + 1, -1);
    instance.SetDirection(c.direction);
    instance.SetSpeed(c.speed);
    instance.friction = c.friction;
    instance.gravity = c.gravity;
    instance.gravity_direction = c.gravityDirection;
    instance.ApplyFrictionGravity();
    ExpectMotion(instance, c.expected);
  }
}

// Sprite 0: 32 x 16, origin 0, full box, not precise, 1 image. Sprite 1: 16 x 16, origin 0, full box,
// precise, 3 images. Sprite 2: 8 x 4, origin (2, 1), box columns 1 to 6, 1 image.
class InstanceSprite : public testing::Test {
 protected:
  void SetUp() override {
    LoadTestSprites({{32, 16, 0, 0, {0, 0, 31, 15}, 1, false},
                     {16, 16, 0, 0, {0, 0, 15, 15}, 3, true},
                     {8, 4, 2, 1, {1, 0, 6, 3}, 1, true}});
  }
};

struct BoxCase {
  const char* what;
  int32_t sprite, mask;
  double x, y, xscale, yscale, angle;
  RRect box;
  bool precise;
};

TEST_F(InstanceSprite, BoundingBoxes) {
  constexpr int32_t kNo = kNoBoundingBox;
  const std::vector<BoxCase> cases = {
      {"plain", 1, -1, 100, 50, 1, 1, 0, {100, 50, 115, 65}, true},
      // By the formula the mirrored box starts one pixel further left than a true mirror would.
      {"xscale -1", 1, -1, 100, 50, -1, 1, 0, {83, 50, 100, 65}, true},
      {"yscale -1", 1, -1, 100, 50, 1, -1, 0, {100, 33, 115, 50}, true},
      {"scaled with origin, halves to even", 2, -1, 10, 20, 2, 0.5, 0, {8, 20, 19, 20}, true},
      {"angle 90 stands the box up from y", 0, -1, 100, 100, 1, 1, 90, {100, 69, 115, 100}, false},
      {"angle 180", 0, -1, 100, 100, 1, 1, 180, {69, 85, 100, 100}, false},
      {"the mask decides", 0, 1, 0, 0, 1, 1, 0, {0, 0, 15, 15}, true},
      {"a mask that names nothing", 0, 7, 0, 0, 1, 1, 0, {kNo, kNo, kNo, kNo}, false},
      {"no sprite, no mask", -1, -1, 0, 0, 1, 1, 0, {kNo, kNo, kNo, kNo}, false},
      {"a sprite that names nothing", 9, -1, 0, 0, 1, 1, 45, {kNo, kNo, kNo, kNo}, false},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance instance(kInstanceIdBase + 1, -1);
    instance.SetMask(c.mask);
    instance.SetSprite(c.sprite);
    instance.SetImageXscale(c.xscale);
    instance.SetImageYscale(c.yscale);
    instance.SetImageAngle(c.angle);
    instance.SetPosition(c.x, c.y);
    EXPECT_EQ((RRect{instance.bbox_left, instance.bbox_top, instance.bbox_right, instance.bbox_bottom}), c.box);
    EXPECT_EQ(instance.use_precise, c.precise);
  }
}

TEST_F(InstanceSprite, OnlyTheNamedFieldsRecomputeTheBox) {
  CInstance instance(kInstanceIdBase + 1, -1, 10, 10);  // no object: sprite 0
  ASSERT_EQ(instance.bbox_right, 41);
  GetSprite(0)->SetBoundingBox(0, 0, 3, 3);  // a sprite changed while the game runs
  instance.SetPosition(10, 10);              // the position held: nothing happens
  EXPECT_EQ(instance.bbox_right, 41);
  instance.SetPosition(11, 10);
  EXPECT_EQ(instance.bbox_right, 14);
}

struct AnimationCase {
  int32_t sprite;
  double index, speed;
  double expectedIndex;
  bool ended;
};

TEST_F(InstanceSprite, Animation) {
  const std::vector<AnimationCase> cases = {
      {1, 0, 1, 1, false},
      {1, 2, 1, 0, true},
      {1, 2.5, 1, 0.5, true},
      {1, 0, 7, 4, true},       // one subtraction only: still past the end
      {1, 0, -1, -1, false},    // going backwards never wraps
      {-1, 0, 1, 1, true},      // no images: the end comes in every step
      {-1, -2, 1, -1, false},
  };
  for (const AnimationCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "sprite " << c.sprite << " index " << c.index << " speed " << c.speed);
    CInstance instance(kInstanceIdBase + 1, -1);
    instance.SetSprite(c.sprite);
    instance.image_index = c.index;
    instance.image_speed = c.speed;
    EXPECT_EQ(instance.AdvanceAnimation(), c.ended);
    EXPECT_EQ(instance.image_index, c.expectedIndex);
  }
}

TEST_F(InstanceSprite, ASpriteWithFewerImagesRestartsTheAnimation) {
  CInstance instance(kInstanceIdBase + 1, -1);
  instance.SetSprite(1);
  instance.image_index = 2.5;
  instance.SetSprite(1);
  EXPECT_EQ(instance.image_index, 2.5);
  instance.SetSprite(0);
  EXPECT_EQ(instance.image_index, 0);
  EXPECT_EQ(instance.ImageCount(), 1);
}

TEST_F(InstanceSprite, CopyTakesEveryFieldAsItIs) {
  CInstance source(kInstanceIdBase + 7, 3, 40, 50);
  source.SetSprite(1);
  source.SetImageAngle(30);
  source.SetDirection(90);
  source.SetSpeed(2);
  source.SetAlarm(11, 4);
  source.depth = -5;
  source.destroyed = source.deactivated = true;
  source.path_xstart = 12;
  source.timeline_speed = 3;
  source.creation_code = "x = 1";
  source.locals.SetValue(kInstanceIdBase + 1, 0, RValue(8.0));

  const int32_t bottom = source.bbox_bottom;
  CInstance copy(kInstanceIdBase + 8, 1, 0, 0);
  copy.CopyFrom(source);
  source.locals.SetValue(kInstanceIdBase + 1, 0, RValue(9.0));  // the copy has a list of its own
  source.SetPosition(0, 0);
  EXPECT_EQ(copy.id, kInstanceIdBase + 7);
  EXPECT_EQ(copy.object_index, 3);
  EXPECT_EQ(copy.x, 40);
  EXPECT_EQ(copy.bbox_bottom, bottom);
  EXPECT_NE(source.bbox_bottom, bottom);
  EXPECT_EQ(copy.vspeed, -2);
  EXPECT_EQ(copy.Alarm(11), 4);
  EXPECT_EQ(copy.depth, -5);
  EXPECT_TRUE(copy.destroyed && copy.deactivated);
  EXPECT_EQ(copy.path_xstart, 12);
  EXPECT_EQ(copy.timeline_speed, 3);
  EXPECT_EQ(copy.creation_code, "x = 1");
  RValue local;
  ASSERT_TRUE(copy.locals.GetValue(kInstanceIdBase + 1, 0, local));
  EXPECT_EQ(local.real, 8);
}

TEST(InstanceAlarms, IndicesOutsideTheTwelveAreIgnored) {
  CInstance instance(kInstanceIdBase + 1, -1);
  instance.SetAlarm(12, 5);
  instance.SetAlarm(-1, 5);
  instance.SetAlarm(0, 5);
  EXPECT_EQ(instance.Alarm(0), 5);
  EXPECT_EQ(instance.Alarm(1), -1);
  EXPECT_EQ(instance.Alarm(12), -1);
  EXPECT_EQ(instance.Alarm(-1), -1);
}

}  // namespace
