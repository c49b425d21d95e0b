// The operators of the language on values, usable without any instance: by the executor and by constant
// folding at compile time, so that both compute exactly the same results and messages.
#pragma once

#include "script/Code_Phase1.h"
#include "script/RValue.h"

// The binary operator a compound assignment applies (AddAssign gives Plus); 0 for a plain assignment
// or a code that is no assignment operator.
int CompoundOperator(int assignCode);

// The longest string the repetition "count * string" may build; longer results are refused with
// kMessageStringTooLong instead of exhausting memory.
constexpr size_t kMaxRepeatedStringLength = size_t{1} << 30;
inline constexpr const char* kMessageStringTooLong = "String too long.";

// Operator codes are token codes (Token::Plus, ...; Token::Assign is equality).
// Applies binary operator `op` to `left` and `right` and writes the result. Returns nullptr on success, or
// the exact error message; `result` is then unchanged. `result` may alias neither operand.
const char* ApplyBinaryOperator(int op, const RValue& left, const RValue& right, RValue& result);
// Applies unary operator `op` (Not, Minus, Plus, BitNot) to `operand`; same contract.
const char* ApplyUnaryOperator(int op, const RValue& operand, RValue& result);

// Real-only forms used by the executor's fast paths: both operands are reals. Return nullptr or the message.
const char* ApplyRealBinary(int op, double left, double right, double& result);
