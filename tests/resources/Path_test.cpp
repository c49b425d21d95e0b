/*
 * Checks CPath, a list of points with speeds that computes a straight or smoothed curve, measures
 * its length and looks up positions by fraction of that length. Most paths are built by writing a
 * PathRecord and reading it back through CPath::ReadPath, so each case also goes through the
 * reader; the others come from edits on an empty CPath. Computed points carry a running distance,
 * which Computed drops so they compare with plain point lists. WalkedPosition restates the lookup
 * as a linear walk, to check PositionAt against.
 */
#include "resources/Path_Main.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Read_Back.h"
#include "GamePack_Path.h"

// gtest calls this to show a point as (x, y, speed) when a comparison fails.
void PrintTo(const RPathPoint& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ", " << p.speed << ")";
}

using namespace gamepack;

namespace {

// Round-trips the record through WritePathRecord and ReadPath; ReadBack also expects the reader to
// consume the whole record.
CPath MakePath(int32_t kind, bool closed, int32_t precision, std::vector<RPathPoint> points) {
  PathRecord r;
  r.kind = kind;
  r.closed = closed;
  r.precision = precision;
  r.points = std::move(points);
  return ReadBack(WritePathRecord, &CPath::ReadPath, r);
}

std::vector<RPathPoint> Computed(const CPath& path) {
  std::vector<RPathPoint> points;
  for (const RComputedPoint& p : path.ComputedPoints()) points.push_back({p.x, p.y, p.speed});
  return points;
}

// A square of side 100 with a different speed at each corner, so an interpolated speed shows where
// on the square a position fell.
const std::vector<RPathPoint> kSquare = {{0, 0, 100}, {100, 0, 200}, {100, 100, 300}, {0, 100, 400}};
// Two legs of 100 meeting at a right angle, 200 long when open.
const std::vector<RPathPoint> kCorner = {{0, 0, 0}, {100, 0, 100}, {100, 100, 200}};

TEST(PathRecord, FieldsAreReadBackAndTheCurveComputed) {
  const CPath path = MakePath(CPath::kStraight, false, 3, kCorner);
  EXPECT_EQ(path.Kind(), 0);
  EXPECT_FALSE(path.Closed());
  EXPECT_EQ(path.Precision(), 3);
  EXPECT_EQ(path.Points(), kCorner);
  // An open straight path computes exactly its own points.
  EXPECT_EQ(Computed(path), kCorner);
  EXPECT_DOUBLE_EQ(path.Length(), 200);
}

TEST(PathGeometry, ClosedStraightPathReturnsToItsFirstPoint) {
  const CPath triangle = MakePath(CPath::kStraight, true, 4, kCorner);
  // Closing repeats the first point at the end, which adds the diagonal leg of 100 times the
  // square root of 2.
  EXPECT_EQ(Computed(triangle), (std::vector<RPathPoint>{{0, 0, 0}, {100, 0, 100}, {100, 100, 200}, {0, 0, 0}}));
  EXPECT_NEAR(triangle.Length(), 200 + 100 * std::sqrt(2.0), 1e-9);

  const CPath square = MakePath(CPath::kStraight, true, 4, kSquare);
  EXPECT_EQ(square.Length(), 400);
  const double distances[] = {0, 100, 200, 300, 400};
  // Each computed point's distance is the running length from the first point, growing by one side
  // of 100 at a time.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(square.ComputedPoints()[i].distance, distances[i]);
}

TEST(PathGeometry, PositionsAlongAClosedSquare) {
  const CPath square = MakePath(CPath::kStraight, true, 4, kSquare);
  const struct {
    double fraction;
    RPathPoint expected;
  } cases[] = {
      {0, {0, 0, 100}},       {0.125, {50, 0, 150}}, {0.25, {100, 0, 200}}, {0.375, {100, 50, 250}},
      {0.5, {100, 100, 300}}, {0.875, {0, 50, 250}}, {1, {0, 0, 100}},      {-0.5, {0, 0, 100}},
      {2, {0, 0, 100}},       {NAN, {0, 0, 100}},
  };
  // Fraction 0.125 of length 400 is 50 along the first side, halfway from speed 100 to 200, giving
  // (50, 0, 150); 0.875 is 350, halfway up the closing side from (0, 100, 400) to (0, 0, 100),
  // giving (0, 50, 250). Fractions below 0, above 1 or NaN give the first point, and 1 gives it
  // too because a closed path ends there.
  for (const auto& c : cases) {
    EXPECT_EQ(square.PositionAt(c.fraction), c.expected) << c.fraction;
    EXPECT_EQ(square.XAt(c.fraction), c.expected.x);
    EXPECT_EQ(square.YAt(c.fraction), c.expected.y);
    EXPECT_EQ(square.SpeedAt(c.fraction), c.expected.speed);
  }
}

TEST(PathGeometry, SmoothOpenPathThroughMidpoints) {
  // Precision 0 keeps the ends only.
  EXPECT_EQ(Computed(MakePath(CPath::kSmooth, false, 0, kCorner)),
            (std::vector<RPathPoint>{{0, 0, 0}, {100, 100, 200}}));
  // Depth 1: the middle of the quadratic piece from (50, 0) over (100, 0) to (100, 50); speeds alike.
  const CPath one = MakePath(CPath::kSmooth, false, 1, kCorner);
  // The open smooth path keeps its two ends and puts the curve's point between them; speed takes
  // the same weights, 0.25 of 50 plus 0.5 of 100 plus 0.25 of 150, which is 100.
  EXPECT_EQ(Computed(one), (std::vector<RPathPoint>{{0, 0, 0}, {87.5, 12.5, 100}, {100, 100, 200}}));
  // Both legs have the same length, since (87.5, 12.5) is as far from (0, 0) as from (100, 100).
  EXPECT_DOUBLE_EQ(one.Length(), 2 * std::sqrt(87.5 * 87.5 + 12.5 * 12.5));
  // With equal legs, fraction 0.5 lands exactly on the middle point.
  EXPECT_EQ(one.PositionAt(0.5), (RPathPoint{87.5, 12.5, 100}));
  // Depth 2: each half is split once more, points in order along the path.
  EXPECT_EQ(Computed(MakePath(CPath::kSmooth, false, 2, kCorner)),
            (std::vector<RPathPoint>{
                {0, 0, 0}, {71.875, 3.125, 75}, {87.5, 12.5, 100}, {96.875, 28.125, 125}, {100, 100, 200}}));
}

TEST(PathGeometry, FlatPiecesStopSplittingEarly) {
  // The control point lies 1 pixel from each end of the piece, so only its middle is added.
  const CPath path = MakePath(CPath::kSmooth, false, 8, {{0, 0, 100}, {2, 0, 100}, {4, 0, 100}});
  // Precision 8 would allow eight levels, yet the flat piece adds only (2, 0) between the ends.
  EXPECT_EQ(Computed(path), (std::vector<RPathPoint>{{0, 0, 100}, {2, 0, 100}, {4, 0, 100}}));
}

TEST(PathGeometry, SmoothClosedPathGoesRoundEveryCorner) {
  const CPath path =
      MakePath(CPath::kSmooth, true, 1, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}});
  // Each corner becomes a piece from the midpoint of its incoming side, over the corner, to the
  // midpoint of its outgoing side; depth 1 keeps the middle of each, starting with the corner at
  // (100, 0), which gives (87.5, 12.5), and repeats that first point to close.
  EXPECT_EQ(Computed(path),
            (std::vector<RPathPoint>{
                {87.5, 12.5, 100}, {87.5, 87.5, 100}, {12.5, 87.5, 100}, {12.5, 12.5, 100}, {87.5, 12.5, 100}}));
  // Neighbouring middles are 75 apart, and four such sides give 300.
  EXPECT_EQ(path.Length(), 300);
  // Precision 0 leaves a closed smooth path without any computed point.
  const CPath none = MakePath(CPath::kSmooth, true, 0, kSquare);
  EXPECT_TRUE(none.ComputedPoints().empty());
  // With nothing computed, the lookup falls back to (0, 0, 100), as it does for an empty path.
  EXPECT_EQ(none.PositionAt(0.5), (RPathPoint{0, 0, 100}));
}

