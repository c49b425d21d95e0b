// The game's random generator: one 32-bit seed for the whole program. Every draw advances the seed by
// seed * 134775813 + 1 (mod 2^32); games observe the exact sequence, so every random choice of the runner
// (random numbers, shuffles, particles) draws from here.
#pragma once

#include <cstdint>
#include <optional>

uint32_t RandomSeed();
void SetRandomSeed(uint32_t seed);
// The next draw as a real in [0, 1): the new seed / 2^32.
double RandomReal();
// The next draw as an integer in [0, n): the upper 32 bits of the 64-bit product of the new seed and n.
uint32_t RandomBelow(uint32_t n);
// Seeds the generator from the clock, or with the fixed seed when one was given.
void Randomize();
// Makes every later Randomize use `seed` (its low 32 bits) instead of the clock, so that a run can be
// repeated exactly (the runner's --seed option); nullopt goes back to the clock.
void FixRandomizeSeed(std::optional<int64_t> seed);
