// The number functions of game code: value tests, the random generator, arithmetic and trigonometry,
// minimum, maximum and averages, and the geometry that motion code relies on.
#pragma once

#include <cstdint>

// Registers is_real ... lengthdir_y (the number functions); called once at program start.
void RegisterMathFunctions();

// Geometry shared with motion code. Directions are degrees, counter-clockwise on the screen (y down).
double PointDistance(double x1, double y1, double x2, double y2);
double PointDirection(double x1, double y1, double x2, double y2);
double LengthdirX(double length, double direction);
double LengthdirY(double length, double direction);
