/*
 * Keeps numbered grids of cells, each cell free (0) or forbidden (-1), and finds ways through the
 * free cells for the mp_grid_ script functions. The script functions look grids up by id in a slot
 * table, mark cells singly, by rectangle or under instances, and draw them. FindPath turns the two
 * points into cell indices and runs a breadth-first Search that writes each reached cell's
 * distance from the start into the cells themselves. WriteWay walks those distances back from the
 * goal, and then every positive value is wiped so only the free and forbidden marks remain.
 */
#include "runtime/Motion_Grid.h"

#include <algorithm>
#include <memory>

#include "graphics/Graphics_Draw.h"
#include "resources/Path_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Run_Handle_Collision.h"
#include "runtime/Support_Slot_Table.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Code_Main.h"
#include "base/Support_Reset.h"

// The cell count is multiplied as size_t, not in 32 bits; every cell starts free.
CGrid::CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight)
    : left_(left),
      top_(top),
      hcells_(hcells),
      vcells_(vcells),
      cellWidth_(cellWidth),
      cellHeight_(cellHeight),
      cells_(static_cast<size_t>(hcells) * static_cast<size_t>(vcells), kFree) {}

// Cell (h, v) sits at h * vcells_ + v: in a grid of 4 x 3 cells, (2, 1) is index 7. Callers
// passing unchecked script values rely on the nullptr for a cell outside.
int32_t* CGrid::Cell(int64_t h, int64_t v) {
  if (h < 0 || h >= hcells_ || v < 0 || v >= vcells_) return nullptr;
  return &cells_[static_cast<size_t>(h * vcells_ + v)];
}

// Treating the outside as forbidden lets Search and WriteWay look at the neighbours of edge cells
// without bounds checks of their own.
int32_t CGrid::At(int64_t h, int64_t v) const {
  if (h < 0 || h >= hcells_ || v < 0 || v >= vcells_) return kForbidden;
  return cells_[static_cast<size_t>(h * vcells_ + v)];
}

void CGrid::ClearAll() { std::fill(cells_.begin(), cells_.end(), kFree); }

// ForEachCellIn clamps to the grid, so Cell never returns nullptr here.
void CGrid::SetRectangle(double x1, double y1, double x2, double y2, int32_t value) {
  ForEachCellIn(x1, y1, x2, y2, [&](int64_t h, int64_t v) { *Cell(h, v) = value; });
}

// Uses floor rather than truncation, so a point half a cell left of the grid gives -1 rather than
// column 0; a NaN coordinate fails every comparison and also gives -1. Example: left 10, width 20,
// x 55 gives h = floor(2.25) = 2.
int64_t CGrid::CellAt(double x, double y) const {
  const double h = std::floor((x - left_) / cellWidth_), v = std::floor((y - top_) / cellHeight_);
  if (!(h >= 0 && h < hcells_ && v >= 0 && v < vcells_)) return -1;
  return static_cast<int64_t>(h) * vcells_ + static_cast<int64_t>(v);
}

namespace {

// The moves between cells, in the order the search gives values and the order the way back is chosen.
struct RMove {
  int dh, dv;
};
// Left, right, up, down; the search enters neighbours in this order and the way back takes the
// first that fits, which decides which of several equally short ways is written.
constexpr RMove kStraightMoves[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
// Forward: down-left, up-left, down-right, up-right; back: down-left, down-right, up-left, up-right.
constexpr RMove kSearchDiagonals[] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
constexpr RMove kBackDiagonals[] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};

}  // namespace

