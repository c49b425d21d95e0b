// CSync: one description of a record reads, writes and sizes it; loading refuses versions and counts the data
// cannot stand behind, and skips everything after the refusal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Support_Sync.h"

namespace {

struct RPoint {
  int32_t x = 0;
  double weight = 0;
  bool operator==(const RPoint&) const = default;
};
void Sync(CSync& s, RPoint& p) {
  Sync(s, p.x);
  Sync(s, p.weight);
}

constexpr int32_t kShapeVersion = 7;
struct RShape {
  int32_t version = kShapeVersion;
  std::string name;
  bool closed = false;
  std::vector<RPoint> points;
  std::optional<std::vector<uint8_t>> extra;
  int32_t tail = 0;
  std::optional<int32_t> pointCount;  // written instead of the size when set
};
void Sync(CSync& s, RShape& shape) {
  SyncVersion(s, shape.version, kShapeVersion);
  Sync(s, shape.name);
  Sync(s, shape.closed);
  SyncList(s, shape.points, 16, shape.pointCount);
  SyncCompressed(s, shape.extra);
  Sync(s, shape.tail);
}

RShape Sample() {
  RShape shape;
  shape.name = "star";
  shape.closed = true;
  shape.points = {{1, 0.5}, {-2, 3.25}};
  shape.extra = std::vector<uint8_t>{9, 8, 7};
  shape.tail = 42;
  return shape;
}

CStream Saved(const RShape& shape) {
  CStream s;
  SaveRecord(s, shape);
  s.SetPosition(0);
  return s;
}

TEST(Sync, SavesThePrimitiveEncodingsAndLoadsThemBack) {
  CStream s = Saved(Sample());
  // Version, name, closed, count, two points, "present", block length and block, tail.
  CStream expected;
  expected.WriteInteger(kShapeVersion);
  expected.WriteString("star");
  expected.WriteBoolean(true);
  expected.WriteInteger(2);
  for (const RPoint& p : Sample().points) {
    expected.WriteInteger(p.x);
    expected.WriteReal(p.weight);
  }
  expected.WriteBoolean(true);
  expected.WriteCompressedBlock(*Sample().extra);
  expected.WriteInteger(42);
  EXPECT_EQ(s.Bytes(), expected.Bytes());

  RShape loaded;
  ASSERT_TRUE(LoadRecord(s, loaded));
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_EQ(loaded.name, "star");
  EXPECT_TRUE(loaded.closed);
  EXPECT_EQ(loaded.points, Sample().points);
  EXPECT_EQ(loaded.extra, Sample().extra);
  EXPECT_EQ(loaded.tail, 42);
}

TEST(Sync, SizingCountsTheFewestBytesOfARecord) {
  // Integer 4, empty String 4, Boolean 4, count 4 and no items, "present" 4, tail 4.
  EXPECT_EQ(MinBytes<RShape>(), 24u);
  EXPECT_EQ(MinBytes<RPoint>(), 12u);
  // A default record without optional parts occupies exactly its minimum.
  RShape plain;
  CStream s;
  SaveRecord(s, plain);
  EXPECT_EQ(s.Size(), MinBytes<RShape>());
}

// Each damage fails the load; whatever follows the failure stays as it was, and nothing is read past it.
TEST(Sync, RefusedVersionsAndCountsStopTheLoad) {
  const struct {
    const char* name;
    void (*damage)(RShape&);
    size_t bytesRead;  // where the load stopped
  } cases[] = {
      {"other version", [](RShape& r) { r.version = 8; }, 4},
      {"count above the limit", [](RShape& r) { r.pointCount = 17; }, 4 + 8 + 4 + 4},
      {"negative count", [](RShape& r) { r.pointCount = -1; }, 4 + 8 + 4 + 4},
      {"count the bytes cannot hold", [](RShape& r) { r.pointCount = 14; }, 4 + 8 + 4 + 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RShape damaged = Sample();
    c.damage(damaged);
    CStream s = Saved(damaged);
    RShape loaded;
    loaded.tail = -5;
    EXPECT_FALSE(LoadRecord(s, loaded));
    EXPECT_EQ(s.Position(), c.bytesRead);
    EXPECT_TRUE(loaded.points.empty());
    EXPECT_EQ(loaded.tail, -5);
  }
}

TEST(Sync, ChecksStopTheLoadWhereTheyAreMade) {
  CStream s;
  s.WriteInteger(-1);
  s.WriteInteger(99);
  s.SetPosition(0);
  CSync sync = CSync::Loader(s);
  int32_t size = 0, after = 0;
  Sync(sync, size);
  sync.Check(size >= 0);
  Sync(sync, after);
  EXPECT_TRUE(sync.Failed());
  EXPECT_EQ(after, 0);
  EXPECT_EQ(s.Position(), 4u);
}

TEST(Sync, ReadingPastTheEndStillThrows) {
  CStream s = Saved(Sample());
  CStream cut(std::vector<uint8_t>(s.Bytes().begin(), s.Bytes().end() - 2));
  RShape loaded;
  EXPECT_THROW(LoadRecord(cut, loaded), CStreamError);
}

}  // namespace
