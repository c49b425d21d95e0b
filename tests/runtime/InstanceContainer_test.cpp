// The room's instances: activation and its orders, the depth sort, instances sharing an id for a moment,
// and lists that change while code walks them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Function_Interaction.h"
#include "runtime/Instance_Class.h"
#include "script/ExecFixture.h"

namespace {

class RoomInstances : public testing::Test {
 protected:
  // Five instances of object 0, ids 100001 to 100005.
  void SetUp() override {
    for (int i = 0; i < 5; ++i) room.AddInstance(0);
  }
  // The instances' numbers (id - 100000) in the order of a list.
  template <typename At>
  static std::vector<int32_t> Numbers(size_t count, At at) {
    std::vector<int32_t> numbers;
    for (size_t i = 0; i < count; ++i) numbers.push_back(at(i)->id - kInstanceIdBase);
    return numbers;
  }
  std::vector<int32_t> Active() const { return Numbers(room.Count(), [&](size_t i) { return room.At(i); }); }
  std::vector<int32_t> Deactivated() const {
    return Numbers(room.DeactivatedCount(), [&](size_t i) { return room.DeactivatedAt(i); });
  }
  std::vector<int32_t> Family() const {
    return Numbers(room.Family(0).size(), [&](size_t i) { return room.Family(0)[i]; });
  }
  CInstance& Nth(int n) { return *room.FindById(kInstanceIdBase + n); }