// The start gets 1 and each entered neighbour one more than the cell it came from, so a value is
// the step count from the start plus 1. Only cells still at kFree are entered, so each cell is
// entered at most once and the queue never outgrows the cell count. The goal is tested when taken
// from the queue, so start == goal returns true at once.
bool CGrid::Search(int64_t start, int64_t goal, bool diagonals) {
  std::vector<int64_t> queue{start};
  cells_[static_cast<size_t>(start)] = 1;
  for (size_t next = 0; next < queue.size(); ++next) {
    const int64_t cell = queue[next];
    if (cell == goal) return true;
    // Back from index to column and row: with vcells_ 3, index 7 gives h 2, v 1.
    const int64_t h = cell / vcells_, v = cell % vcells_;
    const int32_t w = cells_[static_cast<size_t>(cell)];
    // Availability is decided for every neighbour before any of them is given a value.
    const bool left = At(h - 1, v) == kFree, right = At(h + 1, v) == kFree;
    const bool up = At(h, v - 1) == kFree, down = At(h, v + 1) == kFree;
    const bool straight[] = {left, right, up, down};
    // A diagonal is entered only when both straight cells beside it are still 0, so it never slips
    // between forbidden cells and is skipped when a side cell has already been reached.
    const bool diagonal[] = {down && left && At(h - 1, v + 1) == kFree, up && left && At(h - 1, v - 1) == kFree,
                             down && right && At(h + 1, v + 1) == kFree, up && right && At(h + 1, v - 1) == kFree};
    const auto enter = [&](const RMove& move) {
      // n lies in the grid: enter is only called for targets that At reported as kFree, which the
      // outside never is.
      const int64_t n = (h + move.dh) * vcells_ + (v + move.dv);
      cells_[static_cast<size_t>(n)] = w + 1;
      queue.push_back(n);
    };
    for (int i = 0; i < 4; ++i)
      if (straight[i]) enter(kStraightMoves[i]);
    if (!diagonals) continue;
    for (int i = 0; i < 4; ++i)
      if (diagonal[i]) enter(kSearchDiagonals[i]);
  }
  return false;
}

// When start and goal share a cell the loop never runs and the path is just the start point and
// the goal point.
void CGrid::WriteWay(CPath& path, int64_t start, int64_t goal, double xStart, double yStart, double xGoal,
                     double yGoal, bool diagonals) {
  path.ClearPoints();
  path.SetKind(CPath::kStraight);
  path.SetClosed(false);
  path.AddPoint(xGoal, yGoal, 100);
  int64_t h = goal / vcells_, v = goal % vcells_;
  const int64_t startH = start / vcells_, startV = start % vcells_;
  // Each step back goes to a neighbour one nearer the start; a diagonal step needs both cells beside it open,
  // as the search did, so the way never crosses the corner of a forbidden cell.
  const auto nearer = [&](const RMove& move, bool isDiagonal) {
    const int32_t w = At(h, v);
    if (At(h + move.dh, v + move.dv) != w - 1) return false;
    // Unlike in the search, the side cells need only be not forbidden: during the walk back they
    // hold distances, not kFree.
    return !isDiagonal || (At(h + move.dh, v) != kForbidden && At(h, v + move.dv) != kForbidden);
  };
  while (h != startH || v != startV) {
    const RMove* chosen = nullptr;
    for (const RMove& move : kStraightMoves)
      if (chosen == nullptr && nearer(move, false)) chosen = &move;
    if (diagonals)
      for (const RMove& move : kBackDiagonals)
        if (chosen == nullptr && nearer(move, true)) chosen = &move;
    // Every cell the search reached has a neighbour one nearer the start: the one it was reached from.
    if (chosen == nullptr) break;
    h += chosen->dh;
    v += chosen->dv;
    // The start cell gets no centre point; the exact start point added after the loop stands for
    // it.
    if (h == startH && v == startV) break;
    // Cell centre with integer halving: left_ 0, cellWidth_ 32, h 3 gives 96 + 16 = 112; an odd
    // width of 5 gives an offset of 2.
    path.AddPoint(left_ + h * cellWidth_ + cellWidth_ / 2, top_ + v * cellHeight_ + cellHeight_ / 2, 100);
  }
  path.AddPoint(xStart, yStart, 100);
  path.Reverse();
}

