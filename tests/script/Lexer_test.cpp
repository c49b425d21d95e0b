/*
 * Checks the tokenizer and the value of number literals. Tokens runs Tokenize on a CCode and
 * writes each token as its numeric kind, its text for names, numbers and strings, and its 1-based
 * position. The reported errors come from RecordedCodeError after Tokenize returns false. Number
 * literal values are read through NumberValue, and the results of folded comparisons through
 * codetext::Compiled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodeTreeText.h"
#include "script/Code_Phase1.h"
#include "script/Code_Phase2.h"

namespace {

// Tokens as "code:text@position" (the text only for names, numbers and strings), the end token left out.
std::string Tokens(const std::string& text) {
  // Each line of the output is "kind:text@position", with the kind written as a number (0 name, 1
  // number, 2 string in the cases below).
  CCode code(text, false);
  RTokenList1 tokens;
  if (!Tokenize(code, tokens)) return "error: " + RecordedCodeError();
  std::string out;
  for (const RToken1& token : tokens) {
    // The end token is always last, so stopping here leaves it out of the text.
    if (token.kind == Token::EndOfText) break;
    if (!out.empty()) out += " ";
    const bool hasText = token.kind == Token::Name || token.kind == Token::Number || token.kind == Token::String;
    out += std::to_string(token.kind) + ":" + (hasText ? token.text : "") + "@" + std::to_string(token.position);
  }
  return out;
}

struct LexCase {
  const char* text;
  const char* tokens;
};

TEST(Lexer, TokensWithPositions) {
  // "x=<y" has no "=<" operator and lexes as = then <. "1.2.3" is one number token. A hex number
  // stops at the first non-hex letter, so "$fg" is "$f" then the name g. A doubled quote ends one
  // string and starts the next, and a backslash is an ordinary character. An unclosed string runs
  // to the end of the text, including the three padding spaces.
  const LexCase cases[] = {
      {"x=y", "0:x@1 101:@2 0:y@3"},
      {"x==y", "0:x@1 206:@2 0:y@4"},
      {"x=<y", "0:x@1 101:@2 204:@3 0:y@4"},
      {"a.b", "0:a@1 112:@2 0:b@3"},
      {"a.5", "0:a@1 1:.5@2"},
      {"a .5", "0:a@1 1:.5@3"},
      {"5.x", "1:5.@1 0:x@3"},
      {"1.2.3", "1:1.2.3@1"},
      {"12abc", "1:12@1 0:abc@3"},
      {"$1F", "1:$1F@1"},
      {"$", "1:$@1"},
      {"$fg", "1:$f@1 0:g@3"},
      {"'it''s'", "2:it@1 2:s@5"},
      {"'a\\b'", "2:a\\b@1"},
      {"\"it's\" 'say \"hi\"'", "2:it's@1 2:say \"hi\"@8"},
      {"'two\r\nlines'", "2:two\r\nlines@1"},
      {"'open", "2:open   @1"},
      {"BEGIN begin { If", "0:BEGIN@1 11:@7 11:@13 0:If@15"},
      {"end } _a1 a_1", "12:@1 12:@5 0:_a1@7 0:a_1@11"},
      {"and or not xor div mod", "201:@1 202:@5 203:@8 216:@12 214:@16 215:@20"},
      {"if then else while do for until repeat exit break continue with return switch case default var globalvar",
       "13:@1 14:@4 15:@9 16:@14 17:@20 18:@23 19:@27 20:@33 21:@40 22:@45 23:@51 24:@60 25:@65 26:@72 27:@79 "
       "28:@84 29:@92 30:@96"},
      {":=+=-=*=/=&&||<===!=<>>=|=&=^=<<>>^^",
       "101:@1 102:@3 103:@5 104:@7 105:@9 201:@11 202:@13 205:@15 206:@17 207:@19 207:@21 208:@23 114:@25 "
       "115:@27 116:@29 221:@31 222:@33 216:@35"},
      {"!&()*+,-./:;<[=]>^{|}~",
       "203:@1 218:@2 106:@3 107:@4 212:@5 210:@6 109:@7 211:@8 112:@9 213:@10 113:@11 108:@12 204:@13 110:@14 "
       "101:@15 111:@16 209:@17 219:@18 11:@19 217:@20 12:@21 220:@22"},
      // Positions count every character: after CR LF the next line starts two positions later.
      {"a\r\nb", "0:a@1 0:b@4"},
      {"\t\x01x\x1f", "0:x@3"},
      {"x // comment\r\ny", "0:x@1 0:y@15"},
      {"x // comment at the end", "0:x@1"},
      {"x /* never closed", "0:x@1"},
      {"/*/x", "0:x@4"},
      {"/**/x /* a */ y", "0:x@5 0:y@15"},
      {"a/b", "0:a@1 213:@2 0:b@3"},
      {"", ""},
  };
  for (const LexCase& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << "text: " << c.text;
}

