// The game window's state on the headless window (a 1024 x 768 screen): where the region is shown in the
// client area, the mappings between window, region and room points, and the geometry operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/Graphics_Window.h"
#include "graphics/Room_Draw.h"
#include "resources/Room_Class.h"
#include "platform/Platform.h"

namespace {

GameWindow& PlatformWindow() { return Platform().Window(); }

// The region at a base size and scale, in a client area the player sized (so the minimum size rule of the
// program's own changes does not apply).
void ShowRegion(int32_t baseWidth, int32_t baseHeight, double scale, int clientWidth, int clientHeight) {
  SetRegionScale(scale, false);
  SetRegionSize(baseWidth, baseHeight, false);
  PlatformWindow().SetClientSize(clientWidth, clientHeight);
}

TEST(DestinationRectangle, FollowsTheScaleModeInEveryClientSize) {
  const struct {
    int32_t baseWidth, baseHeight;
    double scale;
    int clientWidth, clientHeight;
    RDeviceRect expected;
  } cases[] = {
      // A fixed scale is centred at its size.
      {320, 240, 1.0, 640, 480, {160, 120, 480, 360}},
      {320, 240, 2.0, 641, 481, {0, 0, 640, 480}},
      // Halves round to even (481.5 -> 482, 361.5 -> 362).
      {321, 241, 1.5, 600, 400, {59, 19, 541, 381}},
      // Smaller than the region: the offset is divided towards zero (-21 / 2 = -10).
      {320, 240, 1.0, 299, 199, {-10, -20, 310, 220}},
      // Fill stretches each axis on its own.
      {320, 240, 0.0, 500, 300, {0, 0, 500, 300}},
      // Keeping the aspect: as large as fits, with bars on two sides.
      {320, 240, -1.0, 640, 300, {120, 0, 520, 300}},
      {320, 240, -1.0, 100, 1000, {0, 462, 100, 537}},
      {320, 240, -0.5, 960, 720, {0, 0, 960, 720}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.baseWidth << "x" << c.baseHeight << " at " << c.scale << " in "
                                    << c.clientWidth << "x" << c.clientHeight);
    ShowRegion(c.baseWidth, c.baseHeight, c.scale, c.clientWidth, c.clientHeight);
    EXPECT_EQ(DestinationRectangle(), c.expected);
  }
}

TEST(WindowMapping, WindowToRegionAndBackInEachScaleMode) {
  const struct {
    double scale;
    int clientWidth, clientHeight;
    RPoint window, region;
  } cases[] = {
      {1.0, 640, 480, {170, 130}, {10, 10}},
      {2.0, 640, 480, {0, 0}, {0, 0}},  // the destination starts at the corner
      {2.0, 700, 500, {59, 43}, {14, 16}},  // (59 - 30) / 2 = 14.5 and (43 - 10) / 2 = 16.5 round to even
      {0.0, 640, 480, {100, 51}, {50, 26}},  // 51 * 240 / 480 = 25.5 rounds to even
      {-1.0, 640, 300, {220, 100}, {80, 80}},  // factor 1.25, left bar 120
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale);
    ShowRegion(320, 240, c.scale, c.clientWidth, c.clientHeight);
    const RPoint region = WindowToRegion(c.window.x, c.window.y);
    EXPECT_EQ(region.x, c.region.x);
    EXPECT_EQ(region.y, c.region.y);
  }
  // The way back places the cursor on the region point it is given.
  ShowRegion(320, 240, 1.0, 640, 480);
  EXPECT_EQ(RegionToWindow(10, 10).x, 170);
  ShowRegion(320, 240, 0.0, 640, 480);
  EXPECT_EQ(RegionToWindow(50, 25).y, 50);
  ShowRegion(320, 240, -1.0, 640, 300);
  EXPECT_EQ(RegionToWindow(80, 80).x, 220);
  EXPECT_EQ(RegionToWindow(80, 80).y, 100);
}

