#include "graphics/Room_Draw.h"

#include <cmath>
#include <cstdlib>

#include "platform/Platform.h"
#include "resources/Object_Class.h"
#include "resources/Object_Main.h"
#include "resources/Room_Class.h"
#include "runtime/Event_Main.h"
#include "runtime/Run_Main.h"
#include "script/RValue.h"

namespace {

constexpr int32_t kFollowById = 100000;  // a followed value above 99999 is an instance id

// The instance a view follows: by id the live instance with it, else the first live one of the object's own
// instances.
CInstance* FollowedInstance(const CRoom& room, int32_t target) {
  const CRoomInstances& instances = room.instances;
  if (target >= kFollowById) return instances.FindLiveById(target);
  if (!ObjectExists(target)) return nullptr;
  for (CInstance* instance : instances.Exact(target))
    if (!instance->destroyed) return instance;
  return nullptr;
}

// One axis of view following: the new view start for the followed position, border, view size, current
// start, room size and the most the view may move (negative: no limit).
int32_t FollowAxis(int32_t position, int32_t border, int32_t size, int32_t start, int32_t roomSize, int32_t speed) {
  int32_t next = start;
  if (2 * border < size) {
    if (position - border < start) next = position - border;
    else if (position + border > start + size) next = position + border - size;
  } else {
    next = position - size / 2;
  }
  if (next < 0) next = 0;
  if (next + size > roomSize) next = roomSize - size;
  if (speed >= 0 && std::abs(next - start) > speed) next = next > start ? start + speed : start - speed;
  return next;
}

// The instances from the highest depth to the lowest; each visible one runs its draw event. The default
// drawing of a sprite, the layers, tiles and particles are the rendering device's and draw nothing on the
// null device.
void DrawRegion(CRoom& room) {
  CRoomInstances& instances = room.instances;
  for (int i = 0; i < instances.Count(); ++i) {
    CInstance* instance = instances.At(i);
    if (instance->destroyed || !instance->visible) continue;
    if (HasEvent(instance->object_index, kEventDraw, kDrawNormal))
      PerformEvent(instance, instance, kEventDraw, kDrawNormal);
  }
}

}  // namespace

void UpdateViews(CRoom& room) {
  if (!room.viewsEnabled) return;
  for (CView& view : room.views) {
    if (!view.visible || view.followedObject < 0) continue;
    const CInstance* instance = FollowedInstance(room, view.followedObject);
    if (instance == nullptr) continue;
    const int32_t x = RoundToInt32(instance->x);
    const int32_t y = RoundToInt32(instance->y);
    view.viewX = FollowAxis(x, view.hborder, view.viewWidth, view.viewX, room.width, view.hspeed);
    view.viewY = FollowAxis(y, view.vborder, view.viewHeight, view.viewY, room.height, view.vspeed);
  }
}

std::string WindowCaption(const CRoom& room) {
  const RRunState& state = RunState();
  std::string caption = room.caption;
  if (state.showScore && (state.scoreAskedFor || state.score > 0))
    caption += " " + state.captionScore + std::to_string(state.score);
  if (state.showLives) caption += " " + state.captionLives + std::to_string(state.lives);
  if (state.showHealth) caption += " " + state.captionHealth + std::to_string(RoundToInt32(state.health));
  return caption;
}

void DrawRoom() {
  CRoom* room = CurrentRoom();
  if (room == nullptr) return;
  RRunState& state = RunState();
  UpdateViews(*room);
  room->instances.SortByDepth();
  if (room->viewsEnabled) {
    for (int32_t v = 0; v < kRoomViewCount; ++v) {
      if (!room->views[v].visible) continue;
      state.viewCurrent = v;
      DrawRegion(*room);
    }
  } else {
    state.viewCurrent = 0;
    DrawRegion(*room);
  }
  Platform().Window().SetCaption(WindowCaption(*room));
  state.viewCurrent = 0;
}
