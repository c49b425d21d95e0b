// Motion planning: the grid planner's ways through free cells (with and without diagonal moves, never across
// a forbidden cell's corner), the straight and potential-field steppers walking to a goal with a wall between,
// the planners that write paths and leave the instance as it was, and the input they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "InstanceSprites.h"
#include "resources/Path_Main.h"
#include "runtime/Motion_Grid.h"
#include "runtime/Object_Lists.h"

namespace {

using namespace gameworld;

constexpr int32_t kBlock = 0;

std::vector<RPathPoint> Points(int32_t path) {
  std::vector<RPathPoint> points;
  for (const RPathPoint& p : GetPath(path)->Points()) points.push_back({p.x, p.y, p.speed});
  return points;
}

class MotionPlanning : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    LoadTestSprites({{16, 16, 0, 0, {0, 0, 15, 15}, 1, false}});
    mover = AddObject(kBlock);
    wall = AddObject(kBlock);
    GetObject(wall)->solid = true;
    const int32_t room = AddRoom();
    SetRoomOrder({room});
    BuildEventLists();
    RoomStart(room, true);
    path = NewPathSlot();
  }
  CInstance& Add(int32_t object, double x, double y) { return Live().AddInstance(object, x, y); }
  // A wall of solid blocks at x = 200 from y = 136 to 264: across the straight way from (100, 200) to (300, 200).
  void BuildWall() {
    for (double y = 136; y <= 264; y += 16) Add(wall, 200, y);
  }
  // A 3 x 3 grid of 16-pixel cells at the origin; `forbidden` lists the cells (h, v) that are walls.
  double Grid(const std::vector<std::pair<int, int>>& forbidden, int size = 3) {
    const double id = Call("mp_grid_create", {0.0, 0.0, double(size), double(size), 16.0, 16.0}).real;
    for (const auto& [h, v] : forbidden) Call("mp_grid_add_cell", {id, double(h), double(v)});
    return id;
  }
  double GridPath(double grid, double xs, double ys, double xg, double yg, bool diagonals) {
    return Call("mp_grid_path", {grid, double(path), xs, ys, xg, yg, diagonals ? 1.0 : 0.0}).real;
  }

  int32_t mover = -1, wall = -1, path = -1;
};

TEST_F(MotionPlanning, GridWaysRunThroughCellCentresFromStartToGoal) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> walls;
    bool diagonals;
    std::vector<RPathPoint> way;
  } cases[] = {
      // Round the wall in the middle: left before right, up before down on the way back.
      {"wall, straight moves",
       {{1, 1}},
       false,
       {{8, 8, 100}, {8, 24, 100}, {8, 40, 100}, {24, 40, 100}, {40, 40, 100}}},
      // No diagonal passes beside the wall's corner, so the way is the same.
      {"wall, diagonals",
       {{1, 1}},
       true,
       {{8, 8, 100}, {8, 24, 100}, {8, 40, 100}, {24, 40, 100}, {40, 40, 100}}},
      {"open, diagonals", {}, true, {{8, 8, 100}, {24, 24, 100}, {40, 40, 100}}},
      {"open, straight moves", {}, false, {{8, 8, 100}, {8, 24, 100}, {8, 40, 100}, {24, 40, 100}, {40, 40, 100}}},
  };
  for (const auto& c : cases) {
    const double grid = Grid(c.walls);
    ASSERT_EQ(GridPath(grid, 8, 8, 40, 40, c.diagonals), 1) << c.what;
    EXPECT_EQ(Points(path), c.way) << c.what;
    EXPECT_FALSE(GetPath(path)->Closed());
    EXPECT_EQ(GetPath(path)->Kind(), CPath::kStraight);
    // The cells are free again: the same search gives the same way.
    ASSERT_EQ(GridPath(grid, 8, 8, 40, 40, c.diagonals), 1) << c.what;
    EXPECT_EQ(Points(path), c.way) << c.what;
  }
  // Start and goal in one cell: the start, then the goal.
  ASSERT_EQ(GridPath(Grid({}), 3, 4, 12, 13, true), 1);
  EXPECT_EQ(Points(path), (std::vector<RPathPoint>{{3, 4, 100}, {12, 13, 100}}));
}

