// Drawing that games change as they play, seen through the frames a headless run writes: tiles added, moved,
// hidden and removed at run time, and the transitions between rooms with the events around them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameRun.h"
#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000,
                   kYellow = 0xFFFFFF00;

class RunTimeDrawing : public GameRunTest {
 protected:
  std::string Solid(const std::string& name, int size, uint32_t color) {
    const size_t pixels = static_cast<size_t>(size) * static_cast<size_t>(size);
    EXPECT_TRUE(WriteBitmapFile((dir_ / name).string(), CBitmap32(size, size, std::vector<uint32_t>(pixels, color))));
    return name;
  }
  // Plays the game for `steps` steps writing its frames.
  void PlayFrames(const std::string& project, int steps) {
    run = Play(project, {"--steps", std::to_string(steps), "--frames", (dir_ / "frames").string()});
    EXPECT_EQ(run.status, 0) << run.err;
  }
  // Frame n (from 1) of the last run.
  std::unique_ptr<CBitmap32> Frame(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", n);
    std::unique_ptr<CBitmap32> frame = LoadPictureFile((dir_ / "frames" / name).string());
    EXPECT_NE(frame, nullptr) << name << "\n" << run.err;
    return frame;
  }
  int FrameCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_ / "frames")) ++count;
    return count;
  }

  GameRunResult run;
};

struct RPixel {
  int x, y;
  uint32_t color;
};

void ExpectPixels(const CBitmap32& frame, std::initializer_list<RPixel> pixels, const std::string& what) {
  for (const RPixel& p : pixels) EXPECT_EQ(frame.Pixel(p.x, p.y), p.color) << what << " at " << p.x << "," << p.y;
}

std::string Sprite(const std::string& file) {
  return "{\"name\":\"s" + file + "\",\"frames\":[\"" + file + "\"],\"transparent\":false}";
}

// ---- Tiles ----

TEST_F(RunTimeDrawing, TilesAddedMovedHiddenAndRemovedWhileTheRoomPlays) {
  // An 8 x 8 green tile at depth 0 between a red instance (depth 10, at 10) and a blue one (depth -10, at 14);
  // a layer of two overlapping tiles at depth 100 moved down by 20; a foreground tile at (60, 0). In the
  // second step the first tile goes, the layer hides and the foreground tile moves 10 to the right.
  const std::string controller =
      "t = tile_add(0, 0, 0, 8, 8, 12, 12, 0); a = tile_add(0, 0, 0, 8, 8, 40, 0, 100);"
      "b = tile_add(0, 0, 0, 8, 8, 44, 0, 100); f = tile_add(0, 0, 0, 8, 8, 60, 0, -5);"
      "tile_layer_shift(100, 0, 20); n = 0;" +
      Say("string(tile_find(45, 21, false) == a) + string(tile_find(48, 21, false) == b) +"
          "string(tile_find(61, 1, true) == f) + string(tile_find(61, 1, false)) +"
          "string(tile_find(12, 12, true)) + string(tile_find(12, 12, false) == t) +"
          "string(tile_layer_find(100, 47, 27) == a) + string(tile_get_y(b)) + string(tile_exists(t))") +
      // Removing at a point takes the right and bottom edges and depth 0 as both foreground and background.
      "d = tile_add(0, 0, 0, 8, 8, 0, 30, 0); e = tile_add(0, 0, 0, 8, 8, 20, 30, 5);"
      "tile_delete_at(8, 38, true); tile_delete_at(20, 30, true); tile_layer_delete_at(5, 28, 30);" +
      Say("string(tile_exists(d)) + string(tile_exists(e))") + "tile_layer_delete(5);" +
      Say("string(tile_exists(e))");
  const std::string step =
      "n += 1; if (n == 2) { tile_delete(t); tile_layer_hide(100); tile_layer_shift(-5, 10, 0);" +
      Say("string(tile_exists(t)) + ' ' + string(tile_get_x(f)) + ' ' + string(tile_get_visible(a))") +
      "tile_delete(t); }";
  const std::string project =
      Game({Obj("low", {}, "\"sprite\":0,\"depth\":10"), Obj("high", {}, "\"sprite\":1,\"depth\":-10"),
            Obj("controller", {Ev(kCreate, 0, controller), Ev(kStep, 0, step)})},
           {Room("r", {At(0, 10, 10), At(1, 14, 14), At(2)}, "", "\"width\":80,\"height\":40,\"backgroundColor\":0")},
           "\"sprites\":[" + Sprite(Solid("red.bmp", 8, kRed)) + "," + Sprite(Solid("blue.bmp", 8, kBlue)) +
               "],\"backgrounds\":[{\"name\":\"g\",\"image\":\"" + Solid("green.bmp", 8, kGreen) + "\"}]");
  PlayFrames(project, 2);
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"111-1-111201", "01", "0", "0 70 0"})) << run.err;
  EXPECT_NE(run.err.find("Tile does not exist."), std::string::npos) << run.err;
  const std::unique_ptr<CBitmap32> first = Frame(1), second = Frame(2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ExpectPixels(*first,
               {{10, 10, kRed}, {12, 12, kGreen}, {13, 18, kGreen}, {14, 14, kBlue}, {19, 19, kBlue},
                {40, 20, kGreen}, {51, 27, kGreen}, {52, 20, kBlack}, {40, 0, kBlack}, {60, 0, kGreen}},
               "first frame");
  ExpectPixels(*second, {{12, 12, kRed}, {40, 20, kBlack}, {60, 0, kBlack}, {70, 0, kGreen}, {77, 7, kGreen}},
               "second frame");
}

