/*
 * Raises each step's outside room, intersect boundary, outside view and boundary view events. A
 * pass walks the objects that have the event's subtype and, for each of their instances, performs
 * the event when an area test picks it. The area is the room's rectangle, or one rectangle per
 * visible view. The test reads the bounding box, or only the position for an instance with neither
 * a sprite nor a mask.
 */
#include "runtime/Run_Handle_Others.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/Event_Numbers.h"
#include "runtime/Room_Live.h"
#include "resources/Sprite_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Main.h"

namespace {

// An area of the room, all bounds inclusive.
struct RArea {
  double left, top, right, bottom;
};

// Without a sprite or a mask the bounding box means nothing, and the position alone counts.
bool HasBox(const CInstance& i) { return SpriteExists(i.sprite_index) || SpriteExists(i.mask_index); }

bool PositionInside(const CInstance& i, const RArea& a) {
  return a.left <= i.x && i.x <= a.right && a.top <= i.y && i.y <= a.bottom;
}

// True when the box does not touch the area at all; because the bounds are inclusive, a box that
// only shares an edge with the area still counts as inside.
bool Outside(const CInstance& i, const RArea& a) {
  if (!HasBox(i)) return !PositionInside(i, a);
  return !(i.bbox_right >= a.left && i.bbox_left <= a.right && i.bbox_bottom >= a.top && i.bbox_top <= a.bottom);
}

// Some part of the box outside the area, the box completely outside included.
bool Crossing(const CInstance& i, const RArea& a) {
  // Without a box, crossing and outside are the same test, so such an instance gets both events
  // together when its position leaves the area.
  if (!HasBox(i)) return !PositionInside(i, a);
  return !(i.bbox_left >= a.left && i.bbox_right <= a.right && i.bbox_top >= a.top && i.bbox_bottom <= a.bottom);
}

using Test = bool (*)(const CInstance&, const RArea&);

// Both loops stop as soon as an event has asked for a room change, so no later instance or object
// of this pass receives the event.
void Pass(int32_t subtype, const RArea& area, Test test) {
  ForEachListed(EventList(kEventOther, subtype), [&](int32_t object) {
    ForEachCountedInstance(CRoomInstances::Table::Exact, object, [&](CInstance* instance) {
      if (test(*instance, area)) PerformEvent(instance, instance, kEventOther, subtype);
      return !RoomChangeRequested();
    });
    return !RoomChangeRequested();
  });
}

void ViewPasses(const CLiveRoom& room, int32_t firstSubtype, Test test) {
  if (!room.viewsEnabled) return;
  for (int32_t v = 0; v < kRoomViewCount; ++v) {
    const CView& view = room.views[v];
    if (!view.visible) continue;
    const double left = view.viewX, top = view.viewY;
    // The view subtypes are consecutive, so view 2 gets firstSubtype + 2; a view at 100,50 of size
    // 320x240 tests the area 100..420 by 50..290.
    Pass(firstSubtype + v, {left, top, left + view.viewWidth, top + view.viewHeight}, test);
  }
}

}  // namespace

void RunBoundaryEvents() {
  const CLiveRoom* room = CurrentRoom();
  if (room == nullptr) return;
  // The room's area runs to width and height inclusive, so an instance at x equal to the room
  // width is still inside.
  const RArea whole{0, 0, static_cast<double>(room->width), static_cast<double>(room->height)};
  Pass(kOtherOutsideRoom, whole, Outside);
  Pass(kOtherIntersectBoundary, whole, Crossing);
  ViewPasses(*room, kOtherOutsideView0, Outside);
  ViewPasses(*room, kOtherBoundaryView0, Crossing);
}
