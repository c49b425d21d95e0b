/*
 * Tests CRoomInstances: ids counted on from lastInstanceId, family and exact tables built through
 * the parent lookup set by SetParentLookup, removal of destroyed instances with order kept, and
 * lookup by id after positions shift. Each test gets a fresh room, and TearDown clears the lookup.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/Instance_Class.h"

namespace {

// Keeps room order, so a table compares against one expected vector.
std::vector<int32_t> Ids(const std::vector<CInstance*>& instances) {
  std::vector<int32_t> ids;
  for (const CInstance* instance : instances) ids.push_back(instance->id);
  return ids;
}

class Container : public ::testing::Test {
 protected:
  // Without this, a test's parent chain would carry into the next test.
  void TearDown() override { SetParentLookup(nullptr); }
  CRoomInstances room;
};

TEST_F(Container, IdsAndTablesFollowTheParentChain) {
  // 2's parent is 1, 1's parent is 0.
  SetParentLookup([](int32_t object) { return object > 0 ? object - 1 : -1; });
  room.lastInstanceId = 100500;
  // Trace: object 2 gets 100501, object 0 gets 100502, object 1 gets 100503; Family(1) holds
  // objects 1 and 2 in room order, so 100501 then 100503.
  for (int object : {2, 0, 1}) room.AddInstance(object);
  EXPECT_EQ(room.At(0)->id, 100501);
  EXPECT_EQ(room.lastInstanceId, 100503);
  EXPECT_EQ(Ids(room.Family(0)), (std::vector<int32_t>{100501, 100502, 100503}));
  EXPECT_EQ(Ids(room.Family(1)), (std::vector<int32_t>{100501, 100503}));
  EXPECT_EQ(Ids(room.Exact(1)), (std::vector<int32_t>{100503}));
  EXPECT_TRUE(room.Family(7).empty());
  EXPECT_TRUE(room.Family(-3).empty());
}

TEST_F(Container, ParentLoopsEndTheWalk) {
  // Objects 0 and 1 are each other's parent, so the one instance of object 0 also counts in
  // Family(1), and the walk must stop.
  SetParentLookup([](int32_t object) { return object == 0 ? 1 : 0; });
  room.AddInstance(0);
  EXPECT_EQ(room.Family(0).size(), 1u);
  EXPECT_EQ(room.Family(1).size(), 1u);
}

TEST_F(Container, RemovingDestroyedKeepsOrderAndRebuildsTables) {
  for (int object : {0, 0, 0}) room.AddInstance(object);
  int32_t first = room.At(0)->id, third = room.At(2)->id;
  // Marking only flags the instance; lookups skip it, but it stays in place until RemoveDestroyed.
  room.At(1)->destroyed = true;
  EXPECT_EQ(room.FirstOfFamily(0)->id, first);
  room.At(0)->destroyed = true;
  EXPECT_EQ(room.FirstOfFamily(0)->id, third);
  EXPECT_EQ(room.FirstLive()->id, third);
  room.RemoveDestroyed();
  EXPECT_EQ(room.Count(), 1);
  EXPECT_EQ(Ids(room.Family(0)), (std::vector<int32_t>{third}));
  EXPECT_EQ(room.FindById(first), nullptr);
  EXPECT_EQ(room.FindById(third), room.At(0));
}

TEST_F(Container, LookupByIdSurvivesRemovals) {
  for (int i = 0; i < 5; ++i) room.AddInstance(0);
  int32_t a = room.At(1)->id, b = room.At(3)->id;
  EXPECT_EQ(room.FindById(a), room.At(1));
  EXPECT_EQ(room.FindById(b), room.At(3));
  EXPECT_EQ(room.FindById(a), room.At(1));  // from the remembered positions
  room.At(0)->destroyed = true;
  room.RemoveDestroyed();  // the remembered positions now hold other instances
  EXPECT_EQ(room.FindById(a), room.At(0));
  EXPECT_EQ(room.FindById(b), room.At(2));
  room.Clear();
  EXPECT_EQ(room.FindById(a), nullptr);
}

}  // namespace