// Entries are (view x, y, w, h) of the room shown in (port x, y, w, h) of the region.
RViewEntry Entry(double vx, double vy, double vw, double vh, double px, double py, double pw, double ph,
                 double angle = 0) {
  return {true, vx, vy, vw, vh, px, py, pw, ph, angle};
}

void ExpectPoint(const RPoint& actual, double x, double y) {
  EXPECT_EQ(actual.x, x);
  EXPECT_EQ(actual.y, y);
}

TEST(ViewMapping, ThroughOneEntry) {
  SetViewEntry(2, Entry(100, 50, 200, 100, 10, 20, 100, 50));
  ExpectPoint(RegionToRoom(2, 60, 45), 200, 100);  // twice the port's scale
  ExpectPoint(RoomToRegion(2, 200, 100), 60, 45);
  // Inactive entries, entries without a port and ids outside the table leave the point as it is.
  ExpectPoint(RegionToRoom(3, 60, 45), 60, 45);
  ExpectPoint(RegionToRoom(40, 60, 45), 60, 45);
  ExpectPoint(RoomToRegion(-1, 60, 45), 60, 45);
  SetViewEntry(4, Entry(0, 0, 100, 100, 0, 0, 0, 0));
  ExpectPoint(RegionToRoom(4, 7, 8), 7, 8);
  SetViewEntry(5, Entry(0, 0, 0, 100, 0, 0, 100, 100));
  ExpectPoint(RoomToRegion(5, 7, 8), 7, 8);
  ClearViewEntry(2);
  ExpectPoint(RegionToRoom(2, 60, 45), 60, 45);
}

TEST(ViewMapping, TurnedEntryMapsThereAndBack) {
  SetViewEntry(0, Entry(100, 100, 200, 100, 0, 0, 200, 100, 30));
  // (150, 50) is 50 right of the port's centre; turned by -30 degrees about the view's centre (200, 150).
  ExpectPoint(RegionToRoom(0, 150, 50), 243, 175);
  ExpectPoint(RoomToRegion(0, 243, 175), 150, 50);
  ExpectPoint(RoomToRegion(0, 200, 150), 100, 50);  // the centres meet
  // Below a hundredth of a degree the entry is not turned.
  SetViewEntry(0, Entry(100, 100, 200, 100, 0, 0, 200, 100, 0.009));
  ExpectPoint(RegionToRoom(0, 150, 50), 250, 150);
}

TEST(ViewMapping, ThroughAllViews) {
  // No active entry: the region point.
  ExpectPoint(RegionToRoomThroughViews(50, 50), 50, 50);
  // Two views over the same port area: the higher-numbered one holds the point.
  SetViewEntry(0, Entry(0, 0, 320, 240, 0, 0, 320, 240));
  SetViewEntry(1, Entry(100, 100, 200, 200, 0, 0, 200, 200));
  ExpectPoint(RegionToRoomThroughViews(50, 50), 150, 150);
  // Outside entry 1's port the point maps outside its view, and entry 0 holds it.
  ExpectPoint(RegionToRoomThroughViews(250, 210), 250, 210);
  // No view holds the point: the lowest active entry's mapping is the answer.
  ClearViewEntries();
  SetViewEntry(0, Entry(0, 0, 200, 200, 0, 0, 100, 100));
  SetViewEntry(3, Entry(500, 500, 100, 100, 200, 200, 100, 100));
  ExpectPoint(RegionToRoomThroughViews(150, 150), 300, 300);
  ExpectPoint(RegionToRoomThroughViews(250, 250), 550, 550);
}

TEST(ViewMapping, TheMouseThroughWindowRegionAndViews) {
  ShowRegion(320, 240, 2.0, 640, 480);
  SetViewEntry(7, Entry(1000, 0, 160, 120, 0, 0, 320, 240));
  PlatformWindow().SetMousePosition(100, 60);  // region (50, 30), room (1025, 15)
  ExpectPoint(MouseRoomPosition(), 1025, 15);
}

