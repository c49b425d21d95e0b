#include "script/Support_Random.h"

namespace {

uint32_t g_seed = 0;

uint32_t NextSeed() {
  g_seed = g_seed * 134775813u + 1u;
  return g_seed;
}

}  // namespace

uint32_t RandomSeed() { return g_seed; }

void SetRandomSeed(uint32_t seed) { g_seed = seed; }

double RandomReal() { return NextSeed() / 4294967296.0; }

uint32_t RandomBelow(uint32_t n) { return static_cast<uint32_t>((static_cast<uint64_t>(NextSeed()) * n) >> 32); }
