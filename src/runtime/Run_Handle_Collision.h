// Collisions: the shape tests of one instance (bounding box first, then the collision sprite's masks with
// the instance's rotation and scale) and the collision event pass of a step with its handling of solid
// instances.
#pragma once

class CInstance;

// Each test fails for a destroyed instance and when the shape misses the bounding box; then, unless
// `precise` and the instance's use_precise are both set, the box decides. A shape with a NaN coordinate
// meets nothing.
bool PointInInstance(const CInstance& instance, bool precise, double px, double py);
// The rectangle between the two corners, in any order.
bool RectInInstance(const CInstance& instance, bool precise, double x1, double y1, double x2, double y2);
// The ellipse inscribed in the rectangle between the two corners.
bool EllipseInInstance(const CInstance& instance, bool precise, double x1, double y1, double x2, double y2);
// The straight line between the two points.
bool LineInInstance(const CInstance& instance, bool precise, double x1, double y1, double x2, double y2);
// Never true for an instance with itself or with a destroyed one.
bool InstancesCollide(const CInstance& a, const CInstance& b, bool precise);

// The collision events of a step, for every pair of objects with a collision event. Solid partners are put
// back to their previous places before the events and moved again by their speeds after them. Stops when an
// event asks for a room change.
void RunCollisionEvents();
// With the broad phase on (the default) the pass finds the instances whose boxes overlap through an index of
// sorted boxes instead of testing every pair; the events, their order and their effects are the same.
void SetCollisionBroadPhase(bool on);
