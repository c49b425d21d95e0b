// Instances following paths in whole games played headless: the end of an open path and its one end of path
// event, the four end actions at the step that passes the end, a relative start turned by the orientation, the
// speed factor of the points, a backwards start, and a lap of a closed smooth path. Positions are printed in
// thousandths of a pixel so that they compare exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameRun.h"
#include "resources/Path_Class.h"

namespace {

constexpr int kEndOfPath = 8;

struct RPoint {
  double x, y, speed;
};

std::string PathJson(const std::vector<RPoint>& points, int kind = 0, bool closed = false) {
  std::vector<std::string> list;
  for (const RPoint& p : points)
    list.push_back("{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) +
                   ",\"speed\":" + std::to_string(p.speed) + "}");
  return "{\"name\":\"p\",\"kind\":" + std::to_string(kind) + ",\"closed\":" + (closed ? "true" : "false") +
         ",\"precision\":4,\"points\":[" + Join(list) + "]}";
}

const std::string kMilli = "string(round(x * 1000)) + ' ' + string(round(y * 1000))";

// One instance at (x, y) running `create` and counting steps in n; at the end of every step it prints `line`
// when `when` holds, and the end of path event prints "end", the step and the path index.
class PathGame : public GameRunTest {
 protected:
GameRunResult PlayPaths(const std::vector<std::vector<RPoint>>& paths, const std::string& create,
                        const std::string& when, const std::string& line, int steps, int x = 0, int y = 0,
                        int kind = 0, bool closed = false) {
  std::vector<std::string> pathList;
  for (const auto& p : paths) pathList.push_back(PathJson(p, kind, closed));
  const std::string project = Game(
      {Obj("walker", {Ev(kCreate, 0, "n = 0; " + create), Ev(kStep, 0, "n += 1;"),
                      Ev(kStep, kEnd, "if (" + when + ") " + Say(line)),
                      Ev(kOther, kEndOfPath, Say("'end ' + string(n) + ' ' + string(path_index)"))})},
      {Room("r", {At(0, x, y)})}, "\"paths\":[" + Join(pathList) + "]");
  return Play(project, {"--seed", "7", "--steps", std::to_string(steps)});
}
};

const std::vector<RPoint> kLine128 = {{0, 0, 100}, {128, 0, 100}};
const std::vector<RPoint> kLine100 = {{0, 0, 100}, {100, 0, 100}};

TEST_F(PathGame, AnOpenPathEndsOnceAtItsLastPoint) {
  const GameRunResult r = PlayPaths({kLine128}, "path_start(0, 4, 0, true);", "n == 31 || n == 40",
                                    "string(n) + ' ' + " + kMilli + " + ' ' + string(path_index) + ' ' + "
                                    "string(path_position)",
                                    40);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"31 124000 0 0 0.97", "end 32 -1", "40 128000 0 -1 1"}));
}

TEST_F(PathGame, EachEndActionAtTheStepThatPassesTheEnd) {
  // Speed 8 on a path of length 100: step 12 stands at 96, step 13 passes the end by 4 pixels.
  const struct {
    int action;
    std::vector<std::string> lines;
  } cases[] = {
      {0, {"12 96000 8", "end 13 -1", "13 100000 8", "14 100000 8"}},
      // Restart keeps the overshoot: 1.04 becomes 0.04.
      {1, {"12 96000 8", "end 13 0", "13 4000 8", "14 12000 8"}},
      // Continue attaches the path again at its end.
      {2, {"12 96000 8", "end 13 0", "13 104000 8", "14 112000 8"}},
      // Reverse reflects the overshoot and runs back.
      {3, {"12 96000 8", "end 13 0", "13 96000 -8", "14 88000 -8"}},
  };
  for (const auto& c : cases) {
    const GameRunResult r =
        PlayPaths({kLine100}, "path_start(0, 8, " + std::to_string(c.action) + ", true);", "n >= 12",
                  "string(n) + ' ' + string(round(x * 1000)) + ' ' + string(path_speed)", 14);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out), c.lines) << "end action " << c.action;
  }
}

TEST_F(PathGame, ARelativeStartFollowsTheShapeTurnedByTheOrientation) {
  // Turned by 90 degrees counter-clockwise, the path to the right runs upwards from where the instance stands.
  const GameRunResult r = PlayPaths({{{0, 0, 100}, {64, 0, 100}}},
                                    "path_start(0, 4, 0, false); path_orientation = 90;", "n == 8 || n == 16",
                                    kMilli, 17, 100, 100);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"100000 68000", "end 16 -1", "100000 36000"}));
}

TEST_F(PathGame, TheSpeedFactorOfThePointsScalesTheAdvance) {
  // Two walkers started relative to where they stand: the one on the second row follows the path whose points
  // have the factor 50.
  const std::string project =
      Game({Obj("walker", {Ev(kCreate, 0, "n = 0; path_start(y > 0, 4, 0, false);"), Ev(kStep, 0, "n += 1;"),
                           Ev(kStep, kEnd, "if (n == 10) " + Say("string(path_index) + ' ' + " + kMilli))})},
           {Room("r", {At(0, 0, 0), At(0, 0, 50)})},
           "\"paths\":[" + PathJson(kLine128) + "," + PathJson({{0, 0, 50}, {128, 0, 50}}) + "]");
  const GameRunResult r = Play(project, {"--seed", "7", "--steps", "10"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"0 40000 0", "1 20000 50000"}));
}

TEST_F(PathGame, StartedBackwardsTheInstanceRunsFromTheLastPointAndStopsAtTheFirst) {
  // It stands on the last point at the start and moves by its speed, with no jump by the path's extent; the
  // stop at the first point leaves it there, at position 0.
  const GameRunResult r = PlayPaths({kLine128}, "path_start(0, -4, 0, true);", "n == 1 || n == 33",
                                    "string(n) + ' ' + " + kMilli + " + ' ' + string(path_position)", 33);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"1 124000 0 0.97", "end 32 -1", "33 0 0 0"}));
}

TEST_F(PathGame, AClosedSmoothPathIsFollowedRoundAndRound) {
  const std::vector<RPoint> square = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}};
  constexpr int kSteps = 80;
  const GameRunResult r =
      PlayPaths({square}, "path_start(0, 5, 1, true);", "true", kMilli, kSteps, 0, 0, 1, true);
  EXPECT_EQ(r.status, 0) << r.err;

  // The same path in the runner's own path class gives the expected places: 5 pixels of its length per step,
  // round again after a lap with the overshoot kept.
  CPath path;
  path.SetKind(CPath::kSmooth);
  for (const RPoint& p : square) path.AddPoint(p.x, p.y, p.speed);
  std::vector<std::string> expected;
  double position = 0;
  for (int n = 1; n <= kSteps; ++n) {
    position += 5 / path.Length();
    if (position >= 1) {
      expected.push_back("end " + std::to_string(n) + " 0");
      position -= 1;
    }
    const RPathPoint p = path.PositionAt(position);
    expected.push_back(std::to_string(std::lround(p.x * 1000)) + " " + std::to_string(std::lround(p.y * 1000)));
  }
  ASSERT_LT(path.Length(), 5 * kSteps) << "the run should go round at least once";
  EXPECT_EQ(Lines(r.out), expected);
}

}  // namespace
