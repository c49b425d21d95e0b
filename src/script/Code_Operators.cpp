/*
 * Applies the language's binary and unary operators to values. Two reals go to the shared real
 * arithmetic in the header. Strings get byte-wise comparison, concatenation and repetition by a
 * real count, and every other mix of kinds yields a message naming the operator. Each entry point
 * returns nullptr on success or a message, and writes the result only on success.
 */
#include "script/Code_Operators.h"


namespace {

// Reached only when an operand is a string and the operator has no string form. Operators without
// their own message fall to the generic one.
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

// Token::Assign counts as equality here. Less through Greater spans codes 204 to 209, so Equal and
// NotEqual are included.
bool IsComparison(int op) {
  return op == Token::Assign || (op >= Token::Less && op <= Token::Greater);
}

// Two strings compared byte-wise (two reals never get here: they take the real path).
bool CompareStrings(int op, const std::string& left, const std::string& right) {
  // c is negative, zero or positive; Assign and Equal fall to the default, equality.
  int c = left.compare(right);
  switch (op) {
    case Token::Less: return c < 0;
    case Token::LessEqual: return c <= 0;
    case Token::NotEqual: return c != 0;
    case Token::GreaterEqual: return c >= 0;
    case Token::Greater: return c > 0;
    default: return c == 0;
  }
}

// The real count goes through RoundToInt64 before repeating. A result that is too long leaves
// `result` untouched and returns the length message.
const char* RepeatString(double count, const std::string& text, RValue& result) {
  std::string out;
  if (!RepeatText(text, RoundToInt64(count), out)) return kMessageStringTooLong;
  result = RValue(std::move(out));
  return nullptr;
}

}  // namespace

bool RepeatText(const std::string& text, int64_t count, std::string& out) {
  if (count <= 0 || text.empty()) {
    out.clear();
    return true;
  }
  // The count is checked on its own before the product is formed, so a huge count is refused
  // before any multiplying.
  if (static_cast<uint64_t>(count) > kMaxStringLength || !StringFits(static_cast<uint64_t>(count) * text.size()))
    return false;
  // Doubling what is there already copies the result's bytes about twice, whatever the text's length.
  const size_t length = static_cast<size_t>(count) * text.size();
  std::string repeated;
  repeated.reserve(length);
  // Starts from one copy; each pass appends at most the whole current content. For "ab" and length
  // 10 the size goes 2, 4, 8, then 10, adding only the two bytes still missing.
  repeated = text;
  while (repeated.size() < length) repeated.append(repeated, 0, std::min(repeated.size(), length - repeated.size()));
  out = std::move(repeated);
  return true;
}

// 0 covers plain Assign and every code that is not a compound assignment.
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

// Two reals are handled first. After that at least one operand is a string.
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
    // A real is never compared with a string. Two strings yield 1.0 or 0.0.
    if (leftReal != rightReal) return "Cannot compare arguments.";
    result.SetReal(CompareStrings(op, left.string, right.string) ? 1.0 : 0.0);
    return nullptr;
  }
  if (op == Token::Plus) {
    if (leftReal || rightReal) return "Wrong type of arguments to +.";
    // The combined length is summed in 64 bits and checked before concatenating.
    if (!StringFits(uint64_t{left.string.size()} + right.string.size())) return kMessageStringTooLong;
    result = RValue(left.string + right.string);
    return nullptr;
  }
  if (op == Token::Multiply) {
    // Only real * string repeats: the count must be on the left, and the right is a string here
    // because two reals returned earlier. string * real fails.
    if (!leftReal) return "Wrong type of arguments to *.";
    return RepeatString(left.real, right.string, result);
  }
  return RealOnlyMessage(op);
}

// Every unary operator needs a real; ApplyRealUnary then checks the operator code itself.
const char* ApplyUnaryOperator(int op, const RValue& operand, RValue& result) {
  if (operand.kind != ValueKind::Real) return "Wrong type of arguments to unary operator.";
  double out = 0;
  const char* error = ApplyRealUnary(op, operand.real, out);
  if (error == nullptr) result.SetReal(out);
  return error;
}
