// The lexer: the first compilation phase. It turns code text into tokens with their 1-based text positions.
// The token codes double as the operator codes of the code tree and of the executor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCode;

namespace Token {
constexpr int32_t EndOfText = -2;
constexpr int32_t Unknown = -1;  // unrecognised character
constexpr int32_t Name = 0;
constexpr int32_t Number = 1;
constexpr int32_t String = 2;
// Keywords ("begin" and "{" share a code, as do "end" and "}").
constexpr int32_t BeginBlock = 11;
constexpr int32_t EndBlock = 12;
constexpr int32_t If = 13;
constexpr int32_t Then = 14;
constexpr int32_t Else = 15;
constexpr int32_t While = 16;
constexpr int32_t Do = 17;
constexpr int32_t For = 18;
constexpr int32_t Until = 19;
constexpr int32_t Repeat = 20;
constexpr int32_t Exit = 21;
constexpr int32_t Break = 22;
constexpr int32_t Continue = 23;
constexpr int32_t With = 24;
constexpr int32_t Return = 25;
constexpr int32_t Switch = 26;
constexpr int32_t Case = 27;
constexpr int32_t Default = 28;
constexpr int32_t Var = 29;
constexpr int32_t GlobalVar = 30;
// Assignment operators and punctuation. "=" and ":=" share Assign, which inside an expression is equality.
constexpr int32_t Assign = 101;
constexpr int32_t AddAssign = 102;
constexpr int32_t SubtractAssign = 103;
constexpr int32_t MultiplyAssign = 104;
constexpr int32_t DivideAssign = 105;
constexpr int32_t OpenParen = 106;
constexpr int32_t CloseParen = 107;
constexpr int32_t Semicolon = 108;
constexpr int32_t Comma = 109;
constexpr int32_t OpenBracket = 110;
constexpr int32_t CloseBracket = 111;
constexpr int32_t Dot = 112;
constexpr int32_t Colon = 113;
constexpr int32_t OrAssign = 114;
constexpr int32_t AndAssign = 115;
constexpr int32_t XorAssign = 116;
// Expression operators.
constexpr int32_t And = 201;         // "&&" "and"
constexpr int32_t Or = 202;          // "||" "or"
constexpr int32_t Not = 203;         // "!" "not"
constexpr int32_t Less = 204;        // "<"
constexpr int32_t LessEqual = 205;   // "<="
constexpr int32_t Equal = 206;       // "=="
constexpr int32_t NotEqual = 207;    // "!=" "<>"
constexpr int32_t GreaterEqual = 208;  // ">="
constexpr int32_t Greater = 209;     // ">"
constexpr int32_t Plus = 210;        // "+"
constexpr int32_t Minus = 211;       // "-"
constexpr int32_t Multiply = 212;    // "*"
constexpr int32_t Divide = 213;      // "/"
constexpr int32_t Div = 214;         // "div"
constexpr int32_t Mod = 215;         // "mod"
constexpr int32_t Xor = 216;         // "^^" "xor"
constexpr int32_t BitOr = 217;       // "|"
constexpr int32_t BitAnd = 218;      // "&"
constexpr int32_t BitXor = 219;      // "^"
constexpr int32_t BitNot = 220;      // "~"
constexpr int32_t ShiftLeft = 221;   // "<<"
constexpr int32_t ShiftRight = 222;  // ">>"
}  // namespace Token

// One token of the lexer.
struct RToken1 {
  int32_t kind = Token::EndOfText;
  std::string text;  // the characters; a string's content without quotes; empty for the end token
  int32_t position = 0;
};

using RTokenList1 = std::vector<RToken1>;

// Clears the pending-error mark and tokenizes the code's text. The list always ends with the end token when
// this returns true; false after "Unexpected symbol." was recorded.
bool Tokenize(const CCode& code, RTokenList1& tokens);
