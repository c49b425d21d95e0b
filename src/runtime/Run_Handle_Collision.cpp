#include "runtime/Run_Handle_Collision.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "resources/Event_Numbers.h"
#include "resources/Sprite_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Motion_Path.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Main.h"
#include "script/RValue.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// A sprite coordinate as a pixel index; anything negative, far beyond every image or NaN becomes -1, which
// is outside every image.
int32_t Cell(double v) { return v >= 0 && v < 2147483647.0 ? static_cast<int32_t>(std::floor(v)) : -1; }

// Cell, keeping its order: beyond every image at either end stays distinct, NaN is below.
int32_t OrderedCell(double v) { return v >= 2147483647.0 ? INT32_MAX : Cell(v); }

// How room pixels of an instance fall on its collision sprite: the image shown, the rounded origin, the
// turn and the scales.
class CSampler {
 public:
  explicit CSampler(const CInstance& instance)
      : sprite_(GetSprite(instance.mask_index >= 0 ? instance.mask_index : instance.sprite_index)) {
    if (!Valid()) return;
    const double count = sprite_->ImageCount();
    double k = std::fmod(std::floor(instance.image_index), count);
    if (k < 0) k += count;
    image_ = std::isnan(k) ? 0 : static_cast<int32_t>(k);
    ix_ = static_cast<double>(RoundToInt64(instance.x));
    iy_ = static_cast<double>(RoundToInt64(instance.y));
    cos_ = std::cos(-instance.image_angle * kDegrees);
    sin_ = std::sin(-instance.image_angle * kDegrees);
    xscale_ = instance.image_xscale;
    yscale_ = instance.image_yscale;
  }
  // A sprite without images has nothing to hit.
  bool Valid() const { return sprite_ != nullptr && sprite_->ImageCount() > 0; }
  bool HasMasks() const { return sprite_->MasksBuilt(); }
  // Whether room pixel (px, py) falls on a set pixel of the shown image.
  bool Hit(double px, double py) const {
    const double dx = px - ix_;
    const double dy = py - iy_;
    const int32_t u = Cell((dx * cos_ + dy * sin_) / xscale_ + sprite_->XOrigin());
    const int32_t v = Cell((dy * cos_ - dx * sin_) / yscale_ + sprite_->YOrigin());
    return sprite_->MaskHit(image_, u, v);
  }
  // Unturned, the mask column of a pixel depends on its column alone and the row on its row, as Hit finds them;
  // these give them as keys that never decrease (or never increase) along the room's columns and rows.
  bool Turned() const { return cos_ != 1 || sin_ != 0; }
  int32_t Column(double px) const { return OrderedCell((px - ix_) / xscale_ + sprite_->XOrigin()); }
  int32_t Row(double py) const { return OrderedCell((py - iy_) / yscale_ + sprite_->YOrigin()); }

 private:
  const CSprite* sprite_;
  int32_t image_ = 0;
  double ix_ = 0, iy_ = 0;
  double cos_ = 1, sin_ = 0;
  double xscale_ = 1, yscale_ = 1;
};

// Above this many pixels a search over unturned instances visits one pixel per run of equal mask cells.
constexpr int64_t kPixelSearchLimit = int64_t{1} << 16;

bool HitByAll(std::span<const CSampler* const> samplers, double px, double py) {
  for (const CSampler* sampler : samplers)
    if (!sampler->Hit(px, py)) return false;
  return true;
}

// The first coordinate of every run of first..last over which `cell` stays the same. `cell` is monotone in each
// of its parts, so every run is an interval and its end is found by bisection.
template <typename Cell>
std::vector<int64_t> RunStarts(int64_t first, int64_t last, Cell cell) {
  std::vector<int64_t> starts;
  for (int64_t at = first; at <= last;) {
    starts.push_back(at);
    const uint64_t key = cell(at);
    int64_t same = at, other = last + 1;
    while (other - same > 1) {
      const int64_t middle = same + (other - same) / 2;
      (cell(middle) == key ? same : other) = middle;
    }
    at = other;
  }
  return starts;
}

// The mask columns (or rows) of up to two samplers at a coordinate, as one key.
uint64_t CellKey(std::span<const CSampler* const> samplers, bool columns, int64_t at) {
  uint64_t key = 0;
  for (const CSampler* sampler : samplers) {
    const double c = static_cast<double>(at);
    key = key << 32 | static_cast<uint32_t>(columns ? sampler->Column(c) : sampler->Row(c));
  }
  return key;
}

