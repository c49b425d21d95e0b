// RValue: the one value type of game code, a real or an 8-bit string. Only `kind` decides which; a real value
// may still carry a stale string part, which nothing may look at.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "base/Support_Number.h"

enum class ValueKind : int32_t { Real = 0, String = 1 };

struct RValue {
  ValueKind kind = ValueKind::Real;
  double real = 0.0;
  std::string string;

  RValue() = default;
  RValue(double r) : real(r) {}  // NOLINT: a real converts implicitly, as in game code
  RValue(std::string s) : kind(ValueKind::String), string(std::move(s)) {}  // NOLINT

  bool IsReal() const { return kind == ValueKind::Real; }
  bool IsString() const { return kind == ValueKind::String; }

  // Makes this value the real `r` without touching the string buffer (no allocation).
  void SetReal(double r) {
    kind = ValueKind::Real;
    real = r;
  }
};

// The longest string game code can build: 1 GiB. Every operator and function that builds a string asks
// StringFits with the length it is about to build, before building it, and refuses a longer one with
// kMessageStringTooLong instead of exhausting memory. Lengths are counted in 64 bits, in which sums and
// products of in-bound lengths cannot overflow.
constexpr uint64_t kMaxStringLength = uint64_t{1} << 30;
inline constexpr const char* kMessageStringTooLong = "String too long.";
constexpr bool StringFits(uint64_t length) { return length <= kMaxStringLength; }

// Copies a value; a real copies without touching the destination's string buffer.
inline void CopyValue(RValue& dst, const RValue& src) {
  if (src.kind == ValueKind::Real)
    dst.SetReal(src.real);
  else
    dst = src;
}

// Truth: a real of 0.5 or more. A string is never true.
inline bool ValueIsTrue(const RValue& v) { return v.kind == ValueKind::Real && v.real >= 0.5; }

// Ordering of two values of the same kind: reals by the sign of left minus right (no tolerance), strings byte
// by byte by unsigned character code, a prefix before the longer string. Returns -1, 0 or 1. The caller checks
// that the kinds agree; comparing a real with a string is an error of the caller's own.
inline int CompareValues(const RValue& a, const RValue& b) {
  if (a.kind == ValueKind::Real) {
    double d = a.real - b.real;
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
  }
  int c = a.string.compare(b.string);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A real as text, the way string() shows it: an integral value without decimals; otherwise two decimals, or
// scientific notation when the integer part has more than 10 digits.
std::string RealToString(double x);
// A value as string() shows it: a string unchanged, a real through RealToString.
std::string ValueToString(const RValue& value);

class CVariableOwner;

// A built-in function: reads its arguments from the 16-slot array (the first `argc` are the evaluated
// arguments, the rest the zero value), writes its result (the zero value when it writes nothing) and reports
// its own errors through the error reporting without stopping the calling code.
using BuiltinFunction = void (*)(CVariableOwner* self, CVariableOwner* other, int argc, RValue& result,
                                 RValue* args);
