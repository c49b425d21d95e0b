// The operators of the language on values, usable without any instance: by the executor and by constant
// folding at compile time, so that both compute exactly the same results and messages.
#pragma once

#include <cmath>

#include "script/Code_Phase1.h"
#include "script/RValue.h"

// The binary operator a compound assignment applies (AddAssign gives Plus); 0 for a plain assignment
// or a code that is no assignment operator.
int CompoundOperator(int assignCode);

// `text` written `count` times; empty for a count of 0 or less. False (and `out` untouched) when the result
// would be longer than a string may be. Serves the * operator and string_repeat.
bool RepeatText(const std::string& text, int64_t count, std::string& out);

// Operator codes are token codes (Token::Plus, ...; Token::Assign is equality).
// Applies binary operator `op` to `left` and `right` and writes the result. Returns nullptr on success, or
// the exact error message; `result` is then unchanged. `result` may alias neither operand.
const char* ApplyBinaryOperator(int op, const RValue& left, const RValue& right, RValue& result);
// Applies unary operator `op` (Not, Minus, Plus, BitNot) to `operand`; same contract.
const char* ApplyUnaryOperator(int op, const RValue& operand, RValue& result);

// 64-bit shifts: counts from 64 up (and negative counts) give 0; a right shift is logical on the 64-bit
// pattern, read back as signed.
inline double ShiftLeft64(int64_t value, int64_t count) {
  if (count < 0 || count >= 64) return 0.0;
  return static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(value) << count));
}

inline double ShiftRight64(int64_t value, int64_t count) {
  if (count < 0 || count >= 64) return 0.0;
  return static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(value) >> count));
}

// Truncation toward zero, exact for every double and without a library call: below 2^52 in magnitude the
// integer conversion truncates exactly; from there on every double is already integral.
inline double TruncReal(double x) {
  if (!(std::fabs(x) < 4503599627370496.0)) return x;
  return std::copysign(static_cast<double>(static_cast<int64_t>(x)), x);
}

// A comparison of two reals (Token::Assign and Token::Equal are equality) by the sign of their difference,
// without tolerance: the one definition every comparison of reals uses.
inline bool RealComparisonHolds(int op, double l, double r) {
  const double d = l - r;
  switch (op) {
    case Token::Less: return d < 0;
    case Token::LessEqual: return d <= 0;
    case Token::GreaterEqual: return d >= 0;
    case Token::Greater: return d > 0;
    case Token::NotEqual: return d != 0;
    default: return d == 0;
  }
}

// The binary operators on two reals: nullptr or the message. Every binary operation on reals comes here, the
// executor's fast paths as well. Inline, so that a caller with a constant operator code is left with that one
// operation.
inline const char* ApplyRealBinary(int op, double l, double r, double& out) {
  switch (op) {
    case Token::Assign:
    case Token::Equal:
    case Token::NotEqual:
    case Token::Less:
    case Token::LessEqual:
    case Token::GreaterEqual:
    case Token::Greater: out = RealComparisonHolds(op, l, r) ? 1.0 : 0.0; return nullptr;
    case Token::And: out = (l >= 0.5 && r >= 0.5) ? 1.0 : 0.0; return nullptr;
    case Token::Or: out = (l >= 0.5 || r >= 0.5) ? 1.0 : 0.0; return nullptr;
    case Token::Xor: out = ((l >= 0.5) != (r >= 0.5)) ? 1.0 : 0.0; return nullptr;
    case Token::Plus: out = l + r; return nullptr;
    case Token::Minus: out = l - r; return nullptr;
    case Token::Multiply: out = l * r; return nullptr;
    case Token::Divide:
      if (r == 0) return "Division by 0.";
      out = l / r;
      return nullptr;
    case Token::Div:
      if (r == 0) return "Division by 0.";
      out = TruncReal(l / r);
      return nullptr;
    case Token::Mod:
      // The sign follows the left operand and fractions work: 5.5 mod 2 is 1.5.
      if (r == 0) return "Modulo by 0.";
      out = l - TruncReal(l / r) * r;
      return nullptr;
    case Token::BitOr: out = static_cast<double>(RoundToInt64(l) | RoundToInt64(r)); return nullptr;
    case Token::BitAnd: out = static_cast<double>(RoundToInt64(l) & RoundToInt64(r)); return nullptr;
    case Token::BitXor: out = static_cast<double>(RoundToInt64(l) ^ RoundToInt64(r)); return nullptr;
    case Token::ShiftLeft: out = ShiftLeft64(RoundToInt64(l), RoundToInt64(r)); return nullptr;
    case Token::ShiftRight: out = ShiftRight64(RoundToInt64(l), RoundToInt64(r)); return nullptr;
    default: return "Wrong type of arguments to operator.";
  }
}

// The unary operators (Not, Minus, Plus, BitNot) on a real: nullptr or the message, as ApplyRealBinary.
inline const char* ApplyRealUnary(int op, double x, double& out) {
  switch (op) {
    case Token::Not: out = x < 0.5 ? 1.0 : 0.0; return nullptr;
    case Token::Minus: out = -x; return nullptr;
    case Token::Plus: out = x; return nullptr;
    case Token::BitNot: out = static_cast<double>(~RoundToInt64(x)); return nullptr;
    default: return "Wrong type of arguments to unary operator.";
  }
}
