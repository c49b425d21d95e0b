// Times the drawing of one frame on the GL device (the offscreen driver with Mesa's software rasteriser when
// there is no GPU), with batching on and off, and prints per scene: the CPU time of the drawing thread per
// frame, the time per item submitted, and the GL draw calls per frame. The GPU's (or the software
// rasteriser's threads') own work is not the drawing thread's CPU time; the wall time with the frame
// finished is printed beside it.
//
// sprites 1 tex:  10,000 32 x 32 sprites of one texture (draw_sprite's plain form)
// sprites 4 tex:  the same with four textures interleaved (no two neighbours share one)
// tiles:          a room of 10,000 tiles, 300 of which lie in the 640 x 480 view, drawn by the room drawing
// shapes:         5,000 shapes: filled and outlined rectangles, circles, lines and triangles in turn
//
// Each figure is the median of 15 frames after 3 frames of warming up. A scene's name as the argument
// ("bench_Drawing tiles") measures that scene only.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Graphics_Bitmap32.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Texture.h"
#include "graphics/Room_Draw.h"
#include "platform/GraphicsDevice_GL.h"
#include "platform/Platform.h"
#include "resources/Background_Main.h"
#include "runtime/Room_Live.h"
#include "runtime/Run_Main.h"
#include "BenchDevice.h"

namespace {

constexpr int kFrames = 15, kWarmUp = 3;

int32_t SolidTexture(uint32_t color) {
  return TextureFromImage(CBitmap32(32, 32, std::vector<uint32_t>(32 * 32, color)));
}

struct RScene {
  const char* name;
  int items;
  std::function<void()> draw;
};

struct RFigures {
  double cpuPerFrame = 0, wallPerFrame = 0;
  uint64_t drawCalls = 0;
};

// The medians of kFrames frames of the scene (after warming up) and its GL draw calls per frame.
RFigures Measure(GLDevice& device, const RScene& scene) {
  const uint64_t before = device.DrawCalls();
  const benchdevice::RFrameTimes times = benchdevice::TimeFrames(device, kWarmUp, kFrames, scene.draw);
  return {times.cpu, times.wall, (device.DrawCalls() - before) / (kWarmUp + kFrames)};
}

void DrawSprites(const std::vector<int32_t>& textures) {
  for (int i = 0; i < 10000; ++i)
    DrawTexturePlain(textures[i % textures.size()], (i * 37) % 992, (i * 53) % 736);
}

void DrawShapes() {
  const uint32_t colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  const uint32_t three[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int i = 0; i < 5000; ++i) {
    const double x = (i * 37) % 960, y = (i * 53) % 700;
    switch (i % 5) {
      case 0: DrawRectangle(x, y, x + 30, y + 20, colors, false); break;
      case 1: DrawRectangle(x, y, x + 30, y + 20, colors, true); break;
      case 2: DrawEllipse(x, y, x + 24, y + 24, colors[0], colors[1], false); break;
      case 3: DrawLine(x, y, x + 40, y + 15, colors[2], colors[3]); break;
      default: DrawTriangle(x, y, x + 20, y, x + 10, y + 18, three, false); break;
    }
  }
}

// A room of 100 x 100 tiles of 32 x 32 with a 640 x 480 view at its top-left corner.
void MakeTileRoom() {
  const int32_t background = Backgrounds().NewSlot();
  GetBackground(background)->SetTexture(SolidTexture(0xFF808080));
  RGameFlow& state = GameFlow();
  state.roomStates.push_back(std::make_unique<CLiveRoom>());
  state.currentRoomIndex = int32_t(state.roomStates.size()) - 1;
  CLiveRoom& room = *state.roomStates.back();
  room.width = room.height = 3200;
  room.viewsEnabled = true;
  room.views[0].visible = true;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      RTile tile;
      tile.x = x * 32;
      tile.y = y * 32;
      tile.backgroundIndex = background;
      tile.width = tile.height = 32;
      tile.depth = (x + y) % 7;
      room.tiles.push_back(tile);
    }
}

// The primitives a drawing makes, counted as draw calls without batching: the items a scene actually draws
// (the room draws only the tiles its view reaches).
int ItemsDrawn(GLDevice& device, const std::function<void()>& draw) {
  device.SetBatching(false);
  const uint64_t before = device.DrawCalls();
  BeginFrame();
  draw();
  device.EndScene();
  return static_cast<int>(device.DrawCalls() - before);
}

}  // namespace

int main(int argc, char** argv) {
  GLDevice* gl = benchdevice::StartFrameDevice();
  if (gl == nullptr) return 2;
  GLDevice& device = *gl;
  const std::vector<int32_t> one = {SolidTexture(0xFFFF0000)};
  const std::vector<int32_t> four = {one[0], SolidTexture(0xFF00FF00), SolidTexture(0xFF0000FF),
                                     SolidTexture(0xFFFFFFFF)};
  SetRoomDrawSource(&LiveRoomDrawSource());
  MakeTileRoom();

  const RScene scenes[] = {
      {"sprites 1 tex", 10000, [&] { DrawSprites(one); }},
      {"sprites 4 tex", 10000, [&] { DrawSprites(four); }},
      {"tiles", ItemsDrawn(device, DrawRoom), [] { DrawRoom(); }},
      {"shapes", 5000, DrawShapes},
  };
  std::printf("%-14s %8s %12s %12s %12s %10s\n", "scene", "batching", "cpu ms/frame", "us/item", "wall ms/frame",
              "GL calls");
  for (const RScene& scene : scenes) {
    if (argc > 1 && std::string(scene.name) != argv[1]) continue;
    for (bool batching : {true, false}) {
      device.SetBatching(batching);
      const RFigures f = Measure(device, scene);
      std::printf("%-14s %8s %12.3f %12.4f %12.3f %10llu\n", scene.name, batching ? "on" : "off",
                  f.cpuPerFrame * 1e3, f.cpuPerFrame * 1e6 / scene.items, f.wallPerFrame * 1e3,
                  static_cast<unsigned long long>(f.drawCalls));
    }
  }
  ReleaseDevice();
  return 0;
}