TEST(PathGeometry, DegeneratePaths) {
  const CPath empty = MakePath(CPath::kStraight, false, 4, {});
  // An empty path gives the same fallback (0, 0, 100) at any fraction.
  EXPECT_EQ(empty.PositionAt(0.3), (RPathPoint{0, 0, 100}));
  EXPECT_EQ(empty.Length(), 0);
  const CPath one = MakePath(CPath::kStraight, false, 4, {{5, 6, 7}});
  EXPECT_EQ(one.PositionAt(0.3), (RPathPoint{5, 6, 7}));
  const CPath still = MakePath(CPath::kStraight, false, 4, {{5, 6, 7}, {5, 6, 9}});
  // Two points at one place make a path of length 0, so the first point comes back unchanged, with
  // speed 7 and not a blend toward 9.
  EXPECT_EQ(still.PositionAt(0.7), (RPathPoint{5, 6, 7}));
  const CPath smoothOne = MakePath(CPath::kSmooth, false, 4, {{5, 6, 7}});
  // A single point on a smooth path is computed twice, once as each end.
  EXPECT_EQ(Computed(smoothOne), (std::vector<RPathPoint>{{5, 6, 7}, {5, 6, 7}}));
}

// The position by walking the stretches one by one from the first, as the lookup is defined.
RPathPoint WalkedPosition(const CPath& path, double f) {
  // Needs at least two computed points; this file passes it only such paths.
  const std::vector<RComputedPoint>& c = path.ComputedPoints();
  // d is the distance along the path.
  const double d = path.Length() * f;
  // The loop moves on while d reaches the next point's distance, so a d equal to a point's
  // distance starts its stretch at that point, and a run of repeated points is passed to its last
  // copy; i stops at size minus 2, so the final pair is never passed.
  size_t i = 0;
  while (i < c.size() - 2 && d >= c[i + 1].distance) ++i;
  const double stretch = c[i + 1].distance - c[i].distance;
  // A stretch of length 0 returns its start instead of dividing by zero.
  if (stretch == 0) return {c[i].x, c[i].y, c[i].speed};
  // t is the share of the stretch already covered, 0 at its start and 1 at its end.
  const double t = (d - c[i].distance) / stretch;
  return {c[i].x + (c[i + 1].x - c[i].x) * t, c[i].y + (c[i + 1].y - c[i].y) * t,
          c[i].speed + (c[i + 1].speed - c[i].speed) * t};
}

