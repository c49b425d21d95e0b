// The ready-made effects: bursts of particles of twelve kinds in three sizes and any colour, in two private
// particle systems (one below every instance, one above) with private particle types whose properties are
// set anew on every call, tuned for 30 steps per second and scaled for the game's speed.
#pragma once

#include <cstdint>

constexpr double kEffectsBelowDepth = 100000;
constexpr double kEffectsAboveDepth = -100000;
constexpr int32_t kEffectKindCount = 12;

// What the effects need of the room being played: its speed and size, and the measured frame rate.
struct REffectRoom {
  double roomSpeed = 30, fps = 30;
  double width = 0, height = 0;
};
// Installed at start by the part of the runner that knows the room.
void SetEffectRoomQuery(REffectRoom (*query)());

// F: 1 up to 30 steps per second, else the factor that slows a 30-step effect down to the game's speed.
double EffectSpeedFactor(double roomSpeed, double fps);
// Creates the effect (kind 0 to 11; any other does nothing) in the system above or below the instances.
// Size 0 is small, 2 large, anything else medium.
void CreateEffect(bool above, int64_t kind, double x, double y, int64_t size, int32_t color);
// Removes every particle of both effect systems (effect_clear, and at every room start).
void ClearEffects();
