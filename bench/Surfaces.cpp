// Times surfaces on the GL device (the offscreen driver with Mesa's software rasteriser when there is no
// GPU) and prints the CPU time of the drawing thread per frame and per operation, with the wall time of the
// finished frame beside it:
//
// switches:  1,000 target switches per frame, each drawing one point into a 32 x 32 surface (two surfaces in
//            turn, then the back buffer again)
// draws 8:   1,000 surfaces of 32 x 32 drawn per frame, eight surfaces in turn
// draws 1000: the same with 1,000 different surfaces
//
// Each figure is the median of 15 frames after 3 frames of warming up.
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Surface.h"
#include "BenchDevice.h"

namespace {

constexpr int kFrames = 15, kWarmUp = 3, kOperations = 1000;

std::vector<int32_t> MakeSurfaces(int count) {
  std::vector<int32_t> surfaces;
  for (int i = 0; i < count; ++i) {
    surfaces.push_back(CreateSurface(32, 32));
    SetSurfaceTarget(surfaces.back());
    ClearTarget(0x404040 + i, 1);
  }
  ResetSurfaceTarget();
  return surfaces;
}

void Switch(const std::vector<int32_t>& two) {
  for (int i = 0; i < kOperations; ++i) {
    SetSurfaceTarget(two[i % 2]);
    DrawPoint(i % 32, i / 32 % 32, 0xFFFF0000);
  }
  ResetSurfaceTarget();
}

void DrawSurfaces(const std::vector<int32_t>& surfaces) {
  for (int i = 0; i < kOperations; ++i) {
    const RSurface* surface = SurfaceAt(surfaces[i % surfaces.size()]);
    DrawTexturePlain(surface->texture, (i * 37) % 992, (i * 53) % 736);
  }
}

}  // namespace

int main() {
  GLDevice* gl = benchdevice::StartFrameDevice();
  if (gl == nullptr) return 2;
  GLDevice& device = *gl;
  const std::vector<int32_t> two = MakeSurfaces(2), eight = MakeSurfaces(8), thousand = MakeSurfaces(1000);

  const struct {
    const char* name;
    std::function<void()> draw;
  } scenes[] = {
      {"switches", [&] { Switch(two); }},
      {"draws 8", [&] { DrawSurfaces(eight); }},
      {"draws 1000", [&] { DrawSurfaces(thousand); }},
  };
  std::printf("%-12s %12s %12s %13s\n", "scene", "cpu ms/frame", "us/op", "wall ms/frame");
  for (const auto& scene : scenes) {
    const benchdevice::RFrameTimes f = benchdevice::TimeFrames(device, kWarmUp, kFrames, scene.draw);
    std::printf("%-12s %12.3f %12.4f %13.3f\n", scene.name, f.cpu * 1e3, f.cpu * 1e6 / kOperations, f.wall * 1e3);
  }
  ReleaseDevice();
  return 0;
}