TEST_F(MotionPlanning, GridWaysNeverCutAForbiddenCorner) {
  // Random grids with walls and random ends: every step of every way found goes to a neighbouring free cell,
  // and a diagonal step only where both cells beside it are free, on the way back as on the way out.
  std::mt19937 random(5);
  int found = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::pair<int, int>> walls;
    for (int h = 0; h < 6; ++h)
      for (int v = 0; v < 6; ++v)
        if (random() % 10 < 3) walls.emplace_back(h, v);
    const double grid = Grid(walls, 6);
    CGrid probe(0, 0, 6, 6, 16, 16);
    for (const auto& [h, v] : walls) *probe.Cell(h, v) = CGrid::kForbidden;
    const bool diagonals = round % 4 != 0;
    const auto place = [&] { return double(random() % 6 * 16 + 8); };
    const double xs = place(), ys = place(), xg = place(), yg = place();
    const bool ok = GridPath(grid, xs, ys, xg, yg, diagonals) == 1;
    Call("mp_grid_destroy", {grid});
    if (!ok) continue;
    ++found;
    const std::vector<RPathPoint> way = Points(path);
    for (size_t k = 1; k < way.size(); ++k) {
      const int h0 = int(way[k - 1].x) / 16, v0 = int(way[k - 1].y) / 16;
      const int h1 = int(way[k].x) / 16, v1 = int(way[k].y) / 16;
      ASSERT_LE(std::abs(h1 - h0), 1);
      ASSERT_LE(std::abs(v1 - v0), 1);
      ASSERT_EQ(*probe.Cell(h1, v1), CGrid::kFree);
      if (h1 != h0 && v1 != v0) {
        ASSERT_TRUE(diagonals);
        ASSERT_EQ(*probe.Cell(h1, v0), CGrid::kFree) << "round " << round << " step " << k;
        ASSERT_EQ(*probe.Cell(h0, v1), CGrid::kFree) << "round " << round << " step " << k;
      }
    }
  }
  EXPECT_GT(found, 1000);
}

TEST_F(MotionPlanning, GridSearchesThatCannotStartLeaveThePathAsItWas) {
  const double grid = Grid({{1, 1}, {2, 2}});
  GetPath(path)->AddPoint(1, 2, 3);
  const struct {
    const char* what;
    double xs, ys, xg, yg;
  } cases[] = {
      {"start in a wall", 24, 24, 8, 8},   {"goal in a wall", 8, 8, 40, 40},  {"start left of the grid", -1, 8, 8, 24},
      {"goal below the grid", 8, 8, 8, 48}, {"start NaN", std::nan(""), 8, 8, 24},
  };
  for (const auto& c : cases) {
    for (bool diagonals : {false, true}) {
      EXPECT_EQ(GridPath(grid, c.xs, c.ys, c.xg, c.yg, diagonals), 0) << c.what;
      EXPECT_EQ(Points(path), (std::vector<RPathPoint>{{1, 2, 3}})) << c.what;
    }
  }
  // Boxed in: the goal cannot be reached.
  const double closed = Grid({{1, 0}, {0, 1}, {1, 1}});
  EXPECT_EQ(GridPath(closed, 8, 8, 40, 40, true), 0);
  EXPECT_EQ(Points(path), (std::vector<RPathPoint>{{1, 2, 3}}));
  // A missing grid does nothing; a missing path is reported.
  EXPECT_EQ(GridPath(77, 8, 8, 24, 24, false), 0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Call("mp_grid_path", {grid, 99.0, 8.0, 8.0, 24.0, 8.0, 0.0}).real, 0);
  EXPECT_EQ(errors, (std::vector<std::string>{"Trying to assign to a non-existing path."}));
}