// Whether a pixel of left..right x top..bottom is a hit for every sampler (at most two). Only the result counts,
// so a large area of unturned instances is searched one pixel per run of equal mask cells: a scaled-up instance
// costs as much as its mask, not as its area.
bool AnyHitByAll(std::span<const CSampler* const> samplers, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (left > right || top > bottom) return false;
  const bool unturned = std::none_of(samplers.begin(), samplers.end(), [](const CSampler* s) { return s->Turned(); });
  if (unturned && (right - left + 1) * (bottom - top + 1) > kPixelSearchLimit) {
    const auto columns = RunStarts(left, right, [&](int64_t at) { return CellKey(samplers, true, at); });
    const auto rows = RunStarts(top, bottom, [&](int64_t at) { return CellKey(samplers, false, at); });
    for (int64_t px : columns)
      for (int64_t py : rows)
        if (HitByAll(samplers, static_cast<double>(px), static_cast<double>(py))) return true;
    return false;
  }
  for (int64_t px = left; px <= right; ++px)
    for (int64_t py = top; py <= bottom; ++py)
      if (HitByAll(samplers, static_cast<double>(px), static_cast<double>(py))) return true;
  return false;
}

// Written as the conditions for meeting, so that a NaN bound meets nothing. The bounds are inclusive
// pixels; one past the last is computed in reals, which also keeps it from overflowing.
bool BoxMeets(const CInstance& i, double minX, double minY, double maxX, double maxY) {
  return minX < i.bbox_right + 1.0 && maxX >= i.bbox_left && minY < i.bbox_bottom + 1.0 && maxY >= i.bbox_top;
}

bool BoxDecides(const CInstance& i, bool precise) { return !precise || !i.use_precise; }

// The precise rectangle test of rounded bounds already known to meet the box.
bool RectPixels(const CInstance& i, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const CSampler sampler(i);
  if (!sampler.Valid()) return false;
  if (!sampler.HasMasks()) return true;
  const CSampler* samplers[] = {&sampler};
  return AnyHitByAll(samplers, std::max<int64_t>(left, i.bbox_left), std::max<int64_t>(top, i.bbox_top),
                     std::min<int64_t>(right, i.bbox_right), std::min<int64_t>(bottom, i.bbox_bottom));
}

// The first hit along a line of rounded end points, clipped to the box already: one sample per row of a
// steep line, one per column of a shallow one, the other coordinate unrounded.
bool LinePixels(const CInstance& i, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const CSampler sampler(i);
  if (!sampler.Valid()) return false;
  if (!sampler.HasMasks()) return true;
  if (x1 == x2 || y1 == y2)
    return RectPixels(i, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  const bool steep = std::llabs(x2 - x1) < std::llabs(y2 - y1);
  if (steep ? y1 > y2 : x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (steep) {
    const double slope = static_cast<double>(x2 - x1) / static_cast<double>(y2 - y1);
    for (int64_t py = std::max<int64_t>(i.bbox_top, y1); py <= std::min<int64_t>(i.bbox_bottom, y2); ++py)
      if (sampler.Hit(static_cast<double>(py - y1) * slope + static_cast<double>(x1), static_cast<double>(py)))
        return true;
    return false;
  }
  const double slope = static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1);
  for (int64_t px = std::max<int64_t>(i.bbox_left, x1); px <= std::min<int64_t>(i.bbox_right, x2); ++px)
    if (sampler.Hit(static_cast<double>(px), static_cast<double>(px - x1) * slope + static_cast<double>(y1)))
      return true;
  return false;
}

// The change of y along a run of `run` columns of a line rising `rise` over `width`. Far end points overflow the
// product; the slope taken first keeps such a line finite.
double Rise(double run, double rise, double width) {
  const double product = run * rise;
  return std::isfinite(product) ? product / width : run * (rise / width);
}

// The ellipse inscribed in a rounded rectangle.
struct REllipse {
  double cx, cy, rx, ry;
  bool Contains(double px, double py) const {
    const double u = (px - cx) / rx;
    const double v = (py - cy) / ry;
    return u * u + v * v <= 1;
  }
};

}  // namespace

bool PointInInstance(const CInstance& instance, bool precise, double px, double py) {
  if (instance.destroyed || !BoxMeets(instance, px, py, px, py)) return false;
  if (BoxDecides(instance, precise)) return true;
  const CSampler sampler(instance);
  if (!sampler.Valid()) return false;
  if (!sampler.HasMasks()) return true;
  return sampler.Hit(static_cast<double>(RoundToInt64(px)), static_cast<double>(RoundToInt64(py)));
}

bool RectInInstance(const CInstance& instance, bool precise, double x1, double y1, double x2, double y2) {
  const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
  const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
  if (instance.destroyed || std::isnan(x1 + x2 + y1 + y2) || !BoxMeets(instance, minX, minY, maxX, maxY))
    return false;
  if (BoxDecides(instance, precise)) return true;
  return RectPixels(instance, RoundToInt64(minX), RoundToInt64(minY), RoundToInt64(maxX), RoundToInt64(maxY));
}