// ---- Transitions ----

// Room 0 is red with a yellow strip at x 30 to 39; room 1 is blue with a green strip at x 0 to 9. Both are
// 40 x 20. In the first step the first room's instance runs `setup` (the kind is set there: entering a room
// sets it back to 0), sets 4 steps and asks for room 1, so frames 1 to 5 are the transition at t = 0, 0.25,
// 0.5, 0.75, 1; frame 3 is its middle. Events print what runs, in order.
std::string TransitionGame(const std::string& setup, const std::string& extra = "") {
  const std::string starter = setup + " transition_steps = 4;";
  return Game(
      {Obj("old", {Ev(kStep, 0, starter + " room_goto_next()"),
                   Ev(kDraw, 0, Say("'draw old'") + "draw_rectangle_color(30, 0, 39, 19, c_yellow, c_yellow,"
                                                    "c_yellow, c_yellow, false)"),
                   Ev(kOther, kRoomEnd, Say("'end old'"))}),
       Obj("new", {Ev(kDraw, 0, "draw_rectangle_color(0, 0, 9, 19, c_lime, c_lime, c_lime, c_lime, false)"),
                   Ev(kOther, kRoomStart, Say("'start new'"))})},
      {Room("old", {At(0)}, "", "\"width\":40,\"height\":20,\"backgroundColor\":255"),
       Room("new", {At(1)}, "", "\"width\":40,\"height\":20,\"backgroundColor\":16711680")},
      extra);
}

TEST_F(RunTimeDrawing, BuiltInTransitionsHalfway) {
  const struct {
    const char* kind;
    std::initializer_list<RPixel> pixels;
  } cases[] = {
      // Revealed from the left: the left 20 columns are the new room's own.
      {"1", {{0, 0, kGreen}, {9, 19, kGreen}, {10, 0, kBlue}, {19, 10, kBlue}, {20, 10, kRed}, {30, 0, kYellow}}},
      // From the top: the top 10 rows.
      {"3", {{0, 9, kGreen}, {15, 9, kBlue}, {15, 10, kRed}, {0, 10, kRed}, {35, 19, kYellow}}},
      // Slid in from the left over the old room: the new room's right half shows at the left.
      {"6", {{0, 0, kBlue}, {19, 19, kBlue}, {20, 0, kRed}, {35, 0, kYellow}}},
      // Pushed from the left: the old room's left half moves to the right.
      {"14", {{0, 0, kBlue}, {19, 19, kBlue}, {20, 0, kRed}, {39, 19, kRed}}},
      // Pushed from the right: the old room's right half (with its strip) at the left, the new room's left half
      // (with its strip) at the right.
      {"15", {{0, 0, kRed}, {10, 0, kYellow}, {19, 19, kYellow}, {20, 0, kGreen}, {29, 19, kGreen}, {30, 0, kBlue}}},
      // Through black: exactly black halfway.
      {"21", {{0, 0, kBlack}, {20, 10, kBlack}, {39, 19, kBlack}}},
  };
  for (const auto& c : cases) {
    PlayFrames(TransitionGame("transition_kind = " + std::string(c.kind) + ";"), 2);
    EXPECT_EQ(FrameCount(), 6) << c.kind;
    const std::unique_ptr<CBitmap32> middle = Frame(3);
    ASSERT_NE(middle, nullptr) << c.kind;
    ExpectPixels(*middle, c.pixels, std::string("kind ") + c.kind);
    std::filesystem::remove_all(dir_ / "frames");
  }
}

