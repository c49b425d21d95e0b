// The 14 built-in particle shapes: white 64 x 64 images whose alpha draws the shape, generated here from
// radial profiles, outlines and a fixed noise of our own (never from the game's random generator), and
// their textures.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t kParticleShapeCount = 14;
constexpr int32_t kParticleShapeSize = 64;
constexpr int32_t kParticleShapeOrigin = 32;

// The alpha of shape 0 to 13, 64 x 64 bytes row by row from the top; empty for any other shape.
std::vector<uint8_t> ParticleShapeAlpha(int32_t shape);
// Makes the 14 textures unless they are made already (the first particle system does it).
void MakeParticleShapes();
// The texture of a shape, -1 before the shapes are made or for a shape outside 0 to 13.
int32_t ParticleShapeTexture(int32_t shape);
