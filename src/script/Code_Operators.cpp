#include "script/Code_Operators.h"

#include <cmath>

namespace {

// 64-bit shifts: counts from 64 up (and negative counts) give 0; a right shift is logical on the 64-bit
// pattern, read back as signed.
double ShiftLeft(int64_t value, int64_t count) {
  if (count < 0 || count >= 64) return 0.0;
  return static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(value) << count));
}

double ShiftRight(int64_t value, int64_t count) {
  if (count < 0 || count >= 64) return 0.0;
  return static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(value) >> count));
}

const char* RealOnlyMessage(int op) {
  switch (op) {
    case Token::And: return "Wrong type of arguments for &&.";
    case Token::Or: return "Wrong type of arguments for ||.";
    case Token::Xor: return "Wrong type of arguments for ^^.";
    case Token::Minus: return "Wrong type of arguments to -.";
    case Token::Divide: return "Wrong type of arguments to /.";
    case Token::Div: return "Wrong type of arguments to div.";
    case Token::Mod: return "Wrong type of arguments to mod.";
    case Token::BitOr: return "Wrong type of arguments for |.";
    case Token::BitAnd: return "Wrong type of arguments for &.";
    case Token::BitXor: return "Wrong type of arguments for ^.";
    case Token::ShiftLeft: return "Wrong type of arguments for <<.";
    case Token::ShiftRight: return "Wrong type of arguments for >>.";
    default: return "Wrong type of arguments to operator.";
  }
}

bool IsComparison(int op) {
  return op == Token::Assign || (op >= Token::Less && op <= Token::Greater);
}

// Reals are compared through their difference, strings byte-wise.
bool Compare(int op, const RValue& left, const RValue& right) {
  if (left.kind == ValueKind::Real) {
    double d = left.real - right.real;
    switch (op) {
      case Token::Less: return d < 0;
      case Token::LessEqual: return d <= 0;
      case Token::NotEqual: return d != 0;
      case Token::GreaterEqual: return d >= 0;
      case Token::Greater: return d > 0;
      default: return d == 0;
    }
  }
  int c = left.string.compare(right.string);
  switch (op) {
    case Token::Less: return c < 0;
    case Token::LessEqual: return c <= 0;
    case Token::NotEqual: return c != 0;
    case Token::GreaterEqual: return c >= 0;
    case Token::Greater: return c > 0;
    default: return c == 0;
  }
}

const char* RepeatString(double count, const std::string& text, RValue& result) {
  int64_t n = RoundToInt64(count);
  if (n <= 0 || text.empty()) {
    result = RValue(std::string());
    return nullptr;
  }
  if (static_cast<uint64_t>(n) > kMaxRepeatedStringLength / text.size()) return kMessageStringTooLong;
  std::string out;
  out.reserve(static_cast<size_t>(n) * text.size());
  for (int64_t i = 0; i < n; ++i) out += text;
  result = RValue(std::move(out));
  return nullptr;
}

}  // namespace

int CompoundOperator(int assignCode) {
  switch (assignCode) {
    case Token::AddAssign: return Token::Plus;
    case Token::SubtractAssign: return Token::Minus;
    case Token::MultiplyAssign: return Token::Multiply;
    case Token::DivideAssign: return Token::Divide;
    case Token::OrAssign: return Token::BitOr;
    case Token::AndAssign: return Token::BitAnd;
    case Token::XorAssign: return Token::BitXor;
    default: return 0;
  }
}

const char* ApplyRealBinary(int op, double l, double r, double& out) {
  switch (op) {
    case Token::Assign:
    case Token::Equal: out = (l - r) == 0 ? 1.0 : 0.0; return nullptr;
    case Token::NotEqual: out = (l - r) != 0 ? 1.0 : 0.0; return nullptr;
    case Token::Less: out = (l - r) < 0 ? 1.0 : 0.0; return nullptr;
    case Token::LessEqual: out = (l - r) <= 0 ? 1.0 : 0.0; return nullptr;
    case Token::GreaterEqual: out = (l - r) >= 0 ? 1.0 : 0.0; return nullptr;
    case Token::Greater: out = (l - r) > 0 ? 1.0 : 0.0; return nullptr;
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
      out = std::trunc(l / r);
      return nullptr;
    case Token::Mod:
      // The sign follows the left operand and fractions work: 5.5 mod 2 is 1.5.
      if (r == 0) return "Modulo by 0.";
      out = l - std::trunc(l / r) * r;
      return nullptr;
    case Token::BitOr: out = static_cast<double>(RoundToInt64(l) | RoundToInt64(r)); return nullptr;
    case Token::BitAnd: out = static_cast<double>(RoundToInt64(l) & RoundToInt64(r)); return nullptr;
    case Token::BitXor: out = static_cast<double>(RoundToInt64(l) ^ RoundToInt64(r)); return nullptr;
    case Token::ShiftLeft: out = ShiftLeft(RoundToInt64(l), RoundToInt64(r)); return nullptr;
    case Token::ShiftRight: out = ShiftRight(RoundToInt64(l), RoundToInt64(r)); return nullptr;
    default: return "Wrong type of arguments to operator.";
  }
}

const char* ApplyBinaryOperator(int op, const RValue& left, const RValue& right, RValue& result) {
  bool leftReal = left.kind == ValueKind::Real;
  bool rightReal = right.kind == ValueKind::Real;
  if (leftReal && rightReal) {
    double out = 0;
    const char* error = ApplyRealBinary(op, left.real, right.real, out);
    if (error == nullptr) result.SetReal(out);
    return error;
  }
  if (IsComparison(op)) {
    if (leftReal != rightReal) return "Cannot compare arguments.";
    result.SetReal(Compare(op, left, right) ? 1.0 : 0.0);
    return nullptr;
  }
  if (op == Token::Plus) {
    if (leftReal || rightReal) return "Wrong type of arguments to +.";
    if (left.string.size() + right.string.size() > kMaxRepeatedStringLength) return kMessageStringTooLong;
    result = RValue(left.string + right.string);
    return nullptr;
  }
  if (op == Token::Multiply) {
    if (!leftReal) return "Wrong type of arguments to *.";
    return RepeatString(left.real, right.string, result);
  }
  return RealOnlyMessage(op);
}

const char* ApplyUnaryOperator(int op, const RValue& operand, RValue& result) {
  if (operand.kind != ValueKind::Real) return "Wrong type of arguments to unary operator.";
  double x = operand.real;
  switch (op) {
    case Token::Not: result.SetReal(x < 0.5 ? 1.0 : 0.0); return nullptr;
    case Token::Minus: result.SetReal(-x); return nullptr;
    case Token::Plus: result.SetReal(x); return nullptr;
    case Token::BitNot: result.SetReal(static_cast<double>(~RoundToInt64(x))); return nullptr;
    default: return "Wrong type of arguments to unary operator.";
  }
}
