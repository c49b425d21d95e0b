/*
 * Checks the path resource list. A section is written slot by slot with WriteSlotList and read by
 * ReadPathSection into the shared list, which Paths, PathExists, GetPath, PathName, FindPath and
 * DeletePath reach by index. Tests that use the shared list read their own section first, since
 * each read replaces what an earlier test left. A separate CResourceList and CountFits are checked
 * directly.
 */
#include "resources/Resource_List.h"

#include <gtest/gtest.h>

#include "GamePack_Path.h"
#include "resources/Path_Main.h"

using namespace gamepack;

namespace {

// The x of the single point tells which slot a path was read from.
PathRecord PathWithPoint(double x) {
  PathRecord r;
  r.points = {{x, 0, 100}};
  return r;
}

// Reads a paths section made of the given slots.
bool ReadPaths(const std::vector<Slot<PathRecord>>& slots) {
  // Reading starts at position 0, the start of what was written.
  CStream s;
  WriteSlotList(s, slots, WritePathRecord);
  s.SetPosition(0);
  return ReadPathSection(s);
}

TEST(ResourceList, EmptySlotKeepsTheIndicesOfTheFollowingResources) {
  // A nullopt slot is written empty, and the path after it stays at index 2.
  ASSERT_TRUE(ReadPaths({{{"a", PathWithPoint(1)}}, std::nullopt, {{"c", PathWithPoint(3)}}}));
  EXPECT_EQ(Paths().Count(), 3);
  EXPECT_TRUE(PathExists(0));
  EXPECT_FALSE(PathExists(1));
  EXPECT_EQ(GetPath(1), nullptr);
  EXPECT_EQ(PathName(1), "<undefined>");
  ASSERT_TRUE(PathExists(2));
  EXPECT_EQ(PathName(2), "c");
  EXPECT_EQ(GetPath(2)->PointAt(0).x, 3);
}

TEST(ResourceList, IndicesOutOfRangeDoNotExist) {
  ASSERT_TRUE(ReadPaths({{{"a", PathRecord{}}}}));
  // The extremes of int32_t must not wrap into range.
  for (int32_t index : {-1, 1, INT32_MIN, INT32_MAX}) {
    EXPECT_FALSE(PathExists(index)) << index;
    EXPECT_EQ(GetPath(index), nullptr) << index;
    EXPECT_EQ(PathName(index), "<undefined>") << index;
    EXPECT_FALSE(DeletePath(index)) << index;
  }
}

// Names match exactly, with case and spaces counted; of two equal names the lower index wins, and
// once that one is deleted the next existing one is found.
TEST(ResourceList, FindIsExactAndTakesTheFirstExistingResource) {
  ASSERT_TRUE(ReadPaths({{{"twin", PathRecord{}}}, {{"Path", PathRecord{}}}, {{"twin", PathRecord{}}}}));
  EXPECT_EQ(FindPath("twin"), 0);
  EXPECT_EQ(FindPath("Path"), 1);
  EXPECT_EQ(FindPath("path"), -1);
  EXPECT_EQ(FindPath("twin "), -1);
  EXPECT_EQ(FindPath(""), -1);
  ASSERT_TRUE(DeletePath(0));
  EXPECT_EQ(FindPath("twin"), 2);
}

TEST(ResourceList, DeleteEmptiesTheSlotWithoutShifting) {
  ASSERT_TRUE(ReadPaths({{{"a", PathRecord{}}}, {{"b", PathRecord{}}}}));
  ASSERT_TRUE(DeletePath(0));
  EXPECT_FALSE(PathExists(0));
  EXPECT_EQ(PathName(0), "<undefined>");
  // Deleting an already empty slot fails.
  EXPECT_FALSE(DeletePath(0));
  EXPECT_EQ(Paths().Count(), 2);
  EXPECT_EQ(PathName(1), "b");
}

TEST(ResourceList, NewSlotsAreAppendedAndNamedByKindAndIndex) {
  CResourceList<CPath> list("path");
  // New slots go at the end and are named "__newpath" plus their index.
  EXPECT_EQ(list.NewSlot(), 0);
  EXPECT_EQ(list.Name(0), "__newpath0");
  for (int i = 1; i < 12; ++i) list.NewSlot();
  EXPECT_EQ(list.NewSlot(), 12);
  EXPECT_EQ(list.Name(12), "__newpath12");
  EXPECT_EQ(list.Find("__newpath12"), 12);
  ASSERT_NE(list.Get(12), nullptr);
  EXPECT_EQ(list.Get(12)->PointCount(), 0);
}

TEST(ResourceList, ReadingReplacesThePreviousContent) {
  ASSERT_TRUE(ReadPaths({{{"a", PathRecord{}}}, {{"b", PathRecord{}}}}));
  ASSERT_TRUE(ReadPaths({{{"c", PathRecord{}}}}));
  EXPECT_EQ(Paths().Count(), 1);
  EXPECT_EQ(FindPath("a"), -1);
  EXPECT_EQ(PathName(0), "c");
}

TEST(ResourceList, AFailedReadLeavesTheListEmpty) {
  ASSERT_TRUE(ReadPaths({{{"a", PathRecord{}}}}));
  PathRecord bad;
  // Version 531 makes the second record fail to read; the list is then empty, and neither the
  // earlier section nor the good first slot remains.
  bad.version = 531;
  EXPECT_FALSE(ReadPaths({{{"b", PathRecord{}}}, {{"bad", bad}}}));
  EXPECT_EQ(Paths().Count(), 0);
  EXPECT_EQ(FindPath("a"), -1);
  EXPECT_EQ(FindPath("b"), -1);
}

TEST(ResourceList, CountFitsTheBytesLeft) {
  // With 12 bytes, a count fits when count times size is at most the bytes left: 3 of size 4 fits
  // and 4 does not. Negative counts and INT32_MAX of size 1 are refused. From position 8 the 4
  // bytes left hold one of size 4 but not two.
  CStream s(std::vector<uint8_t>(12));
  EXPECT_TRUE(CountFits(s, 0, 4));
  EXPECT_TRUE(CountFits(s, 3, 4));
  EXPECT_FALSE(CountFits(s, 4, 4));
  EXPECT_FALSE(CountFits(s, -1, 4));
  EXPECT_FALSE(CountFits(s, INT32_MAX, 1));
  s.SetPosition(8);
  EXPECT_TRUE(CountFits(s, 1, 4));
  EXPECT_FALSE(CountFits(s, 2, 4));
}

}  // namespace
