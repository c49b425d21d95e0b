// Times one particle system fed by a stream: its update per step, and the submission of its drawing per
// frame on the GL device (the offscreen driver with Mesa's software rasteriser when there is no GPU). The
// type has gravity, wiggles of speed, direction, size and angle, and three colours over its life; the system
// has an attractor, a deflector and a destroyer. Printed for about 10,000 and about 100,000 live particles: the
// live count, the update's CPU time per step, the CPU time of submitting the particles' quads, the drawing
// thread's CPU time for the whole frame (the device's own work on that thread included) and the wall time
// with the frame finished. Each figure is the median of 21 steps after the
// system has filled up.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "base/Support_Reset.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "particles/Particle_Main.h"
#include "platform/GraphicsDevice_GL.h"
#include "platform/Platform.h"
#include "script/Support_Random.h"
#include "BenchDevice.h"
#include "BenchTiming.h"

namespace {

constexpr int kLife = 100, kSamples = 21;

using benchtiming::Median;
using benchtiming::Seconds;

// A system whose stream keeps about `live` particles alive.
RParticleSystem& MakeSystem(int live) {
  const int32_t type = CreateParticleType();
  RParticleType& t = *ParticleType(type);
  t.shape = 1;
  t.lifeMin = kLife - 10;
  t.lifeMax = kLife + 10;
  t.speedMin = 1;
  t.speedMax = 4;
  t.speedWiggle = 0.5;
  t.directionMin = 0;
  t.directionMax = 360;
  t.directionWiggle = 10;
  t.orientationMin = 0;
  t.orientationMax = 360;
  t.orientationIncrease = 2;
  t.orientationWiggle = 15;
  t.sizeMin = 0.1;
  t.sizeMax = 0.3;
  t.sizeWiggle = 0.05;
  t.gravityAmount = 0.05;
  t.colorMode = kColorThree;
  t.colors[0] = 0x0000FF;
  t.colors[1] = 0x00FFFF;
  t.colors[2] = 0x808080;
  t.alpha1 = 1;
  t.alpha2 = 0.8;
  t.alpha3 = 0;

  const int32_t id = CreateParticleSystem();
  RParticleSystem& system = *ParticleSystem(id);
  REmitter& emitter = system.emitters.Items()[static_cast<size_t>(system.emitters.Create())];
  emitter.region = {400, 600, 300, 400};
  emitter.shape = kShapeEllipse;
  emitter.distribution = kDistrGaussian;
  emitter.type = type;
  emitter.number = live / kLife;
  RAttractor& attractor = system.attractors.Items()[static_cast<size_t>(system.attractors.Create())];
  attractor = {true, 500, 350, 0.2, 300, kForceLinear, true};
  RDeflector& deflector = system.deflectors.Items()[static_cast<size_t>(system.deflectors.Create())];
  deflector = {true, {0, 1000, 700, 760}, kDeflectVertical, 0.2};
  RDestroyer& destroyer = system.destroyers.Items()[static_cast<size_t>(system.destroyers.Create())];
  destroyer = {true, {0, 60, 0, 760}, kShapeEllipse};
  return system;
}

void Measure(GLDevice& device, int live) {
  ResetRunnerState();
  if (!CreateDevice(1024, 768, false)) return;
  // Linear filtering is on already, as particle drawing asks for, so that the batch of quads goes to the
  // device when the frame ends and the submission time is the particles' own.
  SetTextureInterpolation(true);
  SetRandomSeed(1);
  RParticleSystem& system = MakeSystem(live);
  for (int i = 0; i < kLife + 20; ++i) UpdateParticleSystem(system);
  std::vector<double> update, submit, cpu, wall;
  for (int i = 0; i < kSamples; ++i) {
    const double u0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    UpdateParticleSystem(system);
    update.push_back(Seconds(CLOCK_THREAD_CPUTIME_ID) - u0);
    const double cpu0 = Seconds(CLOCK_THREAD_CPUTIME_ID), wall0 = Seconds(CLOCK_MONOTONIC);
    BeginFrame();
    const double submit0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    DrawParticleSystem(system);
    submit.push_back(Seconds(CLOCK_THREAD_CPUTIME_ID) - submit0);
    device.EndScene();
    cpu.push_back(Seconds(CLOCK_THREAD_CPUTIME_ID) - cpu0);
    uint32_t pixel = 0;
    device.ReadPixels(nullptr, {0, 0, 1, 1}, {&pixel, 1});
    wall.push_back(Seconds(CLOCK_MONOTONIC) - wall0);
  }
  std::printf("%10zu %16.3f %16.3f %16.3f %16.3f\n", system.particles.size(), Median(update) * 1e3,
              Median(submit) * 1e3, Median(cpu) * 1e3, Median(wall) * 1e3);
  ReleaseDevice();
}

}  // namespace

// Live counts to measure may be given as arguments (default 10000 and 100000).
int main(int argc, char** argv) {
  GLDevice* gl = benchdevice::InstallGLDevice();
  if (gl == nullptr) return 2;
  GLDevice& device = *gl;
  std::printf("%10s %16s %16s %16s %16s\n", "particles", "update ms/step", "submit ms", "frame cpu ms",
              "frame wall ms");
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::max(100, std::atoi(argv[i])));
  if (counts.empty()) counts = {10000, 100000};
  for (const int live : counts) Measure(device, live);
  return 0;
}