TEST_F(MotionPlanning, GridsThatCannotBeMadeAreRefused) {
  const struct {
    double hcells, vcells, width, height;
  } cases[] = {{0, 5, 16, 16}, {5, -1, 16, 16}, {5, 5, 0, 16}, {5, 5, 16, -3}, {100000, 100000, 1, 1},
               {std::nan(""), 5, 16, 16}};
  for (const auto& c : cases) {
    errors.clear();
    EXPECT_EQ(Call("mp_grid_create", {0.0, 0.0, c.hcells, c.vcells, c.width, c.height}).real, -1);
    EXPECT_EQ(errors.size(), 1u);
  }
  // Ids: the first free slot is taken again.
  EXPECT_EQ(Grid({}), 0);
  EXPECT_EQ(Grid({}), 1);
  Call("mp_grid_destroy", {0.0});
  EXPECT_EQ(Grid({}), 0);
}

TEST_F(MotionPlanning, RectanglesAndInstancesMarkTheCellsTheyTouch) {
  const double grid = Grid({}, 4);
  // 20..40 touches columns and rows 1 and 2; -50..3 touches column 0 only.
  Call("mp_grid_add_rectangle", {grid, 40.0, 20.0, 20.0, 40.0});
  Call("mp_grid_add_rectangle", {grid, -50.0, 60.0, 3.0, 200.0});
  Call("mp_grid_clear_cell", {grid, 2.0, 2.0});
  Add(wall, 50, 2);  // box 50..65 x 2..17: columns 3 (and 4, outside), rows 0 and 1
  Call("mp_grid_add_instances", {grid, double(wall), 0.0});
  std::string cells;
  for (int v = 0; v < 4; ++v) {
    for (int h = 0; h < 4; ++h) {
      // A cell is forbidden when no way can start in it.
      cells += GridPath(grid, h * 16 + 8, v * 16 + 8, h * 16 + 8, v * 16 + 8, false) == 1 ? '.' : '#';
    }
    cells += '\n';
  }
  EXPECT_EQ(cells, "...#\n.###\n.#..\n#...\n");
  Call("mp_grid_clear_all", {grid});
  EXPECT_EQ(GridPath(grid, 24, 24, 24, 24, false), 1);
}

TEST_F(MotionPlanning, SteppersWalkToTheGoal) {
  // Straight steps in the open reach the goal; against a wall they stop before it.
  CInstance& walker = Add(mover, 100, 200);
  int steps = 0;
  while (Call("mp_linear_step", {180.0, 140.0, 10.0, 0.0}, &walker).real == 0 && ++steps < 100) {
  }
  EXPECT_EQ(steps, 9);
  EXPECT_EQ(walker.x, 180);
  EXPECT_EQ(walker.y, 140);
  EXPECT_NEAR(walker.direction, std::atan2(60.0, 80.0) * 180 / std::numbers::pi, 1e-9);

  BuildWall();
  walker.SetPosition(100, 200);
  for (int n = 0; n < 30; ++n) EXPECT_EQ(Call("mp_linear_step", {300.0, 200.0, 4.0, 0.0}, &walker).real, 0);
  EXPECT_EQ(walker.x, 184);  // touching the wall at 200
  EXPECT_EQ(walker.y, 200);

  // The potential-field stepper finds its way round the wall.
  walker.SetPosition(100, 200);
  steps = 0;
  while (Call("mp_potential_step", {300.0, 200.0, 4.0, 0.0}, &walker).real == 0 && ++steps < 1000) {
    ASSERT_EQ(Call("place_free", {walker.x, walker.y}, &walker).real, 1) << "step " << steps;
  }
  EXPECT_LT(steps, 1000);
  EXPECT_EQ(walker.x, 300);
  EXPECT_EQ(walker.y, 200);
  // The object form avoids the wall object in the same way.
  walker.SetPosition(100, 200);
  steps = 0;
  while (Call("mp_potential_step_object", {300.0, 200.0, 4.0, double(wall)}, &walker).real == 0 && ++steps < 1000) {
  }
  EXPECT_EQ(walker.x, 300);
}