TEST(PathGeometry, TheLookupFindsTheSameStretchAsAWalkAlongThePath) {
  // A smooth closed path with repeated points (stretches of length 0) and sharp turns, and a straight one that
  // stands still twice; fractions on and between the points' own distances.
  std::vector<RPathPoint> points;
  // Cosine and sine at unrelated steps scatter the points and make sharp turns; the speed rises by
  // 1 per point.
  for (int k = 0; k < 40; ++k) points.push_back({std::cos(k * 0.7) * 200, std::sin(k * 1.3) * 150, 50.0 + k});
  // Repeating point 10 puts a stretch of length 0 into the smooth path.
  points.insert(points.begin() + 10, points[10]);
  const CPath smooth = MakePath(CPath::kSmooth, true, 8, points);
  // Each pair of equal points makes the straight path stand still, twice in all.
  const CPath straight = MakePath(CPath::kStraight, false, 4,
                                  {{0, 0, 1}, {0, 0, 2}, {10, 0, 3}, {10, 0, 4}, {10, 5, 5}, {10, 5, 6}});
  for (const CPath* path : {&smooth, &straight}) {
    std::vector<double> fractions;
    for (int k = 1; k < 1000; ++k) fractions.push_back(k / 1000.0);
    // Each computed point's own fraction checks the lookup exactly on the boundaries between
    // stretches.
    for (const RComputedPoint& p : path->ComputedPoints()) fractions.push_back(p.distance / path->Length());
    for (double f : fractions) {
      // Fractions 0 and 1 are skipped, so the walk is compared only inside the path.
      if (f <= 0 || f >= 1) continue;
      // ASSERT stops at the first mismatch and prints its fraction.
      ASSERT_EQ(path->PositionAt(f), WalkedPosition(*path, f)) << f;
    }
  }
}

