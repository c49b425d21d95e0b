/*
 * Turns lexer tokens into classified tokens, one for one and at the same positions. Names become
 * calls, constants or variables, and number and string literals become constant values. Classify
 * stops at the first name followed by "(" that is no known function or script.
 */
#include "script/Code_Phase2.h"

#include <string>

#include "script/Code_Constant.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Code_Variable.h"

namespace {

// Any character that is no hexadecimal digit counts as 0.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

double NumberValue(std::string_view text) {
  double value = 0.0;
  double scale = 1.0;
  bool hexadecimal = false;
  bool fraction = false;
  for (char c : text) {
    if (c == '$') {
      hexadecimal = true;
    } else if (c == '.') {
      fraction = true;
    } else if (hexadecimal) {
      // This branch comes before the fraction one, so a dot in hex changes nothing: "$1.8" gives 1
      // * 16 + 8 = 24.
      value = value * 16.0 + HexDigitValue(c);
    } else if (fraction) {
      // Each fraction digit adds its weight: "2.25" gives 2 + 0.2 + 0.05, up to double rounding.
      scale /= 10.0;
      value += scale * (c - '0');
    } else {
      value = value * 10.0 + (c - '0');
    }
  }
  return value;
}

bool Classify(const CCode& code, const RTokenList1& tokens, RTokenList2& list) {
  ClearCodeErrorPending();
  list.clear();
  list.resize(tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    const RToken1& token = tokens[i];
    RToken2& out = list[i];
    out.position = token.position;
    out.kind = token.kind;
    if (token.kind == Token::Name) {
      // A name counts as called only when "(" comes right after it. Lookups try functions, then
      // constants, then variables.
      const bool called = i + 1 < tokens.size() && tokens[i + 1].kind == Token::OpenParen;
      if (called) {
        if (!FindFunction(token.text, out.id)) {
          // Later tokens keep their default kind, EndOfText.
          out.kind = Token::Failed;
          RecordCodeError(&code, token.position, "Unknown function or script: " + token.text);
          return false;
        }
        out.kind = Token::Function;
      } else if (FindConstant(token.text, out.value)) {
        out.kind = Token::Constant;
      } else {
        out.kind = Token::Variable;
        out.id = FindVariableId(token.text);
      }
    } else if (token.kind == Token::Number) {
      out.kind = Token::Constant;
      out.value = RValue(NumberValue(token.text));
    } else if (token.kind == Token::String) {
      out.kind = Token::Constant;
      out.value = RValue(token.text);
    }
  }
  return true;
}
