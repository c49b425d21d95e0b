// CPath: a list of defining points, each with a speed factor, and the polyline that instances follow
// through them: straight (the points themselves) or smooth (quadratic curves through the midpoints of the
// lines between the points), open or closed.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class CStream;
class CSync;

constexpr int32_t kPathVersion = 530;

// A defining point, or a position on the path; speed is a factor in percent (100 = the instance's own speed).
struct RPathPoint {
  double x = 0;
  double y = 0;
  double speed = 0;
  bool operator==(const RPathPoint&) const = default;
};

// The path record as the game data stores it, field by field in stream order.
struct RPathRecord {
  int32_t version = kPathVersion;
  int32_t kind = 0;  // CPath::kStraight or kSmooth
  bool closed = true;
  int32_t precision = 4;
  std::vector<RPathPoint> points;
  // Written instead of the number of points when set, so that tests can write damaged records.
  std::optional<int32_t> pointCount;
};
void Sync(CSync& s, RPathPoint& point);
void Sync(CSync& s, RPathRecord& record);

// A point of the followed polyline, with its distance along the polyline from the first one.
struct RComputedPoint {
  double x = 0;
  double y = 0;
  double speed = 0;
  double distance = 0;
};

class CPath {
 public:
  static constexpr int32_t kStraight = 0;
  static constexpr int32_t kSmooth = 1;
  static constexpr int32_t kMaxPrecision = 8;

  // Reads the path record over the current fields; false for a wrong version, a precision outside 0 to 8
  // or a point count the data cannot hold.
  bool ReadPath(CStream& stream);

  // The defining point, or (0, 0, 1) for an index outside the list.
  RPathPoint PointAt(int32_t index) const;
  // The position at a fraction (0 to 1, clamped) of the length; (0, 0, 100) for a path without points. The
  // stretch holding it is found by a binary search over the distances of the computed points.
  RPathPoint PositionAt(double fraction) const;
  double XAt(double fraction) const { return PositionAt(fraction).x; }
  double YAt(double fraction) const { return PositionAt(fraction).y; }
  double SpeedAt(double fraction) const { return PositionAt(fraction).speed; }

  // Every change below marks the polyline out of date; it is recomputed once, when next read, so that a run
  // of edits costs one recomputation. Edits with indices out of range are ignored.
  void SetKind(int32_t kind);  // anything but 0 or 1 becomes 0
  void SetClosed(bool closed);
  void SetPrecision(int32_t precision);  // clamped to 0 .. 8
  int32_t AddPoint(double x, double y, double speed);
  void InsertPoint(int32_t index, double x, double y, double speed);  // index 0 .. point count
  void ChangePoint(int32_t index, double x, double y, double speed);
  void DeletePoint(int32_t index);
  void ClearPoints();
  // Kind, closed, precision and the points of the other path.
  void Assign(const CPath& other);
  // The other path's points after this path's own; kind, closed and precision stay.
  void Append(const CPath& other);
  void Reverse();
  // The middle of the bounding box of the defining points.
  std::pair<double, double> Centre() const;
  void Mirror();  // left-right about the centre
  void Flip();    // top-bottom about the centre
  // Turns every point about the centre, counter-clockwise on the screen (y grows downward).
  void Rotate(double degrees);
  void Scale(double xFactor, double yFactor);
  void Shift(double dx, double dy);

  int32_t Kind() const { return kind_; }
  bool Closed() const { return closed_; }
  int32_t Precision() const { return precision_; }
  int32_t PointCount() const { return static_cast<int32_t>(points_.size()); }
  const std::vector<RPathPoint>& Points() const { return points_; }
  const std::vector<RComputedPoint>& ComputedPoints() const {
    Update();
    return computed_;
  }
  double Length() const {
    Update();
    return length_;
  }

 private:
  void Invalidate() { outOfDate_ = true; }
  // Recomputes the polyline and its length when an edit has made them out of date.
  void Update() const;
  void Recompute() const;
  void ComputeSmooth() const;
  void Subdivide(const RPathPoint& start, const RPathPoint& control, const RPathPoint& end, int32_t depth) const;
  void AddComputed(const RPathPoint& p) const { computed_.push_back({p.x, p.y, p.speed, 0}); }

  std::vector<RPathPoint> points_;
  int32_t kind_ = kStraight;
  bool closed_ = true;
  int32_t precision_ = 4;
  // The polyline is worked out from the fields above on demand, so reading it may recompute it.
  mutable std::vector<RComputedPoint> computed_;
  mutable double length_ = 0;
  mutable bool outOfDate_ = false;
};