TEST(ViewTable, StartsInactiveAndIgnoresIdsOutsideIt) {
  for (int32_t i = 0; i < kViewEntryCount; ++i) EXPECT_FALSE(ViewEntry(i).active);
  SetViewEntry(32, Entry(0, 0, 1, 1, 0, 0, 1, 1));
  SetViewEntry(-1, Entry(0, 0, 1, 1, 0, 0, 1, 1));
  EXPECT_FALSE(ViewEntry(32).active);
  for (int32_t i = 0; i < kViewEntryCount; ++i) EXPECT_FALSE(ViewEntry(i).active);
}

// ---- Geometry ----

RClientSize Client() { return PlatformWindow().ClientSize(); }
RPixelPoint Origin() { return PlatformWindow().ClientOrigin(); }

TEST(WindowGeometry, PositionSizeAndRectangleWithTheMinimumSize) {
  SetRegionSize(100, 80, false);
  SetRegionScale(2.0, false);
  SetWindowPosition(10, 20);
  EXPECT_EQ(Origin(), (RPixelPoint{10, 20}));
  EXPECT_EQ(Client(), (RClientSize{640, 480}));
  // Never below the scaled region, and that is also the least the player can drag it to.
  SetWindowSize(50, 500);
  EXPECT_EQ(Client(), (RClientSize{200, 500}));
  EXPECT_EQ(PlatformWindow().MinimumClientSize(), (RClientSize{200, 160}));
  SetWindowRectangle(-5, -6, 150, 100);
  EXPECT_EQ(Origin(), (RPixelPoint{-5, -6}));
  EXPECT_EQ(Client(), (RClientSize{200, 160}));
  // Without a positive scale any size goes.
  SetRegionScale(-1.0, false);
  SetWindowSize(50, 40);
  EXPECT_EQ(Client(), (RClientSize{50, 40}));
  EXPECT_EQ(PlatformWindow().MinimumClientSize(), (RClientSize{1, 1}));
}

TEST(WindowGeometry, CentreAndDefault) {
  SetWindowSize(640, 480);
  WindowCenter();
  EXPECT_EQ(Origin(), (RPixelPoint{192, 144}));
  SetRegionSize(300, 200, false);
  SetRegionScale(2.0, false);
  WindowDefault();
  EXPECT_EQ(Client(), (RClientSize{600, 400}));
  EXPECT_EQ(Origin(), (RPixelPoint{212, 184}));
  // Without a positive scale, the base size.
  SetRegionScale(0, false);
  WindowDefault();
  EXPECT_EQ(Client(), (RClientSize{300, 200}));
  EXPECT_EQ(Origin(), (RPixelPoint{362, 284}));
}

TEST(WindowGeometry, RegionSizeAndScaleAdaptTheWindow) {
  SetRegionScale(2.0, false);
  SetRegionSize(100, 50, true);
  EXPECT_EQ(Client(), (RClientSize{200, 100}));
  // Without adapting, the window only grows where it is too small.
  SetRegionSize(100, 300, false);
  EXPECT_EQ(Client(), (RClientSize{200, 600}));
  // Values of 0 or less keep the base side.
  SetRegionSize(0, -4, false);
  EXPECT_EQ(RegionWidth(), 100);
  EXPECT_EQ(RegionHeight(), 300);
  SetRegionScale(0.5, true);
  EXPECT_EQ(Client(), (RClientSize{50, 150}));
  // A scale that is not positive leaves the window's size alone.
  SetRegionScale(-1, true);
  EXPECT_EQ(Client(), (RClientSize{50, 150}));
}

// Ports whose far edges lie beyond any 32-bit number (a game can set them, a saved game can hold them) ask
// for the largest region, which the screen limits.
TEST(WindowGeometry, PortsReachingPastAnyNumberGiveTheScreensRegion) {
  CRoom room;
  room.viewsEnabled = true;
  room.views[1].visible = true;
  room.views[1].portX = room.views[1].portY = 2036334592;
  room.views[1].portWidth = room.views[1].portHeight = 2036400126;
  SetRegionForRoom(room);
  EXPECT_EQ(RegionWidth(), 1024);
  EXPECT_EQ(RegionHeight(), 768);
}

