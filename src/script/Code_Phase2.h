// Name classification: the second compilation phase. Every name becomes a call target, a constant or a
// variable id once and for all, and number and string tokens become constant values.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "script/Code_Phase1.h"
#include "script/RValue.h"

// Kinds a phase-2 token has besides the token codes it keeps.
namespace Token {
constexpr int32_t Constant = 5;
constexpr int32_t Function = 6;
constexpr int32_t Variable = 7;
constexpr int32_t Failed = -1;
}  // namespace Token

struct RToken2 {
  int32_t kind = Token::EndOfText;
  int32_t id = 0;  // function id (kind 6) or variable id (kind 7)
  RValue value;    // the constant (kind 5)
  int32_t position = 0;
};

using RTokenList2 = std::vector<RToken2>;

// The value of a number literal, built digit by digit in double precision: "$" switches to hexadecimal, the
// first "." to fraction digits, later dots change nothing ("1.2.3" is 1.23, a lone "$" is 0).
double NumberValue(std::string_view text);

// Clears the pending-error mark and classifies `tokens`; false after "Unknown function or script: " + name.
bool Classify(const CCode& code, const RTokenList1& tokens, RTokenList2& list);