bool EllipseInInstance(const CInstance& instance, bool precise, double x1, double y1, double x2, double y2) {
  const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
  const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
  if (instance.destroyed || std::isnan(x1 + x2 + y1 + y2) || !BoxMeets(instance, minX, minY, maxX, maxY))
    return false;
  const int64_t left = RoundToInt64(minX), top = RoundToInt64(minY);
  const int64_t right = RoundToInt64(maxX), bottom = RoundToInt64(maxY);
  if (left == right || top == bottom) return RectInInstance(instance, precise, x1, y1, x2, y2);
  const REllipse ellipse{(left + right) / 2.0, (top + bottom) / 2.0, (right - left) / 2.0, (bottom - top) / 2.0};
  const double centreX = (x1 + x2) / 2, centreY = (y1 + y2) / 2;
  const bool centreBeside = centreX < instance.bbox_left || centreX > instance.bbox_right;
  const bool centreAboveOrBelow = centreY < instance.bbox_top || centreY > instance.bbox_bottom;
  if (centreBeside && centreAboveOrBelow) {
    const double l = instance.bbox_left, t = instance.bbox_top, r = instance.bbox_right, b = instance.bbox_bottom;
    if (!ellipse.Contains(l, t) && !ellipse.Contains(l, b) && !ellipse.Contains(r, t) && !ellipse.Contains(r, b))
      return false;
  }
  if (BoxDecides(instance, precise)) return true;
  const CSampler sampler(instance);
  if (!sampler.Valid()) return false;
  for (int64_t px = std::max<int64_t>(left, instance.bbox_left); px <= std::min<int64_t>(right, instance.bbox_right);
       ++px)
    for (int64_t py = std::max<int64_t>(top, instance.bbox_top);
         py <= std::min<int64_t>(bottom, instance.bbox_bottom); ++py) {
      const double x = static_cast<double>(px), y = static_cast<double>(py);
      if (ellipse.Contains(x, y) && (!sampler.HasMasks() || sampler.Hit(x, y))) return true;
    }
  return false;
}

bool LineInInstance(const CInstance& instance, bool precise, double x1, double y1, double x2, double y2) {
  if (instance.destroyed || std::isnan(x1 + x2 + y1 + y2) ||
      !BoxMeets(instance, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)))
    return false;
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const double left = instance.bbox_left, right = instance.bbox_right + 1.0;
  if (left > x1) {
    y1 += Rise(left - x1, y2 - y1, x2 - x1);
    x1 = left;
  }
  if (x2 > right) {
    y2 += Rise(right - x2, y2 - y1, x2 - x1);
    x2 = right;
  }
  const double top = instance.bbox_top, below = instance.bbox_bottom + 1.0;
  if ((y1 < top && y2 < top) || (y1 >= below && y2 >= below)) return false;
  if (BoxDecides(instance, precise)) return true;
  return LinePixels(instance, RoundToInt64(x1), RoundToInt64(y1), RoundToInt64(x2), RoundToInt64(y2));
}

bool InstancesCollide(const CInstance& a, const CInstance& b, bool precise) {
  if (&a == &b || a.destroyed || b.destroyed) return false;
  if (!BoxMeets(b, a.bbox_left, a.bbox_top, a.bbox_right, a.bbox_bottom)) return false;
  if (!precise || (!a.use_precise && !b.use_precise)) return true;
  const CSampler sa(a), sb(b);
  if (!sa.Valid() || !sb.Valid()) return false;
  const CSampler* samplers[] = {&sa, &sb};
  return AnyHitByAll(samplers, std::max(a.bbox_left, b.bbox_left), std::max(a.bbox_top, b.bbox_top),
                     std::min(a.bbox_right, b.bbox_right), std::min(a.bbox_bottom, b.bbox_bottom));
}

