// Rooms drawn by the runner, headless on the real device, seen through the frames it writes with --frames:
// the depth order of instances and tiles, background layers tiled and stretched, views into parts of the
// room at their ports, the window colour around them, and screen_save and draw_getpixel reading the back
// buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameRun.h"
#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;
constexpr uint32_t kWhitePixel = 0xFFFFFFFF, kYellow = 0xFFFFFF00;

class RoomDrawing : public GameRunTest {
 protected:
  // A picture file of one colour, or of a pattern given per pixel, in the test's folder.
  std::string Picture(const std::string& name, int width, int height, uint32_t (*pixel)(int, int, uint32_t),
                      uint32_t color) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(pixel(x, y, color));
    EXPECT_TRUE(WriteBitmapFile((dir_ / name).string(), CBitmap32(width, height, std::move(pixels))));
    return name;
  }
  std::string Solid(const std::string& name, int size, uint32_t color) {
    return Picture(name, size, size, [](int, int, uint32_t c) { return c; }, color);
  }

  // Plays the game for `steps` steps writing its frames, and reads frame `n` (from 1).
  std::unique_ptr<CBitmap32> Frame(const std::string& project, int steps, int n) {
    r_ = Play(project, {"--steps", std::to_string(steps), "--frames", (dir_ / "frames").string()});
    const GameRunResult& r = r_;
    EXPECT_EQ(r.status, 0) << r.err;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", n);
    std::unique_ptr<CBitmap32> frame = LoadPictureFile((dir_ / "frames" / name).string());
    EXPECT_NE(frame, nullptr) << name << "\n" << r.err;
    return frame;
  }

  GameRunResult r_;  // the last run
};

// Opaque sprites and backgrounds: the corner colour must not become transparent.
std::string Sprite(const std::string& file, int xOrigin = 0, int yOrigin = 0) {
  return "{\"name\":\"s" + file + "\",\"frames\":[\"" + file + "\"],\"transparent\":false,\"xOrigin\":" +
         std::to_string(xOrigin) + ",\"yOrigin\":" + std::to_string(yOrigin) + "}";
}
std::string Background(const std::string& file) { return "{\"name\":\"b" + file + "\",\"image\":\"" + file + "\"}"; }

std::string Tile(int background, int x, int y, int size, int depth) {
  return "{\"background\":" + std::to_string(background) + ",\"x\":" + std::to_string(x) + ",\"y\":" +
         std::to_string(y) + ",\"width\":" + std::to_string(size) + ",\"height\":" + std::to_string(size) +
         ",\"depth\":" + std::to_string(depth) + "}";
}

TEST_F(RoomDrawing, InstancesAndTilesAreDrawnFromTheDeepestUpWithInstancesUnderTilesOfTheirDepth) {
  const std::string project =
      Game({Obj("red", {}, "\"sprite\":0,\"depth\":0"), Obj("blue", {}, "\"sprite\":1,\"depth\":0"),
            Obj("deep", {}, "\"sprite\":1,\"depth\":5")},
           {Room("r",
                 {At(0, 10, 10), At(1, 14, 14),  // equal depths: creation order, blue on red
                  At(0, 30, 30),                 // under the tile of equal depth at (34, 34)
                  At(2, 50, 50)},                // depth 5, under the tile of depth -5 at (54, 54)
                 "",
                 "\"width\":80,\"height\":80,\"backgroundColor\":0,\"tiles\":[" + Tile(0, 34, 34, 8, 0) + "," +
                     Tile(0, 54, 54, 8, -5) + "]")},
           "\"sprites\":[" + Sprite(Solid("red.bmp", 8, kRed)) + "," + Sprite(Solid("blue.bmp", 8, kBlue)) +
               "],\"backgrounds\":[" + Background(Solid("green.bmp", 8, kGreen)) + "]");
  const std::unique_ptr<CBitmap32> f = Frame(project, 2, 1);
  ASSERT_NE(f, nullptr);
  ASSERT_GE(f->Width(), 80);
  const struct {
    int x, y;
    uint32_t color;
  } cases[] = {
      {9, 9, kBlack},    {10, 10, kRed},   {13, 13, kRed},   {14, 14, kBlue},  {17, 17, kBlue},  {21, 21, kBlue},
      {22, 22, kBlack},  {33, 33, kRed},   {34, 34, kGreen}, {37, 37, kGreen}, {41, 41, kGreen}, {42, 42, kBlack},
      {53, 53, kBlue},   {54, 54, kGreen}, {57, 57, kGreen},
  };
  for (const auto& c : cases) EXPECT_EQ(f->Pixel(c.x, c.y), c.color) << c.x << "," << c.y;
}

uint32_t Quadrants(int x, int y, uint32_t) {
  if (y < 4) return x < 4 ? kRed : kGreen;
  return x < 4 ? kBlue : kWhitePixel;
}

