/*
 * Builds live rooms from room resources and shows the current room to room drawing through a
 * stateless CRoomDrawSource. Every call of the draw source looks up CurrentRoom() afresh, so a
 * position always indexes that room's instance list as it is at that moment. A view's followed
 * target is resolved either by instance id or by object.
 */
#include "runtime/Room_Live.h"

#include <memory>

#include "graphics/Room_Draw.h"
#include "resources/Event_Numbers.h"
#include "resources/Object_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Score.h"

namespace {

// For example, 100003 is looked up as a live instance id, while 5 means the first undestroyed
// instance of object 5 itself.
constexpr int32_t kFollowById = 100000;  // a followed value above 99999 is an instance id

// The instance a view follows: by id the live instance with it, else the first live one of the object's own
// instances.
CInstance* FollowedInstance(const CRoomInstances& instances, int32_t target) {
  if (target >= kFollowById) return instances.FindLiveById(target);
  if (!ObjectExists(target)) return nullptr;
  for (CInstance* instance : instances.Exact(target))
    if (!instance->destroyed) return instance;
  return nullptr;
}

// Drawing asks only while a room is current: DrawRoom starts from Room().
class CLiveRoomDrawSource final : public CRoomDrawSource {
 public:
  RRoomSettings* Room() override { return CurrentRoom(); }
  std::optional<RPoint> Followed(int32_t target) override {
    const CInstance* instance = FollowedInstance(Instances(), target);
    if (instance == nullptr) return std::nullopt;
    return RPoint{instance->x, instance->y};
  }
  void SortByDepth() override { Instances().SortByDepth(); }
  int InstanceCount() override { return Instances().Count(); }
  RDrawnInstance Instance(int position) override {
    const CInstance& i = *Instances().At(position);
    // A destroyed or invisible instance is reported with drawn false.
    return {.drawn = !i.destroyed && i.visible,
            .depth = i.depth,
            .sprite = i.sprite_index,
            .imageIndex = i.image_index,
            .x = i.x,
            .y = i.y,
            .xscale = i.image_xscale,
            .yscale = i.image_yscale,
            .angle = i.image_angle,
            .blend = i.image_blend,
            .alpha = i.image_alpha};
  }
  bool PerformDrawEvent(int position) override {
    CInstance* instance = Instances().At(position);
    // False tells the caller that no normal draw event ran for this instance.
    if (!HasEvent(instance->object_index, kEventDraw, kDrawNormal)) return false;
    PerformEvent(instance, instance, kEventDraw, kDrawNormal);
    return true;
  }
  std::string Caption() override { return WindowCaption(CurrentRoom()->caption); }
  // The cursor's frame follows the game's step counter.
  int32_t CursorFrame() override { return GameFlow().stepCounter; }

 private:
  static CRoomInstances& Instances() { return CurrentRoom()->instances; }
};

}  // namespace

CLiveRoom::CLiveRoom(const CRoom& resource) : RRoomSettings(resource) {
  for (const RRoomInstanceRecord& placed : resource.placed) {
    // Each placed record becomes an instance with its stored id, object and position.
    auto instance = std::make_unique<CInstance>(placed.id, placed.object, placed.x, placed.y);
    instance->creation_code = placed.code;
    instances.AdoptInstance(std::move(instance));
  }
}

CRoomDrawSource& LiveRoomDrawSource() {
  // One shared source serves all rooms; it holds no room itself and reads the current room on each
  // call.
  static CLiveRoomDrawSource source;
  return source;
}
