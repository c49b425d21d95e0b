// RValue: the one value type of game code, a real or an 8-bit string. Only `kind` decides which; a real value
// may still carry a stale string part, which nothing may look at.
#pragma once

#include <cstdint>
#include <string>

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
};

class CInstance;

// A built-in function: reads its arguments from the 16-slot array (the first `argc` are the evaluated
// arguments, the rest the zero value), writes its result (the zero value when it writes nothing) and reports
// its own errors through the error reporting without stopping the calling code.
using BuiltinFunction = void (*)(CInstance* self, CInstance* other, int argc, RValue& result, RValue* args);
