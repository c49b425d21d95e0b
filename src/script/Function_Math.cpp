/*
 * Implements the number built-ins of game code as small handlers that read their arguments with
 * RealArgument and write one value into the result, all listed in kMathFunctions and registered in
 * one call. Plain formulas go through the Unary template. Functions whose input can leave their
 * domain go through CheckedUnary or CheckedBinary, which run them inside CheckedResult, so a
 * floating-point error becomes a runtime error and a result of 0. Min, max and median hand back
 * one of the original arguments, so a string argument can come back unchanged. The geometry
 * helpers work in degrees on a y-down screen and are also exported for motion code.
 */
#include "script/Function_Math.h"

#include <cfenv>
#include <cmath>
#include <numbers>
#include <string>

#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Support_Random.h"

namespace {

// ---- Floating-point checks ----

// Runs `compute` with the floating-point flags cleared. A domain error, a division by zero or an overflow shows
// "Error in function NAME()." and gives 0; underflow is allowed.
template <class Compute>
void CheckedResult(const char* name, RValue& result, Compute compute) {
  // Clearing first means only flags raised by this computation are seen; a flag left from earlier
  // work would otherwise turn a valid result into an error.
  std::feclearexcept(FE_ALL_EXCEPT);
  // The volatile store keeps the computation ahead of the flag test.
  volatile double value = compute();
  // For example, power(-8, 0.5) raises FE_INVALID, and logn(1, 8) divides by log(1) = 0 and raises
  // FE_DIVBYZERO; both give the error and 0. FE_UNDERFLOW and FE_INEXACT are not tested, so
  // exp(-1000) returns its tiny or zero value.
  if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) {
    ShowRuntimeError("Error in function " + std::string(name) + "().");
    result.SetReal(0.0);
    return;
  }
  result.SetReal(value);
}

constexpr double kPi = std::numbers::pi;

double Abs(double x) { return std::fabs(x); }
double Round(double x) { return static_cast<double>(RoundToInt64(x)); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
// NaN compares neither greater nor less than 0, so its sign is 0.
double Sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }
// Truncation goes toward zero, so the fraction keeps the sign: frac(-2.75) is -0.75.
double Frac(double x) { return x - std::trunc(x); }
double Sqr(double x) { return x * x; }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double DegToRad(double x) { return x * kPi / 180.0; }
double RadToDeg(double x) { return x * 180.0 / kPi; }
double Exp(double x) { return std::exp(x); }
double Ln(double x) { return std::log(x); }
double Log2(double x) { return std::log2(x); }
double Log10(double x) { return std::log10(x); }
double ArcSin(double x) { return std::asin(x); }
double ArcCos(double x) { return std::acos(x); }
double ArcTan(double x) { return std::atan(x); }
double ArcTan2(double y, double x) { return std::atan2(y, x); }
double Power(double x, double n) { return std::pow(x, n); }
// The base comes first: logn(2, 8) is ln 8 / ln 2 = 3.
double LogN(double n, double x) { return std::log(x) / std::log(n); }

// Runs F without the floating-point check, so whatever F returns, infinities and NaN included,
// becomes the result.
template <double (*F)(double)>
void Unary(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(F(RealArgument(args[0])));
}

template <double (*F)(double), const char* Name>
void CheckedUnary(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const double x = RealArgument(args[0]);
  CheckedResult(Name, result, [x] { return F(x); });
}

template <double (*F)(double, double), const char* Name>
void CheckedBinary(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const double a = RealArgument(args[0]);
  const double b = RealArgument(args[1]);
  CheckedResult(Name, result, [a, b] { return F(a, b); });
}

// Each name is kept in a named array because a string literal cannot be a template argument; the
// text is what the error message shows.
constexpr char kExp[] = "exp";
constexpr char kLn[] = "ln";
constexpr char kLog2[] = "log2";
constexpr char kLog10[] = "log10";
constexpr char kArcSin[] = "arcsin";
constexpr char kArcCos[] = "arccos";
constexpr char kArcTan[] = "arctan";
constexpr char kArcTan2[] = "arctan2";
constexpr char kPower[] = "power";
constexpr char kLogN[] = "logn";

// ---- Value tests and random numbers ----

void IsReal(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(args[0].IsReal() ? 1.0 : 0.0);
}