TEST(PathEditing, ARunOfEditsIsReadAsIfEachHadRecomputed) {
  CPath path;
  path.SetClosed(false);
  // The points zigzag between y 0 and 1, so each leg is a diagonal with length the square root of
  // 2, and there are 19999 legs.
  for (int k = 0; k < 20000; ++k) path.AddPoint(k, k % 2 == 0 ? 0 : 1, 100);
  EXPECT_EQ(path.ComputedPoints().size(), 20000u);
  EXPECT_NEAR(path.Length(), 19999 * std::sqrt(2.0), 1e-6);
  path.DeletePoint(0);
  path.InsertPoint(0, -1, 0, 100);
  path.SetClosed(true);
  // One delete and one insert leave 20000 points, and the closing return to the first point adds
  // one more.
  EXPECT_EQ(path.ComputedPoints().size(), 20001u);
  EXPECT_EQ(path.PositionAt(0), (RPathPoint{-1, 0, 100}));
  // A copy carries the edits not yet worked out.
  CPath copy = path;
  // Shifting the copy by 10 in y must leave the original where it was.
  copy.Shift(0, 10);
  EXPECT_EQ(copy.PositionAt(1), (RPathPoint{-1, 10, 100}));
  // On a closed path, fraction 1 is back at the first point.
  EXPECT_EQ(path.PositionAt(1), (RPathPoint{-1, 0, 100}));
}

TEST(PathGeometry, PointAtOutsideTheListGivesSpeedOne) {
  const CPath path = MakePath(CPath::kStraight, false, 4, kCorner);
  EXPECT_EQ(path.PointAt(2), (RPathPoint{100, 100, 200}));
  // PointAt reads the given points directly; an index outside the list gives (0, 0, 1), with speed
  // 1 where the PositionAt fallback has 100.
  EXPECT_EQ(path.PointAt(3), (RPathPoint{0, 0, 1}));
  EXPECT_EQ(path.PointAt(-1), (RPathPoint{0, 0, 1}));
}

TEST(PathEditing, SettingsAreKeptInRangeAndRecompute) {
  CPath path = MakePath(CPath::kStraight, false, 4, kCorner);
  // Kind keeps only 1 and turns every other given value (3, -1, 12, 8) into 0; precision is held
  // to 0..8, so -1 gives 0 and 12 gives 8.
  const struct {
    int32_t given, kind, precision;
  } cases[] = {{1, 1, 1}, {3, 0, 3}, {-1, 0, 0}, {12, 0, 8}, {8, 0, 8}, {0, 0, 0}};
  for (const auto& c : cases) {
    path.SetKind(c.given);
    EXPECT_EQ(path.Kind(), c.kind) << c.given;
    path.SetPrecision(c.given);
    EXPECT_EQ(path.Precision(), c.precision) << c.given;
  }
  path.SetClosed(true);
  // A closed straight path gives three points and the return.
  EXPECT_EQ(path.ComputedPoints().size(), 4u);
  path.SetKind(1);
  path.SetPrecision(1);
  EXPECT_EQ(path.ComputedPoints().size(), 4u);  // three corners and the return
}

TEST(PathEditing, PointEditsIgnoreIndicesOutOfRange) {
  CPath path;
  // AddPoint returns the index of the new point.
  EXPECT_EQ(path.AddPoint(0, 0, 100), 0);
  EXPECT_EQ(path.AddPoint(10, 0, 100), 1);
  path.InsertPoint(2, 20, 0, 100);  // the count appends
  path.InsertPoint(0, -10, 0, 100);
  // Inserting at 5 with four points, or at -1, does nothing; ChangePoint(1) then rewrites the old
  // first point (0, 0, 100), which now sits at index 1.
  path.InsertPoint(5, 99, 99, 99);
  path.InsertPoint(-1, 99, 99, 99);
  path.ChangePoint(1, 1, 1, 50);
  path.ChangePoint(4, 99, 99, 99);
  // The first delete removes (20, 0, 100); the second finds index 3 past the new count and does
  // nothing.
  path.DeletePoint(3);
  path.DeletePoint(3);
  path.DeletePoint(-1);
  EXPECT_EQ(path.Points(), (std::vector<RPathPoint>{{-10, 0, 100}, {1, 1, 50}, {10, 0, 100}}));
  EXPECT_EQ(path.ComputedPoints().size(), 4u);  // a new path is closed
  path.ClearPoints();
  EXPECT_EQ(path.PointCount(), 0);
  EXPECT_TRUE(path.ComputedPoints().empty());
  EXPECT_EQ(path.Length(), 0);
}

