// The number functions of game code: value tests, the random generator, arithmetic and trigonometry,
// minimum, maximum and averages, and the geometry that motion code relies on.
#pragma once

#include <cstdint>
#include <optional>

// Registers is_real ... lengthdir_y (the number functions); called once at program start.
void RegisterMathFunctions();

// The program's one random generator. Its draws are part of what games observe, so every user of random
// numbers in the runner draws from here.
double RandomReal();                   // a real draw in [0, 1)
uint32_t RandomBelow(uint32_t n);      // an integer draw in [0, n); 0 when n is 0
void SetRandomSeed(uint32_t seed);
int32_t RandomSeed();                  // the seed read as a signed 32-bit integer
// Seeds the generator from the clock, or with the fixed seed when one was given.
void Randomize();
// Makes every later Randomize use `seed` (its low 32 bits) instead of the clock, so that a run can be
// repeated exactly (the runner's --seed option); nullopt goes back to the clock.
void FixRandomizeSeed(std::optional<int64_t> seed);

// Geometry shared with motion code. Directions are degrees, counter-clockwise on the screen (y down).
double PointDistance(double x1, double y1, double x2, double y2);
double PointDirection(double x1, double y1, double x2, double y2);
double LengthdirX(double length, double direction);
double LengthdirY(double length, double direction);