  CRoomInstances room;
};

TEST_F(RoomInstances, ActivationMovesInListOrder) {
  Nth(2).deactivated = Nth(4).deactivated = true;
  room.ApplyActivation();
  EXPECT_EQ(Active(), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(Deactivated(), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(Family(), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(room.FindById(kInstanceIdBase + 2), nullptr);  // out of play: no lookup finds it

  // Brought back at the end of the active list, before anything sent away in the same call leaves.
  room.DeactivatedAt(1)->deactivated = false;
  Nth(1).deactivated = true;
  room.ApplyActivation();
  EXPECT_EQ(Active(), (std::vector<int32_t>{3, 5, 4}));
  EXPECT_EQ(Deactivated(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(Family(), (std::vector<int32_t>{3, 5, 4}));
  EXPECT_EQ(Nth(4).id, kInstanceIdBase + 4);
}

TEST_F(RoomInstances, DestroyedInstancesLeaveOnlyTheActiveList) {
  Nth(1).deactivated = true;
  room.ApplyActivation();
  room.DeactivatedAt(0)->destroyed = true;
  Nth(3).destroyed = true;
  room.RemoveDestroyed();
  EXPECT_EQ(Active(), (std::vector<int32_t>{2, 4, 5}));
  EXPECT_EQ(Deactivated(), (std::vector<int32_t>{1}));
}

TEST_F(RoomInstances, RemovalLeavesTheTablesAndIdsAsARebuildWould) {
  // The tables lose their entries in place; after a sort they take the list's order, as a rebuild gives it.
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "after a sort" : "in list order");
    room.Clear();
    for (int i = 0; i < 5; ++i) room.AddInstance(0).depth = i;
    if (sorted) room.SortByDepth();
    const int32_t first = room.At(0)->id - kInstanceIdBase;
    room.At(1)->destroyed = room.At(3)->destroyed = true;
    const int32_t gone = room.At(1)->id;
    room.RemoveDestroyed();
    const std::vector<int32_t> family = Family(), exact = Numbers(room.Exact(0).size(), [&](size_t i) {
      return room.Exact(0)[i];
    });
    EXPECT_EQ(family, Active());
    EXPECT_EQ(room.FindById(gone), nullptr);
    EXPECT_EQ(room.FindById(kInstanceIdBase + first), room.At(0));
    room.RebuildTables();
    EXPECT_EQ(Family(), family);
    EXPECT_EQ(Numbers(room.Exact(0).size(), [&](size_t i) { return room.Exact(0)[i]; }), exact);
  }
}

TEST_F(RoomInstances, DepthSortIsStableAndLeavesTheTables) {
  const double depths[] = {0, 5, -1, 5, 10};
  for (int i = 0; i < 5; ++i) Nth(i + 1).depth = depths[i];
  room.SortByDepth();
  EXPECT_EQ(Active(), (std::vector<int32_t>{5, 2, 4, 1, 3}));
  EXPECT_EQ(Family(), (std::vector<int32_t>{1, 2, 3, 4, 5}));  // until the next rebuild
  room.RebuildTables();
  EXPECT_EQ(Family(), (std::vector<int32_t>{5, 2, 4, 1, 3}));
  room.SortByDepth();  // already in order: nothing moves
  EXPECT_EQ(Active(), (std::vector<int32_t>{5, 2, 4, 1, 3}));
}

TEST_F(RoomInstances, AnIdTakenOverIsFoundByTheOrderOfTheSearch) {
  CInstance& old = Nth(2);
  old.locals.SetValue(kInstanceIdBase + 9, 0, RValue(1.0));
  CInstance& copy = room.AddCopy(old);
  old.destroyed = true;
  EXPECT_EQ(copy.id, kInstanceIdBase + 2);
  EXPECT_EQ(room.lastInstanceId, kInstanceIdBase + 6);
  EXPECT_EQ(room.FindById(kInstanceIdBase + 6), nullptr);
  EXPECT_EQ(room.FindById(kInstanceIdBase + 2), &copy);  // from the last position
  EXPECT_EQ(room.FindFirstById(kInstanceIdBase + 2), &old);
  EXPECT_EQ(room.FindLiveById(kInstanceIdBase + 2), &copy);
  room.RemoveDestroyed();
  EXPECT_EQ(room.FindFirstById(kInstanceIdBase + 2), &copy);
  EXPECT_EQ(room.FindById(kInstanceIdBase + 2), &copy);
}

TEST_F(RoomInstances, ClearingFreesOnlyTheActiveList) {
  Nth(5).deactivated = true;
  room.ApplyActivation();
  room.Clear();
  EXPECT_EQ(room.Count(), 0);
  EXPECT_TRUE(Family().empty());
  EXPECT_EQ(room.FindById(kInstanceIdBase + 1), nullptr);
  EXPECT_EQ(Deactivated(), (std::vector<int32_t>{5}));
}

// The same rules seen from game code.
class InstancesInCode : public ExecFixture {
 protected:
  void SetUp() override {
    ExecFixture::SetUp();
    static const bool registered = (RegisterInteractionFunctions(), true);
    (void)registered;
  }
};

TEST_F(InstancesInCode, VariablesAndWithDisagreeOnASharedId) {
  // `other` is replaced by a copy that takes over its id, as when an instance changes its object.
  ASSERT_TRUE(Run("other.v = 1").ok);
  CInstance& copy = room.AddCopy(*other);
  other->destroyed = true;
  const std::string id = "(" + std::to_string(copy.id) + ")";
  EXPECT_EQ(Real(id + ".v = 2; return " + id + ".v"), 2);  // variables reach the copy, the last one
  RValue v;
  ASSERT_TRUE(copy.locals.GetValue(FindVariableId("v"), 0, v));
  EXPECT_EQ(v.real, 2);
  EXPECT_EQ(Real("n = 0; with " + id + " other.n += 1; return n"), 0);  // with finds the destroyed one first
  room.RemoveDestroyed();
  EXPECT_EQ(Real("n = 0; with " + id + " other.n += 1; return n"), 1);
}

TEST_F(InstancesInCode, AFamilyThatShrinksEndsTheWith) {
  for (int i = 0; i < 3; ++i) room.AddInstance(0);  // four of object 0 in all
  // The first visit takes every instance of object 0 out of play; the loop sees the emptied list.
  EXPECT_EQ(Real("n = 0; with (0) { other.n += 1; instance_deactivate_object(0) } return n"), 1);
  EXPECT_EQ(Real("return instance_number(0)"), 0);
  EXPECT_EQ(Real("instance_activate_object(0); return instance_number(0)"), 4);
  // Deactivating the next instance of the list in each visit: every second one is visited.
  EXPECT_EQ(Real("n = 0; with (0) { other.n += 1; instance_deactivate_object(instance_find(0, 1)) } return n"),
            2);
}

}  // namespace