TEST(WindowGeometry, AbsurdValuesEndInASaneWindow) {
  SetRegionScale(std::numeric_limits<double>::quiet_NaN(), true);
  EXPECT_EQ(RegionScale(), 0.0);
  SetRegionScale(1e300, true);
  EXPECT_EQ(Client(), (RClientSize{kMaxClientSide, kMaxClientSide}));
  SetRegionScale(-1e300, false);
  SetWindowRectangle(INT32_MIN, INT32_MAX, -5, INT32_MIN);
  EXPECT_EQ(Origin(), (RPixelPoint{-kMaxWindowCoordinate, kMaxWindowCoordinate}));
  EXPECT_EQ(Client(), (RClientSize{1, 1}));
  SetRegionSize(INT32_MAX, INT32_MAX, true);
  const RDeviceRect destination = DestinationRectangle();
  EXPECT_LE(destination.left, destination.right);
  WindowDefault();
  EXPECT_EQ(Client(), (RClientSize{kMaxClientSide, kMaxClientSide}));
  const RPoint region = WindowToRegion(0, 0);
  EXPECT_TRUE(std::isfinite(region.x) && std::isfinite(region.y));
}

TEST(FullScreen, CoversTheScreenAndGivesBackTheWindow) {
  SetRegionScale(-1, false);
  SetWindowShowBorder(false);
  SetWindowRectangle(50, 60, 300, 200);
  ToggleFullScreen();
  EXPECT_TRUE(WindowFullScreen());
  EXPECT_TRUE(PlatformWindow().FullScreen());
  EXPECT_EQ(Origin(), (RPixelPoint{0, 0}));
  EXPECT_EQ(Client(), (RClientSize{1024, 768}));
  // Geometry set in full screen is where the window goes when it leaves; the screen is not saved.
  SetWindowPosition(70, 80);
  EXPECT_EQ(Origin(), (RPixelPoint{0, 0}));
  ToggleFullScreen();
  EXPECT_FALSE(PlatformWindow().FullScreen());
  EXPECT_EQ(Origin(), (RPixelPoint{70, 80}));
  EXPECT_EQ(Client(), (RClientSize{300, 200}));
  EXPECT_FALSE(PlatformWindow().Bordered());
}

TEST(WindowFlags, ApplyTheFrameInWindowedMode) {
  EXPECT_TRUE(WindowSizeable());
  SetWindowSizeable(true);
  EXPECT_TRUE(PlatformWindow().Resizable());
  // No border: nothing to drag, whatever the sizeable flag says.
  SetWindowShowBorder(false);
  EXPECT_FALSE(PlatformWindow().Resizable());
  EXPECT_FALSE(PlatformWindow().Bordered());
  EXPECT_TRUE(WindowSizeable());
  SetWindowShowBorder(true);
  SetWindowSizeable(false);
  EXPECT_FALSE(PlatformWindow().Resizable());
  SetWindowShowIcons(false);
  EXPECT_FALSE(PlatformWindow().CaptionButtons());
  SetWindowStayOnTop(true);
  EXPECT_TRUE(PlatformWindow().StayOnTop());
  EXPECT_TRUE(WindowStayOnTop());
}

TEST(WindowFlags, AChangeKeepsWhereThePlayerPutTheWindow) {
  SetWindowRectangle(100, 100, 640, 480);
  // The player moves and resizes the window; the next change of the program's keeps that.
  PlatformWindow().SetClientOrigin(300, 200);
  PlatformWindow().SetClientSize(700, 500);
  SetWindowShowIcons(false);
  EXPECT_EQ(Origin(), (RPixelPoint{300, 200}));
  EXPECT_EQ(Client(), (RClientSize{700, 500}));
}

}  // namespace