TEST(PathEditing, AssignAppendAndReverse) {
  const CPath source = MakePath(CPath::kSmooth, false, 2, kCorner);
  CPath path;
  // Assign takes the kind, closedness, precision and points, so the computed curve matches too.
  path.Assign(source);
  EXPECT_EQ(path.Kind(), 1);
  EXPECT_FALSE(path.Closed());
  EXPECT_EQ(path.Precision(), 2);
  EXPECT_EQ(Computed(path), Computed(source));
  // Appending the path to itself doubles it, so point 3 is the first point of the copy.
  path.Append(path);
  ASSERT_EQ(path.PointCount(), 6);
  EXPECT_EQ(path.PointAt(3), kCorner[0]);
  path.Reverse();
  EXPECT_EQ(path.Points(),
            (std::vector<RPathPoint>{kCorner[2], kCorner[1], kCorner[0], kCorner[2], kCorner[1], kCorner[0]}));
  // After Reverse, the open curve starts at the old last point (100, 100).
  EXPECT_EQ(path.ComputedPoints().front().x, 100);
  EXPECT_EQ(path.ComputedPoints().front().y, 100);
}

TEST(PathEditing, TransformsAboutTheCentreOfTheBoundingBox) {
  // Centre is the middle of the bounding box, (50, 50) for kCorner. Mirror maps x to 100 minus x
  // and Flip does the same to y. Scale(2, 0.5) moves x 0 to 50 minus 2 times 50, which is -50, and
  // y 0 to 50 minus 0.5 times 50, which is 25. Rotate(90) turns (0, 0) to (0, 100) about the
  // centre. Speeds are left unchanged.
  const struct {
    const char* name;
    void (*apply)(CPath&);
    std::vector<RPathPoint> expected;
  } cases[] = {
      {"mirror", [](CPath& p) { p.Mirror(); }, {{100, 0, 0}, {0, 0, 100}, {0, 100, 200}}},
      {"flip", [](CPath& p) { p.Flip(); }, {{0, 100, 0}, {100, 100, 100}, {100, 0, 200}}},
      {"scale", [](CPath& p) { p.Scale(2, 0.5); }, {{-50, 25, 0}, {150, 25, 100}, {150, 75, 200}}},
      {"shift", [](CPath& p) { p.Shift(5, -5); }, {{5, -5, 0}, {105, -5, 100}, {105, 95, 200}}},
      {"rotate", [](CPath& p) { p.Rotate(90); }, {{0, 100, 0}, {0, 0, 100}, {100, 0, 200}}},
  };
  for (const auto& c : cases) {
    CPath path = MakePath(CPath::kStraight, false, 4, kCorner);
    EXPECT_EQ(path.Centre(), (std::pair<double, double>{50, 50}));
    c.apply(path);
    ASSERT_EQ(path.PointCount(), 3) << c.name;
    for (size_t i = 0; i < 3; ++i) {
      // EXPECT_NEAR allows for the rounding in the rotation.
      EXPECT_NEAR(path.Points()[i].x, c.expected[i].x, 1e-9) << c.name << " " << i;
      EXPECT_NEAR(path.Points()[i].y, c.expected[i].y, 1e-9) << c.name << " " << i;
      EXPECT_EQ(path.Points()[i].speed, c.expected[i].speed) << c.name << " " << i;
    }
    // The computed curve follows the moved points.
    EXPECT_EQ(path.ComputedPoints().front().x, path.Points()[0].x) << c.name;
  }
  // A path without points has its centre at (0, 0).
  EXPECT_EQ(CPath().Centre(), (std::pair<double, double>{0, 0}));
}

}  // namespace