bool CGrid::FindPath(CPath& path, double xStart, double yStart, double xGoal, double yGoal, bool diagonals) {
  const int64_t start = CellAt(xStart, yStart), goal = CellAt(xGoal, yGoal);
  if (start < 0 || goal < 0) return false;
  // A forbidden end cell could be neither searched from nor into; every false return leaves the
  // path untouched.
  if (cells_[static_cast<size_t>(start)] == kForbidden || cells_[static_cast<size_t>(goal)] == kForbidden)
    return false;
  const bool found = Search(start, goal, diagonals);
  if (found) WriteWay(path, start, goal, xStart, yStart, xGoal, yGoal, diagonals);
  // Clears search distances only, keeping -1 and 0, so the grid reads as before the call; this
  // must follow WriteWay, which reads the distances.
  for (int32_t& cell : cells_)
    if (cell > 0) cell = kFree;
  return found;
}

namespace {

// Grids above this many cells (64 million, 256 megabytes of cells) are refused rather than allocated.
constexpr int64_t kMaxGridCells = int64_t{1} << 26;

CSlotTable<CGrid>& Grids() {
  static CRunnerState<CSlotTable<CGrid>> grids;
  return *grids;
}

// The id comes from the script; callers treat a null grid as nothing to act on.
CGrid* GridArgument(const RValue& arg) { return Grids().Get(IntegerArgument(arg)); }

// Arguments left, top, hcells, vcells, cellwidth, cellheight; the new grid's id, or -1 when refused.
void GridCreate(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int32_t hcells = Int32Argument(args[2]), vcells = Int32Argument(args[3]);
  const int32_t cellWidth = Int32Argument(args[4]), cellHeight = Int32Argument(args[5]);
  // The product is taken in 64 bits: 50000 x 50000 cells is 2.5 billion, beyond int32_t, and is
  // refused here rather than wrapping.
  if (hcells < 1 || vcells < 1 || cellWidth < 1 || cellHeight < 1 ||
      int64_t{hcells} * vcells > kMaxGridCells) {
    ShowRuntimeError("Cannot create a grid with " + std::to_string(hcells) + " x " + std::to_string(vcells) +
                     " cells of " + std::to_string(cellWidth) + " x " + std::to_string(cellHeight) + " pixels.");
    result = -1.0;
    return;
  }
  // Any left and top are accepted; only the counts and sizes are checked.
  result = Grids().Add(std::make_unique<CGrid>(Int32Argument(args[0]), Int32Argument(args[1]), hcells, vcells,
                                               cellWidth, cellHeight));
}

void GridDestroy(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  Grids().Remove(IntegerArgument(args[0]));
}

void GridClearAll(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (CGrid* grid = GridArgument(args[0])) grid->ClearAll();
}

// Arguments id, h, v.
template <int32_t value>
void GridSetCell(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  CGrid* grid = GridArgument(args[0]);
  // A cell outside the grid gives nullptr and the call does nothing.
  int32_t* cell = grid != nullptr ? grid->Cell(IntegerArgument(args[1]), IntegerArgument(args[2])) : nullptr;
  if (cell != nullptr) *cell = value;
}

// Arguments id, left, top, right, bottom.
template <int32_t value>
void GridSetRectangle(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (CGrid* grid = GridArgument(args[0]))
    grid->SetRectangle(RealArgument(args[1]), RealArgument(args[2]), RealArgument(args[3]), RealArgument(args[4]),
                       value);
}

// Forbids the cells under the instance's bounding box; precisely, only those the instance's shape touches.
void ForbidUnder(CGrid& grid, const CInstance& instance, bool precise) {
  // The box edges are passed as they stand, and a cell counts as touched when its edge is reached,
  // so with cells 32 wide a bbox_right of exactly 64 also marks cell 2.
  grid.ForEachCellIn(instance.bbox_left, instance.bbox_top, instance.bbox_right, instance.bbox_bottom,
                     [&](int64_t h, int64_t v) {
                       int32_t& cell = *grid.Cell(h, v);
                       if (!precise) {
                         cell = CGrid::kForbidden;
                         return;
                       }
                       // Already forbidden cells skip the shape test.
                       if (cell == CGrid::kForbidden) return;
                       const double x1 = grid.Left() + h * grid.CellWidth();
                       const double y1 = grid.Top() + v * grid.CellHeight();
                       // The cell's rectangle is inclusive, one pixel short of the next cell: cell
                       // 2 of width 32 at left 0 spans 64 to 95.
                       if (RectInInstance(instance, true, x1, y1, x1 + grid.CellWidth() - 1,
                                          y1 + grid.CellHeight() - 1))
                         cell = CGrid::kForbidden;
                     });
}

// Arguments id, obj, prec: obj is self, other, all, an id or an object's family.
void GridAddInstances(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  CGrid* grid = GridArgument(args[0]);
  const CRoomInstances* room = CurrentInstances();
  if (grid == nullptr || room == nullptr) return;
  const bool precise = ValueIsTrue(args[2]);
  const auto forbid = [&](const CInstance* instance) {
    if (instance != nullptr && !instance->destroyed) ForbidUnder(*grid, *instance, precise);
  };
  const int32_t selector = Int32Argument(args[1]);
  // Ids are tested before the final non-negative test, so a value at or above kInstanceIdBase is
  // looked up as one instance, never as a family; other negative values do nothing.
  if (selector == Owner::Self) {
    forbid(self);
  } else if (selector == Owner::Other) {
    forbid(other);
  } else if (selector >= kInstanceIdBase) {
    forbid(room->FindLiveById(selector));
  } else if (selector == Owner::All) {
    for (int i = 0; i < room->Count(); ++i) forbid(room->At(i));
  } else if (selector >= 0) {
    for (const CInstance* instance : room->Family(selector)) forbid(instance);
  }
}

// Arguments id, path, xstart, ystart, xgoal, ygoal, allowdiag.
void GridPath(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // The result is 0 for a missing grid, a missing path or no way found; only a missing path shows
  // an error.
  result = 0.0;
  CGrid* grid = GridArgument(args[0]);
  CPath* path = GetPath(Int32Argument(args[1]));
  if (grid == nullptr) return;
  if (path == nullptr) {
    ShowRuntimeError("Trying to assign to a non-existing path.");
    return;
  }
  result = grid->FindPath(*path, RealArgument(args[2]), RealArgument(args[3]), RealArgument(args[4]),
                          RealArgument(args[5]), ValueIsTrue(args[6]))
               ? 1.0
               : 0.0;
}

// Every cell as a filled rectangle: red when forbidden, green when free.
void GridDraw(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  CGrid* grid = GridArgument(args[0]);
  if (grid == nullptr) return;
  constexpr int32_t kRed = 255, kGreen = 32768;
  for (int64_t h = 0; h < grid->HCells(); ++h) {
    for (int64_t v = 0; v < grid->VCells(); ++v) {
      // Anything not forbidden is drawn as free; FindPath leaves no search distances behind to
      // draw.
      const uint32_t c = WithDrawAlpha(*grid->Cell(h, v) == CGrid::kForbidden ? kRed : kGreen);
      const double x1 = grid->Left() + static_cast<double>(h * grid->CellWidth());
      const double y1 = grid->Top() + static_cast<double>(v * grid->CellHeight());
      // Each rectangle reaches the next cell's left and top edge, so neighbouring cells share an
      // edge.
      DrawRectangle(x1, y1, x1 + grid->CellWidth(), y1 + grid->CellHeight(), {c, c, c, c}, false);
    }
  }
}

// Each entry gives a script name, its handler and its argument count; each add and clear pair
// shares one template, differing only in the value written.
constexpr FunctionDefinition kFunctions[] = {
    {"mp_grid_create", GridCreate, 6},
    {"mp_grid_destroy", GridDestroy, 1},
    {"mp_grid_clear_all", GridClearAll, 1},
    {"mp_grid_clear_cell", GridSetCell<CGrid::kFree>, 3},
    {"mp_grid_clear_rectangle", GridSetRectangle<CGrid::kFree>, 5},
    {"mp_grid_add_cell", GridSetCell<CGrid::kForbidden>, 3},
    {"mp_grid_add_rectangle", GridSetRectangle<CGrid::kForbidden>, 5},
    {"mp_grid_add_instances", GridAddInstances, 3},
    {"mp_grid_path", GridPath, 7},
    {"mp_grid_draw", GridDraw, 1},
};

}  // namespace

void RegisterGridFunctions() { RegisterFunctions(kFunctions); }
