// The operators of the language on values, usable without any instance: by the executor and by constant
// folding at compile time, so that both compute exactly the same results and messages.
#pragma once

#include "script/RValue.h"

// Operator codes (the token codes of the operators).
enum OperatorCode : int {
  kOpEqualAssign = 101,  // "=" and ":=": equality inside an expression
  kOpAnd = 201,
  kOpOr = 202,
  kOpNot = 203,
  kOpLess = 204,
  kOpLessEqual = 205,
  kOpEqual = 206,
  kOpNotEqual = 207,
  kOpGreaterEqual = 208,
  kOpGreater = 209,
  kOpPlus = 210,
  kOpMinus = 211,
  kOpMultiply = 212,
  kOpDivide = 213,
  kOpDiv = 214,
  kOpMod = 215,
  kOpXor = 216,
  kOpBitOr = 217,
  kOpBitAnd = 218,
  kOpBitXor = 219,
  kOpBitNot = 220,
  kOpShiftLeft = 221,
  kOpShiftRight = 222,
};

// Assignment operator codes: "=" / ":=" and the compound forms.
enum AssignCode : int {
  kAssign = 101,
  kAssignPlus = 102,
  kAssignMinus = 103,
  kAssignMultiply = 104,
  kAssignDivide = 105,
  kAssignBitOr = 114,
  kAssignBitAnd = 115,
  kAssignBitXor = 116,
};

// The binary operator a compound assignment applies (kAssignPlus gives kOpPlus); 0 for a plain assignment or
// a code that is no assignment operator.
int CompoundOperator(int assignCode);

// The longest string the repetition "count * string" may build; longer results are refused with
// kMessageStringTooLong instead of exhausting memory.
constexpr size_t kMaxRepeatedStringLength = size_t{1} << 30;
inline constexpr const char* kMessageStringTooLong = "String too long.";

// Applies binary operator `op` to `left` and `right` and writes the result. Returns nullptr on success, or
// the exact error message; `result` is then unchanged. `result` may alias neither operand.
const char* ApplyBinaryOperator(int op, const RValue& left, const RValue& right, RValue& result);
// Applies unary operator `op` (kOpNot, kOpMinus, kOpPlus, kOpBitNot) to `operand`; same contract.
const char* ApplyUnaryOperator(int op, const RValue& operand, RValue& result);

// Real-only forms used by the executor's fast paths: both operands are reals. Return nullptr or the message.
const char* ApplyRealBinary(int op, double left, double right, double& result);
