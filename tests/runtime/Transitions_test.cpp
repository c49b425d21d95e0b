// Room transitions around the room change: no transition without surfaces, a transition given up when the
// new room asks for another before it is drawn (drawing must not stay on its surface), and the frames a
// played transition presents, its surfaces freed after it.
#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Transition.h"
#include "platform/GraphicsDevice_Recording.h"

namespace {

using namespace gameworld;
using Lines = std::vector<std::string>;

// Counts the frames presented.
class FrameCounter final : public PresentObserver {
 public:
  explicit FrameCounter(int* count) : count_(count) {}
  void FramePresented(GraphicsDevice&, const RDeviceRect&) override { ++*count_; }

 private:
  int* count_;
};

class Transitions : public GameWorld {
 protected:
  // Rooms a, b and c, each with an instance that traces its room end and room start events.
  void MakeRooms() {
    object = AddObject();
    Traced(object, kOther, kRoomEnd, "end");
    Traced(object, kOther, kRoomStart, "start");
    for (int32_t& room : rooms) {
      room = AddRoom();
      Place(room, object, 0, 0);
    }
    SetRoomOrder({rooms[0], rooms[1], rooms[2]});
  }
  // A device that makes surfaces, its presentations counted.
  void MakeDevice() {
    auto recording = std::make_unique<RecordingDevice>();
    recording->AddPresentObserver(std::make_unique<FrameCounter>(&frames));
    InstallTestPlatform(std::move(recording), std::make_unique<RecordingDialogs>(&errors));
    ASSERT_TRUE(CreateDevice(64, 64, false));
  }

  int32_t object = -1;
  int32_t rooms[3] = {-1, -1, -1};
  int frames = 0;
};

TEST_F(Transitions, WithoutSurfacesTheRoomChangesWithoutOne) {
  MakeRooms();
  RoomStart(rooms[0], true);
  ::Transitions().kind = 20;
  GoTo(rooms[1]);
  EXPECT_EQ(Trace(), (Lines{"start", "end", "start"}));
  EXPECT_EQ(::Transitions().kind, 0);
  EXPECT_FALSE(SurfaceExists(0));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Transitions, GivenUpWhenTheNewRoomIsLeftBeforeItIsDrawnAndPlayedInTheNext) {
  MakeDevice();
  MakeRooms();
  // The second room's creation code sends the game on at once.
  GetRoom(rooms[1])->creationCode = "room_goto(" + std::to_string(rooms[2]) + ")";
  RoomStart(rooms[0], true);
  ::Transitions().kind = 1;
  ::Transitions().steps = 2;
  GoTo(rooms[1]);
  EXPECT_EQ(SurfaceTarget(), -1) << "drawing is back on the back buffer";
  EXPECT_FALSE(SurfaceExists(0));
  EXPECT_FALSE(SurfaceExists(1));
  EXPECT_EQ(frames, 0);
  // The kind stands, since the room was never drawn: the next change shows it, three frames for two steps.
  EXPECT_EQ(::Transitions().kind, 1);
  GoTo(rooms[2]);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(::Transitions().kind, 0);
  EXPECT_EQ(SurfaceTarget(), -1);
  EXPECT_EQ(CreateSurface(8, 8), 0) << "both surfaces were freed";
  EXPECT_TRUE(errors.empty());
}

// Fewer steps than 1 are stored as 1: the first and the last picture, two frames.
TEST_F(Transitions, StepsBelowOneAreStoredAsOne) {
  MakeDevice();
  MakeRooms();
  RoomStart(rooms[0], true);
  Run("transition_kind = 20; transition_steps = -4", Live().At(0));
  EXPECT_EQ(Value("transition_steps", Live().At(0)).real, 1);
  GoTo(rooms[1]);
  EXPECT_EQ(frames, 2);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
