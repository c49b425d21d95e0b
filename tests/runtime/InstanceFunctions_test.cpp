// The instance queries and the activation functions on a small room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstanceSprites.h"
#include "runtime/Function_Interaction.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Function.h"

namespace {

constexpr double kSelf = -1, kOther = -2, kAll = -3, kNoone = -4;

// Objects: 1 is a child of 0; 2 stands alone. Instances, in list order:
//   A (object 0) at (100, 100), the calling instance
//   B (object 1) at (10, 0)
//   C (object 1) at (0, 10), destroyed, the other instance
//   D (object 2) at (3, 4)
//   E (object 0) at (-3, -4)
class InstanceFunctions : public testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = (RegisterInteractionFunctions(), true);
    (void)registered;
    SetParentLookup([](int32_t object) { return object == 1 ? 0 : -1; });
    SetCurrentInstances(&room);
    const struct {
      int32_t object;
      double x, y;
    } placed[] = {{0, 100, 100}, {1, 10, 0}, {1, 0, 10}, {2, 3, 4}, {0, -3, -4}};
    for (const auto& p : placed) {
      CInstance& instance = room.AddInstance(p.object, p.x, p.y);
      instance.SetSprite(-1);
      instance.SetMask(-1);
    }
    self = room.At(0);
    other = room.At(2);
    other->destroyed = true;
  }
  void TearDown() override {
    SetCurrentInstances(nullptr);
    SetParentLookup(nullptr);
  }

  RValue Call(const std::string& name, const std::vector<double>& arguments) {
    int id = -1;
    RValue result(std::string("not written"));
    if (!FindFunction(name, id)) {
      ADD_FAILURE() << name << " is not registered";
      return result;
    }
    EXPECT_EQ(FunctionArgumentCount(id), static_cast<int>(arguments.size())) << name;
    RValue args[kMaxArguments];
    for (size_t i = 0; i < arguments.size(); ++i) args[i] = arguments[i];
    BuiltinFunctionAt(id)(self, other, static_cast<int>(arguments.size()), result, args);
    return result;
  }
  // The letters of the active instances, in list order.
  std::string Active() const {
    std::string letters;
    for (int i = 0; i < room.Count(); ++i) letters += static_cast<char>('A' + room.At(i)->id - kInstanceIdBase - 1);
    return letters;
  }
  static double IdOf(char letter) { return kInstanceIdBase + 1 + (letter - 'A'); }

  CRoomInstances room;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
};

struct QueryCase {
  const char* name;
  std::vector<double> args;
  double expected;
};

TEST_F(InstanceFunctions, Queries) {
  const double a = IdOf('A'), b = IdOf('B'), c = IdOf('C'), d = IdOf('D'), e = IdOf('E');
  const std::vector<QueryCase> cases = {
      {"instance_find", {0, 0}, a},
      {"instance_find", {0, 1}, b},  // the family: children too, the destroyed C not counted
      {"instance_find", {0, 2}, e},
      {"instance_find", {0, 3}, kNoone},
      {"instance_find", {1, 0}, b},
      {"instance_find", {1, 1}, kNoone},
      {"instance_find", {kAll, 2}, d},
      {"instance_find", {kAll, -1}, kNoone},
      {"instance_find", {b, 0}, b},
      {"instance_find", {b, 1}, kNoone},
      {"instance_find", {c, 0}, kNoone},
      {"instance_find", {kSelf, 0}, kNoone},
      {"instance_exists", {kSelf}, 1},
      {"instance_exists", {kOther}, 0},
      {"instance_exists", {kAll}, 1},
      {"instance_exists", {d}, 1},
      {"instance_exists", {c}, 0},
      {"instance_exists", {1}, 1},
      {"instance_exists", {5}, 0},
      {"instance_exists", {kNoone}, 0},
      {"instance_number", {kAll}, 4},
      {"instance_number", {0}, 3},
      {"instance_number", {1}, 1},
      {"instance_number", {2}, 1},
      {"instance_number", {b}, 1},
      {"instance_number", {c}, 0},
      {"instance_number", {kSelf}, 1},
      {"instance_number", {kOther}, 0},
      // D and E are both 5 away from the origin: the earlier one wins.
      {"instance_nearest", {0, 0, kAll}, d},
      {"instance_nearest", {0, 0, 0}, e},
      {"instance_nearest", {0, 10, 1}, b},  // C is nearer but destroyed
      {"instance_nearest", {0, 0, b}, kNoone},
      {"instance_nearest", {0, 0, 7}, kNoone},
      {"instance_nearest", {1e6, 0, kAll}, kNoone},  // 100000 pixels away or more is never found
      {"instance_furthest", {0, 0, kAll}, a},
      {"instance_furthest", {0, 0, 2}, d},
      {"instance_furthest", {1e6, 0, kAll}, e},
      {"instance_furthest", {0, 0, b}, kNoone},
  };
  for (const QueryCase& q : cases) {
    SCOPED_TRACE(testing::Message() << q.name << " " << testing::PrintToString(q.args));
    const RValue r = Call(q.name, q.args);
    ASSERT_TRUE(r.IsReal());
    EXPECT_EQ(r.real, q.expected);
  }
}

