/*
 * Turns a path's defining points into the polyline that instances follow, and keeps that polyline
 * as a cache. ReadPath and every edit only call Invalidate. The readers PositionAt, Length and
 * ComputedPoints call Update, which runs Recompute once per run of edits. Recompute fills the
 * computed points, straight or through ComputeSmooth and Subdivide, and stores in each the
 * distance from the first; PositionAt searches those distances and interpolates. Mirror, Flip,
 * Rotate and Scale work about Centre.
 */
#include "resources/Path_Class.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "base/Support_Sync.h"

namespace {
// A piece of a smooth curve is split further only while its control point lies more than 4 pixels from the
// piece's end (squared distance above 16), so flat pieces stop early.
constexpr double kFlatDistanceSquared = 16;

RPathPoint Mid(const RPathPoint& a, const RPathPoint& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

double DistanceSquared(const RPathPoint& a, const RPathPoint& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}
}  // namespace

void Sync(CSync& s, RPathPoint& point) {
  Sync(s, point.x);
  Sync(s, point.y);
  Sync(s, point.speed);
}

// The same field order serves reading and writing, so it is the stream format; the version always
// comes first.
void Sync(CSync& s, RPathRecord& record) {
  SyncVersion(s, record.version, kPathVersion);
  Sync(s, record.kind);
  Sync(s, record.closed);
  Sync(s, record.precision);
  SyncList(s, record.points, INT32_MAX, record.pointCount);
}

bool CPath::ReadPath(CStream& stream) {
  RPathRecord record;
  // The record goes into a local first, so when loading or the precision check fails the path
  // keeps all its old fields.
  if (!LoadRecord(stream, record)) return false;
  // The subdivision depth is the precision: beyond 8 the curve would grow without any use.
  if (record.precision < 0 || record.precision > kMaxPrecision) return false;
  kind_ = record.kind;
  closed_ = record.closed;
  precision_ = record.precision;
  points_ = std::move(record.points);
  Invalidate();
  return true;
}

void CPath::Update() const {
  // The flag is cleared before recomputing. Since it starts false, a fresh path reads as an empty
  // polyline of length 0, which matches its empty point list.
  if (!outOfDate_) return;
  outOfDate_ = false;
  Recompute();
}

// Straight paths use the defining points as they are. An open path (0,0), (3,4), (3,0) gets
// distances 0, 5, 9 and length 9; closed, a repeated (0,0) adds 3 for length 12.
void CPath::Recompute() const {
  computed_.clear();
  if (kind_ == kSmooth) {
    ComputeSmooth();
  } else {
    for (const RPathPoint& p : points_) AddComputed(p);
    if (closed_ && !points_.empty()) AddComputed(points_.front());
  }
  length_ = 0;
  for (size_t i = 1; i < computed_.size(); ++i) {
    const double dx = computed_[i].x - computed_[i - 1].x;
    const double dy = computed_[i].y - computed_[i - 1].y;
    length_ += std::sqrt(dx * dx + dy * dy);
    computed_[i].distance = length_;
  }
}

// Each piece is the quadratic curve from the middle of points k and k+1 to the middle of k+1 and
// k+2, bent toward k+1, and Subdivide adds only points inside it. Open paths have n-2 pieces
// between their first and last defining points, so two points give a straight line. Closed ones
// wrap with i % n. At precision 0 a closed path gets no points at all.
void CPath::ComputeSmooth() const {
  const int32_t n = PointCount();
  if (n == 0) return;
  auto point = [&](int32_t i) { return points_[static_cast<size_t>(i % n)]; };
  if (!closed_) AddComputed(points_.front());
  const int32_t lastPiece = closed_ ? n - 1 : n - 3;
  for (int32_t k = 0; k <= lastPiece; ++k) {
    const RPathPoint a = point(k), b = point(k + 1), c = point(k + 2);
    Subdivide(Mid(a, b), b, Mid(b, c), precision_);
  }
  if (!closed_) {
    AddComputed(points_.back());
  } else if (!computed_.empty()) {
    computed_.push_back(computed_.front());
  }
}

// middle is the curve's point at its halfway parameter, and each half is again such a curve, so
// points come out in order: left half, middle, right half. A piece gets at most 2^depth - 1
// points, 15 at precision 4. Start (0,0), control (10,0), end (20,0) give middle (10,0); the
// control is 10 pixels from each end, so both halves split again.
void CPath::Subdivide(const RPathPoint& start, const RPathPoint& control, const RPathPoint& end,
                      int32_t depth) const {
  if (depth == 0) return;
  const RPathPoint middle{(start.x + 2 * control.x + end.x) / 4, (start.y + 2 * control.y + end.y) / 4,
                          (start.speed + 2 * control.speed + end.speed) / 4};
  if (DistanceSquared(control, start) > kFlatDistanceSquared)
    Subdivide(start, Mid(start, control), middle, depth - 1);
  AddComputed(middle);
  if (DistanceSquared(control, end) > kFlatDistanceSquared) Subdivide(middle, Mid(control, end), end, depth - 1);
}

RPathPoint CPath::PointAt(int32_t index) const {
  if (index < 0 || index >= PointCount()) return {0, 0, 1};
  return points_[index];
}

RPathPoint CPath::PositionAt(double fraction) const {
  Update();
  if (computed_.empty()) return {0, 0, 100};
  const RComputedPoint& first = computed_.front();
  // A length that is not a number (a point at infinity or NaN) has no position along it but the start.
  if (computed_.size() == 1 || !(length_ > 0)) return {first.x, first.y, first.speed};
  const double f = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
  if (f == 0) return {first.x, first.y, first.speed};
  if (f == 1) return {computed_.back().x, computed_.back().y, computed_.back().speed};
  const double d = length_ * f;
  // The stretch starts at the last of points 0 .. count - 2 whose distance is at most d: the distances never
  // decrease, so the points 1 .. count - 2 at or before d are a prefix.
  const auto inner = std::span(computed_).subspan(1, computed_.size() - 2);
  const auto after = std::upper_bound(inner.begin(), inner.end(), d,
                                      [](double value, const RComputedPoint& p) { return value < p.distance; });
  // i counts the inner points at or before d and is also the full-list index where the stretch
  // starts. For distances 0, 5, 9 and fraction 0.5, d is 4.5, no inner point is at or before it, i
  // is 0, and t is 0.9.
  const size_t i = static_cast<size_t>(after - inner.begin());
  const RComputedPoint& a = computed_[i];
  const RComputedPoint& b = computed_[i + 1];
  const double stretch = b.distance - a.distance;
  if (stretch == 0) return {a.x, a.y, a.speed};
  const double t = (d - a.distance) / stretch;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.speed + (b.speed - a.speed) * t};
}

