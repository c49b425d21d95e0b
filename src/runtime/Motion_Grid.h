// CGrid: a grid of cells over the room, each free or forbidden, and the search for a way through the free
// cells (breadth first, optionally with diagonal moves) that the mp_grid_ functions offer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class CPath;

class CGrid {
 public:
  static constexpr int32_t kFree = 0;
  static constexpr int32_t kForbidden = -1;

  // The caller has checked that the counts and the cell sizes are above 0 and the cell count affordable.
  CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight);

  // The cell (h, v), or nullptr outside the grid.
  int32_t* Cell(int64_t h, int64_t v);
  void ClearAll();
  // Sets every cell the rectangle touches (its corners in any order) to `value`.
  void SetRectangle(double x1, double y1, double x2, double y2, int32_t value);
  // Calls visit(h, v) for every cell the rectangle touches.
  template <typename Visit>
  void ForEachCellIn(double x1, double y1, double x2, double y2, Visit visit);

  // Writes the way from the start to the goal through free cells into `path` (straight, open): the start
  // point, the centres of the cells between, the goal point. False, with the path as it was, when the start or
  // the goal lies outside the grid or in a forbidden cell, or no way joins them. A diagonal move is taken only
  // when the cells beside it are free, so that the way never cuts a forbidden cell's corner.
  bool FindPath(CPath& path, double xStart, double yStart, double xGoal, double yGoal, bool diagonals);

  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t HCells() const { return hcells_; }
  int32_t VCells() const { return vcells_; }
  int32_t CellWidth() const { return cellWidth_; }
  int32_t CellHeight() const { return cellHeight_; }

 private:
  // The cell holding the point, or -1 outside the grid.
  int64_t CellAt(double x, double y) const;
  bool Search(int64_t start, int64_t goal, bool diagonals);
  void WriteWay(CPath& path, int64_t start, int64_t goal, double xStart, double yStart, double xGoal,
                double yGoal, bool diagonals);
  // The value of a neighbour, or kForbidden outside the grid.
  int32_t At(int64_t h, int64_t v) const;

  int32_t left_, top_, hcells_, vcells_, cellWidth_, cellHeight_;
  // Column by column: cell (h, v) at h * vcells + v. Positive values are search distances, only during a search.
  std::vector<int32_t> cells_;
};

template <typename Visit>
void CGrid::ForEachCellIn(double x1, double y1, double x2, double y2, Visit visit) {
  // Cells by truncating division, clamped to the grid; a coordinate that is not a number touches nothing.
  const auto cellOf = [](double offset, int32_t size) -> int64_t {
    const double q = std::trunc(offset / size);
    return q < -1 ? -1 : q > 2147483647.0 ? 2147483647 : static_cast<int64_t>(q);
  };
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
  const int64_t h1 = std::max<int64_t>(cellOf(std::min(x1, x2) - left_, cellWidth_), 0);
  const int64_t h2 = std::min<int64_t>(cellOf(std::max(x1, x2) - left_, cellWidth_), hcells_ - 1);
  const int64_t v1 = std::max<int64_t>(cellOf(std::min(y1, y2) - top_, cellHeight_), 0);
  const int64_t v2 = std::min<int64_t>(cellOf(std::max(y1, y2) - top_, cellHeight_), vcells_ - 1);
  for (int64_t h = h1; h <= h2; ++h)
    for (int64_t v = v1; v <= v2; ++v) visit(h, v);
}

// Registers the mp_grid_ functions.
void RegisterGridFunctions();
