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
    case kOpAnd: return "Wrong type of arguments for &&.";
    case kOpOr: return "Wrong type of arguments for ||.";
    case kOpXor: return "Wrong type of arguments for ^^.";
    case kOpMinus: return "Wrong type of arguments to -.";
    case kOpDivide: return "Wrong type of arguments to /.";
    case kOpDiv: return "Wrong type of arguments to div.";
    case kOpMod: return "Wrong type of arguments to mod.";
    case kOpBitOr: return "Wrong type of arguments for |.";
    case kOpBitAnd: return "Wrong type of arguments for &.";
    case kOpBitXor: return "Wrong type of arguments for ^.";
    case kOpShiftLeft: return "Wrong type of arguments for <<.";
    case kOpShiftRight: return "Wrong type of arguments for >>.";
    default: return "Wrong type of arguments to operator.";
  }
}

bool IsComparison(int op) {
  return op == kOpEqualAssign || (op >= kOpLess && op <= kOpGreater);
}

// Reals are compared through their difference, strings byte-wise.
bool Compare(int op, const RValue& left, const RValue& right) {
  if (left.kind == ValueKind::Real) {
    double d = left.real - right.real;
    switch (op) {
      case kOpLess: return d < 0;
      case kOpLessEqual: return d <= 0;
      case kOpNotEqual: return d != 0;
      case kOpGreaterEqual: return d >= 0;
      case kOpGreater: return d > 0;
      default: return d == 0;
    }
  }
  int c = left.string.compare(right.string);
  switch (op) {
    case kOpLess: return c < 0;
    case kOpLessEqual: return c <= 0;
    case kOpNotEqual: return c != 0;
    case kOpGreaterEqual: return c >= 0;
    case kOpGreater: return c > 0;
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
    case kAssignPlus: return kOpPlus;
    case kAssignMinus: return kOpMinus;
    case kAssignMultiply: return kOpMultiply;
    case kAssignDivide: return kOpDivide;
    case kAssignBitOr: return kOpBitOr;
    case kAssignBitAnd: return kOpBitAnd;
    case kAssignBitXor: return kOpBitXor;
    default: return 0;
  }
}

const char* ApplyRealBinary(int op, double l, double r, double& out) {
  switch (op) {
    case kOpEqualAssign:
    case kOpEqual: out = (l - r) == 0 ? 1.0 : 0.0; return nullptr;
    case kOpNotEqual: out = (l - r) != 0 ? 1.0 : 0.0; return nullptr;
    case kOpLess: out = (l - r) < 0 ? 1.0 : 0.0; return nullptr;
    case kOpLessEqual: out = (l - r) <= 0 ? 1.0 : 0.0; return nullptr;
    case kOpGreaterEqual: out = (l - r) >= 0 ? 1.0 : 0.0; return nullptr;
    case kOpGreater: out = (l - r) > 0 ? 1.0 : 0.0; return nullptr;
    case kOpAnd: out = (l >= 0.5 && r >= 0.5) ? 1.0 : 0.0; return nullptr;
    case kOpOr: out = (l >= 0.5 || r >= 0.5) ? 1.0 : 0.0; return nullptr;
    case kOpXor: out = ((l >= 0.5) != (r >= 0.5)) ? 1.0 : 0.0; return nullptr;
    case kOpPlus: out = l + r; return nullptr;
    case kOpMinus: out = l - r; return nullptr;
    case kOpMultiply: out = l * r; return nullptr;
    case kOpDivide:
      if (r == 0) return "Division by 0.";
      out = l / r;
      return nullptr;
    case kOpDiv:
      if (r == 0) return "Division by 0.";
      out = std::trunc(l / r);
      return nullptr;
    case kOpMod:
      // The sign follows the left operand and fractions work: 5.5 mod 2 is 1.5.
      if (r == 0) return "Modulo by 0.";
      out = l - std::trunc(l / r) * r;
      return nullptr;
    case kOpBitOr: out = static_cast<double>(RoundToInt64(l) | RoundToInt64(r)); return nullptr;
    case kOpBitAnd: out = static_cast<double>(RoundToInt64(l) & RoundToInt64(r)); return nullptr;
    case kOpBitXor: out = static_cast<double>(RoundToInt64(l) ^ RoundToInt64(r)); return nullptr;
    case kOpShiftLeft: out = ShiftLeft(RoundToInt64(l), RoundToInt64(r)); return nullptr;
    case kOpShiftRight: out = ShiftRight(RoundToInt64(l), RoundToInt64(r)); return nullptr;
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
  if (op == kOpPlus) {
    if (leftReal || rightReal) return "Wrong type of arguments to +.";
    if (left.string.size() + right.string.size() > kMaxRepeatedStringLength) return kMessageStringTooLong;
    result = RValue(left.string + right.string);
    return nullptr;
  }
  if (op == kOpMultiply) {
    if (!leftReal) return "Wrong type of arguments to *.";
    return RepeatString(left.real, right.string, result);
  }
  return RealOnlyMessage(op);
}

const char* ApplyUnaryOperator(int op, const RValue& operand, RValue& result) {
  if (operand.kind != ValueKind::Real) return "Wrong type of arguments to unary operator.";
  double x = operand.real;
  switch (op) {
    case kOpNot: result.SetReal(x < 0.5 ? 1.0 : 0.0); return nullptr;
    case kOpMinus: result.SetReal(-x); return nullptr;
    case kOpPlus: result.SetReal(x); return nullptr;
    case kOpBitNot: result.SetReal(static_cast<double>(~RoundToInt64(x))); return nullptr;
    default: return "Wrong type of arguments to unary operator.";
  }
}