void IsString(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(args[0].IsString() ? 1.0 : 0.0);
}

void RandomFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(RandomReal() * RealArgument(args[0]));
}

void RandomSetSeed(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  // The seed is converted with RoundToInt32 and its bits reused as unsigned, so -1 is stored as
  // 4294967295; random_get_seed casts back to a signed value and returns -1.
  SetRandomSeed(static_cast<uint32_t>(RoundToInt32(RealArgument(args[0]))));
}

void RandomGetSeed(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
  result.SetReal(static_cast<int32_t>(RandomSeed()));
}

void RandomizeFunction(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) { Randomize(); }

void Sqrt(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const double x = RealArgument(args[0]);
  // Negatives show an error and give 0 instead of a NaN result.
  if (x < 0) {
    ShowRuntimeError("Cannot apply sqrt to negative number.");
    result.SetReal(0.0);
    return;
  }
  result.SetReal(std::sqrt(x));
}

// ---- Minimum, maximum and averages ----

// The result starts as the first argument; a later one replaces it when it is smaller (direction -1) or
// greater (+1), compared as reals while the result is a real and as strings while it is a string. Ties keep
// the earlier argument.
void Extreme(int argc, RValue& result, const RValue* args, int direction) {
  // Example: max(3, 7, 7) starts at 3, takes the 7 at index 1 and keeps it on the tie. The
  // comparison mode follows the current result, so once a string replaces a real, later arguments
  // are compared as strings.
  result = args[0];
  for (int i = 1; i < argc; ++i) {
    int order;
    if (result.IsReal()) {
      const double v = RealArgument(args[i]);
      order = v < result.real ? -1 : (v > result.real ? 1 : 0);
    } else {
      const int c = StringArgument(args[i]).compare(result.string);  // unsigned bytes
      order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (order == direction) result = args[i];
  }
}

void Min(CVariableOwner*, CVariableOwner*, int argc, RValue& result, RValue* args) {
  Extreme(argc, result, args, -1);
}
void Max(CVariableOwner*, CVariableOwner*, int argc, RValue& result, RValue* args) {
  Extreme(argc, result, args, 1);
}
// Exactly the first three arguments are used, matching the registered count of 3.
void Min3(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) { Extreme(3, result, args, -1); }
void Max3(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) { Extreme(3, result, args, 1); }

void Mean(CVariableOwner*, CVariableOwner*, int argc, RValue& result, RValue* args) {
  double sum = 0.0;
  for (int i = 0; i < argc; ++i) sum += RealArgument(args[i]);
  // An empty call gives 0 rather than dividing by zero.
  result.SetReal(argc > 0 ? sum / argc : 0.0);
}

// The first argument with fewer than half of the values strictly below it and at least half at or below it:
// the lower median for an even count.
void Median(CVariableOwner*, CVariableOwner*, int argc, RValue& result, RValue* args) {
  // Example 4, 1, 3, 2: for 2, one value is below and two are at or below, so 2*1 < 4 and 2*2 >= 4
  // pick 2. For 3, 2*2 < 4 does not hold, so it is passed over.
  for (int i = 0; i < argc; ++i) {
    const double v = RealArgument(args[i]);
    int below = 0;
    int atOrBelow = 0;
    for (int j = 0; j < argc; ++j) {
      const double w = RealArgument(args[j]);
      if (w < v) ++below;
      if (w <= v) ++atOrBelow;
    }
    if (2 * below < argc && 2 * atOrBelow >= argc) {
      result = args[i];
      return;
    }
  }
  // Reached when no argument qualifies, which includes a call with none.
  result.SetReal(0.0);
}

// With no argument the draw still happens and picks the zero value in the first slot.
void Choose(CVariableOwner*, CVariableOwner*, int argc, RValue& result, RValue* args) {
  result = args[RandomBelow(static_cast<uint32_t>(argc))];
}

// ---- Geometry ----

void PointDistanceFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(PointDistance(RealArgument(args[0]), RealArgument(args[1]), RealArgument(args[2]),
                               RealArgument(args[3])));
}

void PointDirectionFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(PointDirection(RealArgument(args[0]), RealArgument(args[1]), RealArgument(args[2]),
                                RealArgument(args[3])));
}

void LengthdirXFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(LengthdirX(RealArgument(args[0]), RealArgument(args[1])));
}

void LengthdirYFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(LengthdirY(RealArgument(args[0]), RealArgument(args[1])));
}

// A value within 0.0001 of an integer becomes that integer, so that lengthdir_x(10, 90) is exactly 0.
double Snapped(double v) {
  // Example: 2.99995 is 0.00005 from 3 and becomes 3, while 2.9998 is 0.0002 away and stays.
  const double rounded = static_cast<double>(RoundToInt64(v));
  return std::fabs(v - rounded) < 0.0001 ? rounded : v;
}

// Argument counts are fixed except -1, which accepts any number of arguments.
constexpr FunctionDefinition kMathFunctions[] = {
    {"is_real", IsReal, 1},
    {"is_string", IsString, 1},
    {"random", RandomFunction, 1},
    {"random_set_seed", RandomSetSeed, 1},
    {"random_get_seed", RandomGetSeed, 0},
    {"randomize", RandomizeFunction, 0},
    {"abs", Unary<Abs>, 1},
    {"round", Unary<Round>, 1},
    {"floor", Unary<Floor>, 1},
    {"ceil", Unary<Ceil>, 1},
    {"sign", Unary<Sign>, 1},
    {"frac", Unary<Frac>, 1},
    {"sqrt", Sqrt, 1},
    {"sqr", Unary<Sqr>, 1},
    {"exp", CheckedUnary<Exp, kExp>, 1},
    {"ln", CheckedUnary<Ln, kLn>, 1},
    {"log2", CheckedUnary<Log2, kLog2>, 1},
    {"log10", CheckedUnary<Log10, kLog10>, 1},
    {"sin", Unary<Sin>, 1},
    {"cos", Unary<Cos>, 1},
    {"tan", Unary<Tan>, 1},
    {"arcsin", CheckedUnary<ArcSin, kArcSin>, 1},
    {"arccos", CheckedUnary<ArcCos, kArcCos>, 1},
    {"arctan", CheckedUnary<ArcTan, kArcTan>, 1},
    {"arctan2", CheckedBinary<ArcTan2, kArcTan2>, 2},
    {"degtorad", Unary<DegToRad>, 1},
    {"radtodeg", Unary<RadToDeg>, 1},
    {"power", CheckedBinary<Power, kPower>, 2},
    {"logn", CheckedBinary<LogN, kLogN>, 2},
    {"min", Min, -1},
    {"max", Max, -1},
    {"min3", Min3, 3},
    {"max3", Max3, 3},
    {"mean", Mean, -1},
    {"median", Median, -1},
    {"choose", Choose, -1},
    {"point_distance", PointDistanceFunction, 4},
    {"point_direction", PointDirectionFunction, 4},
    {"lengthdir_x", LengthdirXFunction, 2},
    {"lengthdir_y", LengthdirYFunction, 2},
};

}  // namespace

void RegisterMathFunctions() {
  RegisterFunctions(kMathFunctions);
}

double PointDistance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

// y grows downward on the screen, so the angle of (dx, dy) is mirrored: 90 points up.
double PointDirection(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  // A vertical line is handled before atan2: dy > 0 points down on screen, so it gives 270, and
  // the same point twice gives 0.
  if (dx == 0) {
    if (dy > 0) return 270.0;
    if (dy < 0) return 90.0;
    return 0.0;
  }
  // Examples: toward (10, 10), atan2 gives 45, mirrored to 315; toward (10, -10) it gives -45,
  // negated to 45; toward (-10, 0) it gives 180, which stays 180.
  const double a = std::atan2(dy, dx) * 180.0 / kPi;
  return a > 0 ? 360.0 - a : 0.0 - a;  // 0 - a: no negative zero for a of 0
}

double LengthdirX(double length, double direction) {
  // Example: lengthdir_x(10, 60) computes 10 * cos, a little above 5, and snapping makes it
  // exactly 5.
  return Snapped(length * std::cos(direction * kPi / 180.0));
}

double LengthdirY(double length, double direction) {
  // The sine is negated because y grows downward, so lengthdir_y(10, 90) is -10, a move up.
  return Snapped(-length * std::sin(direction * kPi / 180.0));
}