namespace {

void PutBack(CInstance& instance) {
  instance.SetPosition(instance.xprevious, instance.yprevious);
  instance.path_position = std::clamp(instance.path_positionprevious, 0.0, 1.0);
}

// The path advances again before the move, without its end of path event.
void MoveOn(CInstance& instance) {
  PathUpdate(instance);
  instance.SetPosition(instance.x + instance.hspeed, instance.y + instance.vspeed);
}

// One pair of instances of the pass: put back when one is solid, both events, then the move again, undone when
// it makes them collide once more.
void Meet(CInstance& p, CInstance& q) {
  if (!InstancesCollide(p, q, true)) return;
  if (p.solid || q.solid) {
    PutBack(p);
    PutBack(q);
  }
  const int32_t pObject = p.object_index, qObject = q.object_index;
  PerformEvent(&p, &q, kEventCollision, qObject);
  PerformEvent(&q, &p, kEventCollision, pObject);
  if (!(p.solid || q.solid) || RoomChangeRequested()) return;
  MoveOn(p);
  MoveOn(q);
  if (InstancesCollide(p, q, true)) {
    PutBack(p);
    PutBack(q);
  }
}

// An instance destroyed or deactivated by an event collides no more, at once.
bool TakesPart(const CInstance& instance) { return !instance.destroyed && !instance.deactivated; }

bool broadPhase = true;

// The boxes of one object's exact table sorted by their left edges: the positions whose boxes overlap a given
// box, found without visiting the whole table. It holds as long as the geometry generation it was made at.
class CBoxIndex {
 public:
  // Made anew for the object's table as it is now, unless it already is.
  void Refresh(int32_t object) {
    if (object == object_ && generation_ == GeometryGeneration()) return;
    object_ = object;
    generation_ = GeometryGeneration();
    entries_.clear();
    widest_ = 0;
    const CRoomInstances* room = CurrentInstances();
    const size_t count = room->TableSize(CRoomInstances::Table::Exact, object);
    for (size_t position = 0; position < count; ++position) {
      const CInstance* q = room->TableAt(CRoomInstances::Table::Exact, object, position);
      entries_.push_back({q->bbox_left, q->bbox_top, q->bbox_right, q->bbox_bottom, position});
      widest_ = std::max<int64_t>(widest_, int64_t{q->bbox_right} - q->bbox_left);
    }
    std::sort(entries_.begin(), entries_.end(), [](const REntry& a, const REntry& b) { return a.left < b.left; });
  }
  // The positions below `count` whose boxes overlap the instance's, in increasing order.
  void Overlapping(const CInstance& p, size_t count, std::vector<size_t>& positions) const {
    positions.clear();
    const auto first = std::lower_bound(entries_.begin(), entries_.end(), int64_t{p.bbox_left} - widest_,
                                        [](const REntry& e, int64_t left) { return e.left < left; });
    for (auto e = first; e != entries_.end() && e->left <= p.bbox_right; ++e)
      if (e->right >= p.bbox_left && e->top <= p.bbox_bottom && e->bottom >= p.bbox_top && e->position < count)
        positions.push_back(e->position);
    std::sort(positions.begin(), positions.end());
  }

 private:
  struct REntry {
    int32_t left, top, right, bottom;
    size_t position;
  };
  int32_t object_ = -1;
  uint64_t generation_ = 0;
  int64_t widest_ = 0;
  std::vector<REntry> entries_;
};

// p against the instance at `position` of b's table, read afresh; false when p's turn is over (it left the
// pass, the table became shorter or a room change was asked for).
bool MeetAt(CInstance& p, int32_t b, size_t position) {
  CInstance* q = CurrentInstances()->TableAt(CRoomInstances::Table::Exact, b, position);
  if (q == nullptr) return false;
  if (!q->destroyed) Meet(p, *q);
  return TakesPart(p) && !RoomChangeRequested();
}

// p against every instance of b's table, as many as it has now, in table order. Only boxes that overlap can
// collide and a test that fails changes nothing, so while no box or table changes only the positions the index
// gives are visited; once an event changes one, the rest of the table is visited in full.
void MeetAll(CInstance& p, int32_t b, CBoxIndex& index, std::vector<size_t>& candidates) {
  const size_t count = CurrentInstances()->TableSize(CRoomInstances::Table::Exact, b);
  size_t next = 0;
  if (broadPhase) {
    index.Refresh(b);
    index.Overlapping(p, count, candidates);
    const uint64_t generation = GeometryGeneration();
    for (size_t position : candidates) {
      if (GeometryGeneration() != generation) break;
      if (!MeetAt(p, b, position)) return;
      next = position + 1;
    }
    if (GeometryGeneration() == generation) return;
  }
  for (size_t position = next; position < count; ++position)
    if (!MeetAt(p, b, position)) return;
}

}  // namespace

void SetCollisionBroadPhase(bool on) { broadPhase = on; }

void RunCollisionEvents() {
  CBoxIndex index;
  std::vector<size_t> candidates;
  ForEachListed(CollisionPairs(), [&](const std::pair<int32_t, int32_t>& pair) {
    // Named copies, not a structured binding: clang 14 (the fuzz build) cannot capture those.
    const auto a = pair.first;
    const auto b = pair.second;
    ForEachCountedInstance(CRoomInstances::Table::Exact, a, [&](CInstance* p) {
      MeetAll(*p, b, index, candidates);
      return !RoomChangeRequested();
    });
    return !RoomChangeRequested();
  });
}