TEST_F(InstanceFunctions, QueriesWithoutARoomFindNothing) {
  SetCurrentInstances(nullptr);
  EXPECT_EQ(Call("instance_find", {kAll, 0}).real, kNoone);
  EXPECT_EQ(Call("instance_exists", {kAll}).real, 0);
  EXPECT_EQ(Call("instance_number", {kSelf}).real, 1);
  EXPECT_EQ(Call("instance_nearest", {0, 0, kAll}).real, kNoone);
  Call("instance_deactivate_all", {0});
  EXPECT_EQ(room.DeactivatedCount(), 0);
}

TEST_F(InstanceFunctions, DeactivateAllButMe) {
  Call("instance_deactivate_all", {1});
  EXPECT_EQ(Active(), "A");
  EXPECT_EQ(Call("instance_number", {kAll}).real, 1);
  EXPECT_EQ(Call("instance_exists", {IdOf('B')}).real, 0);
  Call("instance_activate_all", {});
  EXPECT_EQ(Active(), "ABCDE");
  Call("instance_deactivate_all", {0});
  EXPECT_EQ(Active(), "");
}

TEST_F(InstanceFunctions, ObjectsAndIds) {
  Call("instance_deactivate_object", {1});
  EXPECT_EQ(Active(), "ADE");
  Call("instance_deactivate_object", {IdOf('D')});
  Call("instance_deactivate_object", {kSelf});
  EXPECT_EQ(Active(), "E");
  Call("instance_activate_object", {IdOf('C')});
  EXPECT_EQ(Active(), "EC");
  // Object 0 brings back its descendants too, in the order they were deactivated.
  Call("instance_activate_object", {0});
  EXPECT_EQ(Active(), "ECBA");
  Call("instance_activate_object", {kAll});
  EXPECT_EQ(Active(), "ECBAD");
  Call("instance_deactivate_object", {kAll});
  Call("instance_activate_object", {kSelf});
  EXPECT_EQ(Active(), "A");
}

struct RegionCase {
  bool inside;
  bool notme;
  const char* deactivatedLeft;  // what stays active after deactivating
};

TEST_F(InstanceFunctions, Regions) {
  // The closed region 0..10 x 0..10 holds B (on its edge), C and D; A and E lie outside.
  const std::vector<RegionCase> cases = {
      {true, false, "AE"},
      {false, false, "BCD"},
      {false, true, "BCDA"},  // the list order left by the earlier cases
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "inside " << c.inside << " notme " << c.notme);
    Call("instance_deactivate_region", {0, 0, 10, 10, c.inside ? 1.0 : 0.0, c.notme ? 1.0 : 0.0});
    EXPECT_EQ(Active(), c.deactivatedLeft);
    Call("instance_activate_region", {0, 0, 10, 10, c.inside ? 0.0 : 1.0});  // the others only
    EXPECT_EQ(Active().size(), std::string(c.deactivatedLeft).size());
    Call("instance_activate_region", {0, 0, 10, 10, c.inside ? 1.0 : 0.0});
    EXPECT_EQ(Active().size(), 5u);
  }
}

TEST_F(InstanceFunctions, AnInstanceWithASpriteIsInsideWhenItsBoxMeetsTheRegion) {
  LoadTestSprites({{16, 16, 0, 0, {0, 0, 15, 15}, 1, false}});
  room.At(0)->SetPosition(-15, -15);  // box -15..0: touches the region's corner
  room.At(0)->SetSprite(0);
  room.At(4)->SetMask(0);  // E at (-3, -4): its point is outside, its box is not
  Call("instance_deactivate_region", {0, 0, 10, 10, 1, 0});
  EXPECT_EQ(Active(), "");
  Sprites().Clear();
}

}  // namespace
