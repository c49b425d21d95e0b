// The built-in functions that find, count, (de)activate, create, copy, change and destroy the instances of the
// running room, that find which of them meet a place, a point or a shape, and those that ask for room changes,
// the end, a restart, a save or a load of the game.
#pragma once

#include <cstdint>

class CInstance;

// The place tests of the motion functions, with self moved to (x, y) for the test and put back; no event
// happens. Whether self meets no instance there (with `solidOnly`, no solid one): place_free / place_empty.
bool PlaceFreeAt(CInstance& self, double x, double y, bool solidOnly);
// The first instance of the selector (all, an id or an object's family) that self meets there: instance_place.
CInstance* InstancePlaceAt(CInstance& self, double x, double y, int32_t selector);

// The box around the bounding boxes of every live instance but self that a place test counts (the solid ones
// with `solidOnly`, else all); `any` false when there is none. Outside it a place test always passes.
struct RInstanceBounds {
  bool any = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
RInstanceBounds BoundsOfOthers(const CInstance& self, bool solidOnly);

// Registers the family's functions; called once at program start.
void RegisterInteractionFunctions();