TEST_F(RoomDrawing, BackgroundLayersAreTiledFromTheirOffsetAndStretchedOverTheRoom) {
  const std::string picture = Picture("quad.bmp", 8, 8, Quadrants, 0);
  const std::string tiled = Game(
      {}, {Room("r", {}, "", "\"width\":40,\"height\":40,\"layers\":[{\"visible\":true,\"background\":0,\"x\":3,\"y\":2}]")},
      "\"backgrounds\":[" + Background(picture) + "]");
  std::unique_ptr<CBitmap32> f = Frame(tiled, 2, 1);
  ASSERT_NE(f, nullptr);
  // Tiles start at the offset and repeat every 8 pixels both ways, also to the left of and above it.
  EXPECT_EQ(f->Pixel(3, 2), kRed);
  EXPECT_EQ(f->Pixel(7, 2), kGreen);
  EXPECT_EQ(f->Pixel(3, 6), kBlue);
  EXPECT_EQ(f->Pixel(11, 10), kRed);
  EXPECT_EQ(f->Pixel(2, 1), kWhitePixel);  // the last texel of the tile before
  EXPECT_EQ(f->Pixel(39, 39), Quadrants((39 - 3) % 8, (39 - 2) % 8, 0));

  const std::string stretched = Game(
      {}, {Room("r", {}, "", "\"width\":32,\"height\":16,\"layers\":[{\"visible\":true,\"background\":0,\"stretch\":true}]")},
      "\"backgrounds\":[" + Background(picture) + "]");
  f = Frame(stretched, 2, 1);
  ASSERT_NE(f, nullptr);
  // Four times as wide and twice as high: each quadrant covers 16 x 8 pixels.
  EXPECT_EQ(f->Pixel(0, 0), kRed);
  EXPECT_EQ(f->Pixel(15, 7), kRed);
  EXPECT_EQ(f->Pixel(16, 7), kGreen);
  EXPECT_EQ(f->Pixel(15, 8), kBlue);
  EXPECT_EQ(f->Pixel(31, 15), kWhitePixel);
}

TEST_F(RoomDrawing, ViewsShowTheirPartOfTheRoomAtTheirPortsWithTheWindowColourAround) {
  // A room 200 wide with a red block at x 10 and a blue one at x 110; view 0 shows the left part at port
  // (0, 0), view 1 the right part at port (60, 10). The window colour fills what no port covers.
  const std::string project =
      Game({Obj("red", {}, "\"sprite\":0"), Obj("blue", {}, "\"sprite\":1")},
           {Room("r", {At(0, 10, 10), At(1, 110, 10)}, "",
                 "\"width\":200,\"height\":60,\"backgroundColor\":0,\"viewsEnabled\":true,\"views\":["
                 "{\"visible\":true,\"viewX\":0,\"viewY\":0,\"viewWidth\":50,\"viewHeight\":50,"
                 "\"portX\":0,\"portY\":0,\"portWidth\":50,\"portHeight\":50},"
                 "{\"visible\":true,\"viewX\":100,\"viewY\":0,\"viewWidth\":50,\"viewHeight\":50,"
                 "\"portX\":60,\"portY\":10,\"portWidth\":50,\"portHeight\":50}]")},
           "\"settings\":{\"OutsideColor\":65535},\"sprites\":[" + Sprite(Solid("red.bmp", 8, kRed)) + "," +
               Sprite(Solid("blue.bmp", 8, kBlue)) + "]");
  const std::unique_ptr<CBitmap32> f = Frame(project, 2, 1);
  ASSERT_NE(f, nullptr);
  ASSERT_GE(f->Width(), 110);
  ASSERT_GE(f->Height(), 60);
  EXPECT_EQ(f->Pixel(10, 10), kRed);
  EXPECT_EQ(f->Pixel(9, 10), kBlack);    // the room's background colour inside the port
  EXPECT_EQ(f->Pixel(70, 20), kBlue);    // room (110, 10) seen at port (60, 10)
  EXPECT_EQ(f->Pixel(69, 20), kBlack);
  EXPECT_EQ(f->Pixel(55, 5), kYellow);   // between the ports: the window colour
  EXPECT_EQ(f->Pixel(100, 5), kYellow);  // above the second port
}

TEST_F(RoomDrawing, ScreenSaveWritesTheUsedAreaAsABitmapAndDrawGetpixelReadsItThroughTheView) {
  const std::string project =
      Game({Obj("red", {Ev(kStep, 0,
                           "if (step == 1) { screen_save('shot.bmp'); "
                           "show_debug_message(string(draw_getpixel(12, 12)) + ' ' + string(draw_getpixel(30, 30))); }"
                           "step += 1;")},
                "\"sprite\":0")},
           {Room("r", {At(0, 10, 10, "step = 0;")}, "", "\"width\":48,\"height\":32,\"backgroundColor\":0")},
           "\"sprites\":[" + Sprite(Solid("red.bmp", 8, kRed)) + "]");
  const std::unique_ptr<CBitmap32> frame = Frame(project, 3, 1);
  ASSERT_NE(frame, nullptr);
  const std::unique_ptr<CBitmap32> shot = LoadPictureFile((dir_ / "shot.bmp").string());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(r_.out, "255 0\n");
  ASSERT_EQ(shot->Width(), 48);
  ASSERT_EQ(shot->Height(), 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(shot->Pixel(x, y) | kBlack, frame->Pixel(x, y) | kBlack) << x << "," << y;
}

// F9 writes the back buffer as the first screenshot number from 100 up that no file has yet.
TEST_F(RoomDrawing, F9WritesTheNextFreeScreenshotNumber) {
  for (const char* taken : {"screenshot100.bmp", "screenshot101.bmp"}) WriteFile(taken, "taken");
  const std::string project =
      Game({Obj("red", {}, "\"sprite\":0")}, {Room("r", {At(0, 2, 2)}, "", "\"width\":16,\"height\":12,\"backgroundColor\":0")},
           "\"sprites\":[" + Sprite(Solid("red.bmp", 4, kRed)) + "]");
  const std::filesystem::path keys = WriteFile("keys.txt", "1 key vk_f9\n");
  const GameRunResult r = Play(project, {"--steps", "3", "--input", keys.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "screenshot103.bmp"));
  const std::unique_ptr<CBitmap32> shot = LoadPictureFile((dir_ / "screenshot102.bmp").string());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Width(), 16);
  EXPECT_EQ(shot->Height(), 12);
  EXPECT_EQ(shot->Pixel(2, 2) | kBlack, kRed);
  EXPECT_EQ(shot->Pixel(6, 6) | kBlack, kBlack);
}

}  // namespace