TEST(Lexer, EndTokenIsLastAndFollowsTheText) {
  CCode code("ab", false);
  RTokenList1 tokens;
  ASSERT_TRUE(Tokenize(code, tokens));
  // One name token for "ab" and the end token.
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens.back().kind, Token::EndOfText);
  EXPECT_EQ(tokens.back().text, "");
  // "ab" and the three spaces the lexer appends: the end token stands just past the fifth character.
  EXPECT_EQ(tokens.back().position, 6);
}

TEST(Lexer, UnexpectedSymbolsAreReportedWhereTheyStand) {
  const std::pair<const char*, const char*> cases[] = {
      {"x = 1 # 2", "Error in code at line 1:\r   x = 1 # 2\r\rat position 7: Unexpected symbol."},
      {"?", "Error in code at line 1:\r   ?\r\rat position 1: Unexpected symbol."},
      {"a % b", "Error in code at line 1:\r   a % b\r\rat position 3: Unexpected symbol."},
      {"a\\b", "Error in code at line 1:\r   a\\b\r\rat position 2: Unexpected symbol."},
      {"`", "Error in code at line 1:\r   `\r\rat position 1: Unexpected symbol."},
      {"x@y", "Error in code at line 1:\r   x@y\r\rat position 2: Unexpected symbol."},
      {"x = 'ok'\r\n\xe9", "Error in code at line 2:\r   \n\xe9\r\rat position 2: Unexpected symbol."},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(Tokens(text), std::string("error: ") + message);
}

TEST(NumberLiterals, AreBuiltDigitByDigit) {
  // Fraction digits add scale x digit with the scale divided by ten per digit, so these differ from the
  // nearest double of the decimal text.
  EXPECT_EQ(NumberValue("0.3"), 0.1 * 3);
  // 0.1 * 3 is 0.30000000000000004 in doubles, one step above the double nearest 0.3.
  EXPECT_NE(NumberValue("0.3"), 0.3);
  EXPECT_EQ(NumberValue("0.3"), NumberValue("0.1") + NumberValue("0.2"));
  // A second dot changes nothing: 1.2.3 is the literal 1.23.
  EXPECT_EQ(NumberValue("1.2.3"), NumberValue("1.23"));
  // Every dot after the first is skipped, including a trailing one.
  EXPECT_EQ(NumberValue("1.2..3."), NumberValue("1.23"));
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it reads as 2^53.
  const std::pair<const char*, double> exact[] = {
      {"0", 0}, {"12", 12}, {".5", 0.5}, {"5.", 5}, {"$1F", 31}, {"$ff", 255}, {"$Ab", 171}, {"$", 0},
      {"$7FFFFFFF", 2147483647.0}, {"9007199254740993", 9007199254740992.0},
  };
  for (const auto& [text, value] : exact) EXPECT_EQ(NumberValue(text), value) << text;
}

TEST(NumberLiterals, FoldedComparisonsFollowTheLiteralRule) {
  // The right side of "3 / 10" is folded by division into the double nearest 0.3, which differs
  // from the literal 0.3 built as 0.1 * 3, so the fold gives 0.
  const std::pair<const char*, const char*> cases[] = {
      {"0.3 == 0.1 * 3", "1"},
      {"0.1 + 0.2 == 0.3", "1"},
      {"0.3 == 3 / 10", "0"},
      {"1.2.3 == 1.23", "1"},
  };
  for (const auto& [text, tree] : cases) EXPECT_EQ(codetext::Compiled(text, true), tree) << text;
}

}  // namespace