TEST_F(RunTimeDrawing, FadeAndRotationHalfway) {
  PlayFrames(TransitionGame("transition_kind = 20;"), 2);
  std::unique_ptr<CBitmap32> middle = Frame(3);
  ASSERT_NE(middle, nullptr);
  // Half of blue over red.
  const uint32_t mixed = middle->Pixel(20, 10);
  EXPECT_NEAR(static_cast<int>(mixed >> 16 & 0xFF), 128, 2);
  EXPECT_EQ(mixed >> 8 & 0xFF, 0u);
  EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 128, 2);
  std::filesystem::remove_all(dir_ / "frames");

  // The new room at half size, turned by sqrt(0.5) x 360 = 254.6 degrees about the centre: its long side
  // stands nearly upright, so it covers (20, 1), nine pixels above the centre, but not (30, 10), ten to the
  // right, which the room turned by 0 or 180 degrees would cover (it shows the old room's strip there); the
  // corners stay the old room's.
  PlayFrames(TransitionGame("transition_kind = 18;"), 2);
  middle = Frame(3);
  ASSERT_NE(middle, nullptr);
  EXPECT_NE(middle->Pixel(20, 10), kRed);
  EXPECT_NE(middle->Pixel(20, 1), kRed);
  EXPECT_EQ(middle->Pixel(30, 10), kYellow);
  EXPECT_EQ(middle->Pixel(1, 1), kRed);
  EXPECT_EQ(middle->Pixel(38, 18), kYellow);
}

// A kind bound to a script: the script draws every frame from the two surfaces, the size and t, and the old
// room is captured before its end event, the new one after its start event.
TEST_F(RunTimeDrawing, ScriptTransitionAndTheEventsAroundIt) {
  const std::string reveal =
      Say("'t ' + string(argument4) + ' ' + string(argument2) + 'x' + string(argument3)") +
      "draw_surface(argument0, 0, 0); draw_surface_part(argument1, 0, 0, argument2 * argument4, argument3, 0, 0)";
  const std::string bind =
      "transition_define(30, 'wipe'); transition_kind = 30;" +
      Say("string(transition_exists(30)) + string(transition_exists(31)) + string(transition_exists(21)) +"
          "string(transition_exists(0)) + string(transition_define(31, 'none'))");
  PlayFrames(TransitionGame(bind, "\"scripts\":[{\"name\":\"wipe\",\"text\":" + Quote(reveal) + "}]"), 2);
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"draw old", "10100", "draw old", "end old", "start new",
                                                       "t 0 40x20", "t 0.25 40x20", "t 0.50 40x20",
                                                       "t 0.75 40x20", "t 1 40x20"}))
      << run.err;
  const std::unique_ptr<CBitmap32> middle = Frame(3);
  ASSERT_NE(middle, nullptr);
  ExpectPixels(*middle, {{0, 0, kGreen}, {10, 0, kBlue}, {20, 0, kRed}, {30, 0, kYellow}}, "wipe");
}

// A script that fails is reported once and the game goes on in the new room without the rest of the
// transition.
TEST_F(RunTimeDrawing, FailingScriptTransition) {
  PlayFrames(TransitionGame("transition_define(30, 'broken'); transition_kind = 30;",
                            "\"scripts\":[{\"name\":\"broken\",\"text\":\"draw_surface(argument0, 0, 0);"
                            " x = nothing_here;\"}]"),
             3);
  const size_t first = run.err.find("ERROR in transition function broken");
  EXPECT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("ERROR in transition function broken", first + 1), std::string::npos) << run.err;
  // No transition frame was presented: the two frames of steps 2 and 3 are the new room's.
  EXPECT_EQ(FrameCount(), 2);
  const std::unique_ptr<CBitmap32> frame = Frame(1);
  ASSERT_NE(frame, nullptr);
  ExpectPixels(*frame, {{0, 0, kGreen}, {20, 0, kBlue}}, "new room");
}

}  // namespace
