// Particle systems driven through the game's functions, with the particles read back from the system itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "particles/Particle_Main.h"
#include "script/BuiltinCall.h"
#include "script/Support_Random.h"
#include "startup/Runner_Init.h"

class ParticleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeProgram(std::nullopt);
    SetRandomSeed(12345);
  }

  static double Call(const std::string& name, const std::vector<RValue>& args = {}) {
    return CallBuiltin(name, args).real;
  }
  // Ids are kept as the reals game code holds them.
  static double NewSystem() { return Call("part_system_create"); }
  static double NewType() { return Call("part_type_create"); }
  static RParticleSystem& System(double id) { return *ParticleSystem(static_cast<int64_t>(id)); }
  static const RParticle& First(double ps) { return System(ps).particles.at(0); }
  static size_t Count(double ps) { return System(ps).particles.size(); }
  static void Update(double ps, int times = 1) {
    for (int i = 0; i < times; ++i) Call("part_system_update", {ps});
  }
};

// How many draws of the random generator took its seed from `before` to `after` (at most `limit`; -1 beyond).
inline int DrawsBetween(uint32_t before, uint32_t after, int limit = 100000) {
  uint32_t seed = before;
  for (int n = 0; n <= limit; ++n) {
    if (seed == after) return n;
    seed = seed * 134775813u + 1u;
  }
  return -1;
}