TEST_F(MotionPlanning, PathPlannersLeaveTheInstanceAsItWas) {
  BuildWall();
  CInstance& walker = Add(mover, 100, 200);
  walker.SetDirection(33);
  const int32_t box = walker.bbox_left;

  ASSERT_EQ(Call("mp_potential_path", {double(path), 300.0, 200.0, 4.0, 4.0, 0.0}, &walker).real, 1);
  const std::vector<RPathPoint> way = Points(path);
  ASSERT_GT(way.size(), 50u);
  EXPECT_EQ(way.front(), (RPathPoint{100, 200, 100}));
  EXPECT_EQ(way.back(), (RPathPoint{300, 200, 100}));
  EXPECT_LE(GetPath(path)->Length(), 4 * 200 + 4);
  EXPECT_EQ(walker.x, 100);
  EXPECT_EQ(walker.y, 200);
  EXPECT_EQ(walker.direction, 33);
  EXPECT_EQ(walker.bbox_left, box);

  // The straight planner runs into the wall: no way, the part before the wall written, the instance in place.
  ASSERT_EQ(Call("mp_linear_path", {double(path), 300.0, 200.0, 4.0, 0.0}, &walker).real, 0);
  EXPECT_EQ(GetPath(path)->Points().back(), (RPathPoint{184, 200, 100}));
  EXPECT_EQ(walker.x, 100);
  EXPECT_EQ(walker.direction, 33);
  ASSERT_EQ(Call("mp_linear_path_object", {double(path), 150.0, 100.0, 4.0, double(wall)}, &walker).real, 1);
  EXPECT_EQ(GetPath(path)->Points().back(), (RPathPoint{150, 100, 100}));
  EXPECT_EQ(walker.y, 200);
}

TEST_F(MotionPlanning, PlannersRefuseWhatTheyCannotDo) {
  CInstance& walker = Add(mover, 100, 200);
  GetPath(path)->AddPoint(1, 2, 3);
  const struct {
    const char* what;
    const char* call;
    std::vector<RValue> args;
  } cases[] = {
      {"step size 0", "mp_linear_path", {double(path), 300.0, 200.0, 0.0, 0.0}},
      {"step size NaN", "mp_linear_path", {double(path), 300.0, 200.0, std::nan(""), 0.0}},
      {"a million steps", "mp_linear_path", {double(path), 300.0, 200.0, 1e-6, 0.0}},
      {"factor below 1", "mp_potential_path", {double(path), 300.0, 200.0, 4.0, 0.5, 0.0}},
      {"step size negative", "mp_potential_path", {double(path), 300.0, 200.0, -4.0, 2.0, 0.0}},
      {"a million steps", "mp_potential_path", {double(path), 300.0, 200.0, 1e-6, 2.0, 0.0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Call(c.call, c.args, &walker).real, 0) << c.what;
    EXPECT_EQ(Points(path), (std::vector<RPathPoint>{{1, 2, 3}})) << c.what;
  }
  EXPECT_TRUE(errors.empty());

  // Boxed in by walls all round: the potential planner gives up after turning a full circle on the spot, or
  // at once when it may not turn on the spot.
  for (double x : {84.0, 100.0, 116.0})
    for (double y : {184.0, 216.0}) Add(wall, x, y);
  Add(wall, 84, 200);
  Add(wall, 116, 200);
  for (const double onSpot : {1.0, 0.0}) {
    Call("mp_potential_settings", {30.0, 10.0, 3.0, onSpot});
    EXPECT_EQ(Call("mp_potential_path", {double(path), 300.0, 200.0, 4.0, 100.0, 0.0}, &walker).real, 0);
    EXPECT_EQ(walker.x, 100);
  }

  // Missing paths are reported by every path planner.
  errors.clear();
  for (const char* call : {"mp_linear_path", "mp_linear_path_object"})
    EXPECT_EQ(Call(call, {99.0, 300.0, 200.0, 4.0, 0.0}, &walker).real, 0);
  for (const char* call : {"mp_potential_path", "mp_potential_path_object"})
    EXPECT_EQ(Call(call, {99.0, 300.0, 200.0, 4.0, 2.0, 0.0}, &walker).real, 0);
  EXPECT_EQ(errors, std::vector<std::string>(4, "Trying to assign to a non-existing path."));
}

}  // namespace
