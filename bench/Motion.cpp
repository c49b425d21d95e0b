// Times paths, motion and motion planning in processor time, and prints each figure with its budget; exits
// with status 1 when a figure is over its budget.
//
// paths:     10,000 instances following a closed smooth path of 200 points, each at its own place and speed;
//            one motion pass per step (budget 5 ms per step).
// grid:      mp_grid_path across a 1,000 x 1,000 grid with 30 % of the cells forbidden, diagonals allowed
//            (budget 50 ms per search).
// potential: 500 instances each taking one mp_potential_step towards a goal among 200 solid walls (budget
//            5 ms per step).
// points:    20,000 points added to a path one by one, then its length read (the path is worked out once);
//            the median of 15 runs on fresh paths.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "BenchTiming.h"
#include "BenchWorld.h"
#include "resources/Object_Main.h"
#include "resources/Path_Main.h"
#include "runtime/Room_Live.h"
#include "resources/Sprite_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Motion_Path.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Main.h"
#include "script/Code_Function.h"
#include "startup/Runner_Init.h"
#include "base/Support_Stream.h"
#include "base/Support_Sync.h"

namespace {

using namespace benchworld;

// The process's processor time in milliseconds: the figures leave out the time other programs on a busy
// machine take.
double CpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds of processor time per run of `work`, run `times` times.
double PerRun(int times, const std::function<void()>& work) {
  const double start = CpuMilliseconds();
  for (int i = 0; i < times; ++i) work();
  return (CpuMilliseconds() - start) / times;
}

BuiltinFunction Function(const char* name) {
  int id = -1;
  if (!FindFunction(name, id)) std::exit(2);
  return BuiltinFunctionAt(id);
}

RValue Call(BuiltinFunction f, CInstance* self, std::vector<RValue> args) {
  RValue a[kMaxArguments];
  for (size_t i = 0; i < args.size(); ++i) a[i] = args[i];
  RValue result;
  f(self, self, static_cast<int>(args.size()), result, a);
  return result;
}

// Whether `ms` keeps within `budget`; says so when it does not.
bool WithinBudget(const char* name, double ms, double budget) {
  if (ms <= budget) return true;
  std::printf("%s is over its budget of %g ms\n", name, budget);
  return false;
}

bool FollowPaths() {
  InitializeProgram(1);
  const int32_t walker = Object(BlockSprite(), false);
  BuildEventLists();
  const int32_t path = NewPathSlot();
  CPath& p = *GetPath(path);
  p.SetKind(CPath::kSmooth);
  for (int k = 0; k < 200; ++k) {
    const double a = k * 2 * std::numbers::pi / 200;
    p.AddPoint(600 + std::cos(a) * (400 + (k % 7) * 30), 600 + std::sin(a) * (300 + (k % 5) * 40), 50 + k % 100);
  }
  CLiveRoom& room = NewRoom(1200);
  std::mt19937 random(3);
  for (int i = 0; i < 10000; ++i) {
    CInstance& instance = room.instances.AddInstance(walker, 0, 0);
    PathStart(instance, {.path = path, .speed = 1.0 + random() % 8, .endAction = 1, .relative = false});
    instance.path_position = (random() % 1000) / 1000.0;
  }
  const double ms = PerRun(50, [&] { RunMotion(room.instances); });
  std::printf("paths      %8.3f ms per step (budget 5), %zu computed points\n", ms, p.ComputedPoints().size());
  return WithinBudget("paths", ms, 5);
}

bool GridSearch() {
  InitializeProgram(1);
  const BuiltinFunction create = Function("mp_grid_create"), add = Function("mp_grid_add_cell"),
                        find = Function("mp_grid_path");
  const RValue grid = Call(create, nullptr, {0.0, 0.0, 1000.0, 1000.0, 4.0, 4.0});
  std::mt19937 random(4);
  for (int h = 0; h < 1000; ++h)
    for (int v = 0; v < 1000; ++v)
      if (random() % 100 < 30 && h + v > 4 && h + v < 1994) Call(add, nullptr, {grid, double(h), double(v)});
  const int32_t path = NewPathSlot();
  double found = 0;
  const double ms = PerRun(10, [&] {
    found = Call(find, nullptr, {grid, double(path), 1.0, 1.0, 3998.0, 3998.0, 1.0}).real;
  });
  std::printf("grid       %8.3f ms per search (budget 50), found %g, %d points\n", ms, found,
              GetPath(path)->PointCount());
  return WithinBudget("grid", ms, 50);
}

bool PotentialSteps() {
  InitializeProgram(1);
  const int32_t sprite = BlockSprite();
  const int32_t wall = Object(sprite, true), walker = Object(sprite, false);
  BuildEventLists();
  CLiveRoom& room = NewRoom(2000);
  std::mt19937 random(5);
  for (int i = 0; i < 200; ++i) room.instances.AddInstance(wall, random() % 2000, random() % 2000);
  std::vector<CInstance*> walkers;
  for (int i = 0; i < 500; ++i)
    walkers.push_back(&room.instances.AddInstance(walker, random() % 2000, random() % 2000));
  const BuiltinFunction step = Function("mp_potential_step");
  int arrived = 0;
  const double ms = PerRun(50, [&] {
    arrived = 0;
    for (CInstance* w : walkers) arrived += Call(step, w, {1000.0, 1000.0, 4.0, 0.0}).real == 1;
  });
  std::printf("potential  %8.3f ms per step (budget 5), %d of 500 at the goal\n", ms, arrived);
  return WithinBudget("potential", ms, 5);
}

// The median of 15 runs, each on a path of its own: a single run mostly measures the memory the growing
// point list first touches, which differs with whatever the process allocated before.
void AddedPoints() {
  InitializeProgram(1);
  std::vector<double> runs;
  double length = 0;
  for (int run = 0; run < 15; ++run) {
    CPath path;
    const double start = CpuMilliseconds();
    for (int k = 0; k < 20000; ++k) path.AddPoint(k % 640, (k * 7) % 480, 100);
    length = path.Length();
    runs.push_back(CpuMilliseconds() - start);
  }
  std::printf("points     %8.3f ms for 20,000 added points and the length %.0f\n", benchtiming::Median(runs), length);
}

}  // namespace

int main() {
  bool within = FollowPaths();
  within = GridSearch() && within;
  within = PotentialSteps() && within;
  AddedPoints();
  return within ? 0 : 1;
}