void CPath::SetKind(int32_t kind) {
  kind_ = kind == kSmooth ? kSmooth : kStraight;
  Invalidate();
}

void CPath::SetClosed(bool closed) {
  closed_ = closed;
  Invalidate();
}

void CPath::SetPrecision(int32_t precision) {
  precision_ = std::clamp(precision, 0, kMaxPrecision);
  Invalidate();
}

int32_t CPath::AddPoint(double x, double y, double speed) {
  points_.push_back({x, y, speed});
  Invalidate();
  return PointCount() - 1;
}

void CPath::InsertPoint(int32_t index, double x, double y, double speed) {
  if (index < 0 || index > PointCount()) return;
  points_.insert(points_.begin() + index, {x, y, speed});
  Invalidate();
}

void CPath::ChangePoint(int32_t index, double x, double y, double speed) {
  if (index < 0 || index >= PointCount()) return;
  points_[index] = {x, y, speed};
  Invalidate();
}

void CPath::DeletePoint(int32_t index) {
  if (index < 0 || index >= PointCount()) return;
  points_.erase(points_.begin() + index);
  Invalidate();
}

void CPath::ClearPoints() {
  points_.clear();
  Invalidate();
}

// Only the definition is copied; this path's polyline is rebuilt on its next read, and assigning a
// path to itself changes nothing.
void CPath::Assign(const CPath& other) {
  kind_ = other.kind_;
  closed_ = other.closed_;
  precision_ = other.precision_;
  points_ = other.points_;
  Invalidate();
}

void CPath::Append(const CPath& other) {
  const std::vector<RPathPoint> added = other.points_;  // a copy: the other path may be this one
  points_.insert(points_.end(), added.begin(), added.end());
  Invalidate();
}

void CPath::Reverse() {
  std::reverse(points_.begin(), points_.end());
  Invalidate();
}

std::pair<double, double> CPath::Centre() const {
  // With no points these starting bounds give a centre of (0, 0).
  double minX = 100000000, minY = 100000000, maxX = -100000000, maxY = -100000000;
  for (const RPathPoint& p : points_) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {(minX + maxX) / 2, (minY + maxY) / 2};
}

void CPath::Mirror() {
  const double cx = Centre().first;
  for (RPathPoint& p : points_) p.x = 2 * cx - p.x;
  Invalidate();
}

void CPath::Flip() {
  const double cy = Centre().second;
  for (RPathPoint& p : points_) p.y = 2 * cy - p.y;
  Invalidate();
}

void CPath::Rotate(double degrees) {
  const auto [cx, cy] = Centre();
  const double c = std::cos(degrees * std::numbers::pi / 180);
  const double s = std::sin(degrees * std::numbers::pi / 180);
  for (RPathPoint& p : points_) {
    const double dx = p.x - cx, dy = p.y - cy;
    // Turning by 90 degrees (c 0, s 1) takes a point 10 right of the centre to 10 above it.
    p.x = cx + c * dx + s * dy;
    p.y = cy + c * dy - s * dx;
  }
  Invalidate();
}

void CPath::Scale(double xFactor, double yFactor) {
  const auto [cx, cy] = Centre();
  for (RPathPoint& p : points_) {
    // Distances from the centre are multiplied, so the centre stays put: factor 2 moves a point 10
    // right of it to 20, and a negative factor also mirrors.
    p.x = cx + xFactor * (p.x - cx);
    p.y = cy + yFactor * (p.y - cy);
  }
  Invalidate();
}

void CPath::Shift(double dx, double dy) {
  for (RPathPoint& p : points_) {
    p.x += dx;
    p.y += dy;
  }
  Invalidate();
}
