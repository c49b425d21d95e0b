#include "script/Support_Random.h"

#include <chrono>

#include "base/Support_Reset.h"

namespace {

struct RandomState {
  uint32_t seed = 0;
  std::optional<uint32_t> fixedSeed;
};

RandomState& Random() {
  static CRunnerState<RandomState> state;
  return *state;
}

uint32_t NextSeed() {
  uint32_t& seed = Random().seed;
  // Unsigned arithmetic wraps modulo 2^32; from seed 0 the sequence starts at 1.
  seed = seed * 134775813u + 1u;
  return seed;
}

}  // namespace

uint32_t RandomSeed() { return Random().seed; }

void SetRandomSeed(uint32_t seed) { Random().seed = seed; }

double RandomReal() { return NextSeed() / 4294967296.0; }

// Scales the 32-bit draw into 0 .. n-1; for n=10 and seed 2^31 the result is 5, and n=0 gives 0.
uint32_t RandomBelow(uint32_t n) { return static_cast<uint32_t>((static_cast<uint64_t>(NextSeed()) * n) >> 32); }

void Randomize() {
  RandomState& state = Random();
  if (state.fixedSeed) {
    state.seed = *state.fixedSeed;
    return;
  }
  // The low 32 bits of a high-resolution clock.
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  state.seed = static_cast<uint32_t>(static_cast<uint64_t>(ticks));
}

// Keeps only the low 32 bits of the given seed, so -1 becomes 4294967295; an empty argument makes
// Randomize read the clock again.
void FixRandomizeSeed(std::optional<int64_t> seed) {
  Random().fixedSeed.reset();
  if (seed) Random().fixedSeed = static_cast<uint32_t>(static_cast<uint64_t>(*seed));
}
