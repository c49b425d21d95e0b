/*
 * Splits code text into tokens. Letter runs become keywords or names, digit runs and $-prefixed
 * hex runs become numbers, and quoted runs become strings. Operators are matched on two characters
 * before one. Tokenize drives a Lexer over a padded copy of the text, appending one token per Next
 * call. It stops at the end token, or at the first unrecognised character, which records an error.
 * Blanks, line comments and block comments are skipped before each token.
 */
#include "script/Code_Phase1.h"

#include <string_view>

#include "script/Code_Error.h"
#include "script/Code_Main.h"

namespace {

// The underscore counts as a letter, so names may start with it; digits are allowed only after the
// first character.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A spelling and its token code, shared by the keyword table and the two-character operator table.
struct Spelling {
  std::string_view text;
  int32_t code;
};

// Matched case-sensitively and only as whole words, since the lexer first takes the full
// letter-and-digit run. "and", "or", "not" and "xor" share codes with their symbol forms.
constexpr Spelling kKeywords[] = {
    {"begin", Token::BeginBlock}, {"end", Token::EndBlock},   {"if", Token::If},
    {"then", Token::Then},        {"else", Token::Else},      {"while", Token::While},
    {"do", Token::Do},            {"for", Token::For},        {"until", Token::Until},
    {"repeat", Token::Repeat},    {"exit", Token::Exit},      {"break", Token::Break},
    {"continue", Token::Continue}, {"with", Token::With},     {"return", Token::Return},
    {"switch", Token::Switch},    {"case", Token::Case},      {"default", Token::Default},
    {"var", Token::Var},          {"globalvar", Token::GlobalVar}, {"and", Token::And},
    {"or", Token::Or},            {"not", Token::Not},        {"xor", Token::Xor},
    {"div", Token::Div},          {"mod", Token::Mod},
};

// Tried in this order before the single characters.
constexpr Spelling kTwoCharacterOperators[] = {
    {":=", Token::Assign},       {"+=", Token::AddAssign},  {"-=", Token::SubtractAssign},
    {"*=", Token::MultiplyAssign}, {"/=", Token::DivideAssign}, {"&&", Token::And},
    {"||", Token::Or},           {"<=", Token::LessEqual},  {"==", Token::Equal},
    {"!=", Token::NotEqual},     {"<>", Token::NotEqual},   {">=", Token::GreaterEqual},
    {"|=", Token::OrAssign},     {"&=", Token::AndAssign},  {"^=", Token::XorAssign},
    {"<<", Token::ShiftLeft},    {">>", Token::ShiftRight}, {"^^", Token::Xor},
};

// Tried only after no two-character operator matched. '{' and '}' share codes with begin and end,
// and '=' is Assign just as ":=" is.
int32_t SingleCharacterCode(char c) {
  switch (c) {
    case '!': return Token::Not;
    case '&': return Token::BitAnd;
    case '(': return Token::OpenParen;
    case ')': return Token::CloseParen;
    case '*': return Token::Multiply;
    case '+': return Token::Plus;
    case ',': return Token::Comma;
    case '-': return Token::Minus;
    case '.': return Token::Dot;
    case '/': return Token::Divide;
    case ':': return Token::Colon;
    case ';': return Token::Semicolon;
    case '<': return Token::Less;
    case '=': return Token::Assign;
    case '>': return Token::Greater;
    case '[': return Token::OpenBracket;
    case ']': return Token::CloseBracket;
    case '^': return Token::BitXor;
    case '{': return Token::BeginBlock;
    case '|': return Token::BitOr;
    case '}': return Token::EndBlock;
    case '~': return Token::BitNot;
    default: return Token::Unknown;
  }
}

// Linear search of the keyword table; any letter run not listed is a Name.
int32_t KeywordCode(std::string_view word) {
  for (const Spelling& keyword : kKeywords)
    if (keyword.text == word) return keyword.code;
  return Token::Name;
}

// Reads tokens from the working text: the code text followed by three spaces, so that looking two characters
// ahead never runs off the end. `at` is the 0-based index of the current character.
class Lexer {
 public:
  // The padding lets Next read text_[at_ + 1] after a non-blank character without leaving the
  // string.
  explicit Lexer(std::string text) : text_(std::move(text) + "   ") {}

  // Reads the next token; false (with the error recorded) on an unrecognised character.
  bool Next(const CCode& code, RToken1& token) {
    // Positions are 1-based: a token at index 0 reports position 1. The end token's position lies
    // past the padding.
    SkipBlanksAndComments();
    token.position = static_cast<int32_t>(at_) + 1;
    token.text.clear();
    // The padding is blank, so once only blanks remain the skip moves at_ to the end and the end
    // token follows.
    if (at_ >= text_.size()) {
      token.kind = Token::EndOfText;
      return true;
    }
    const char c = text_[at_];
    if (IsLetter(c)) {
      token.text = TakeWhile(at_, [](char ch) { return IsLetter(ch) || IsDigit(ch); });
      token.kind = KeywordCode(token.text);
    } else if (c == '$') {
      // A hexadecimal number keeps its "$" in the text, so a lone "$" is a number token with no
      // digits.
      token.text = "$" + TakeWhile(at_ + 1, IsHexDigit);
      token.kind = Token::Number;
    } else if (IsDigit(c) || (c == '.' && IsDigit(text_[at_ + 1]))) {
      // Dots are taken freely, so "1.2.3" is one number token.
      token.text = TakeWhile(at_, [](char ch) { return IsDigit(ch) || ch == '.'; });
      token.kind = Token::Number;
    } else if (c == '\'' || c == '"') {
      // Either quote kind opens a string, and the other kind may appear inside it as is.
      ReadString(token);
    } else if (!ReadOperator(token)) {
      // Tokenizing stops here; the failed token stays as the last element of the list.
      RecordCodeError(&code, token.position, "Unexpected symbol.");
      return false;
    }
    return true;
  }

 private:
  // Loops because blanks and comments may alternate. Every byte of value 32 or below, control
  // characters included, counts as blank.
  void SkipBlanksAndComments() {
    const size_t size = text_.size();
    for (;;) {
      while (at_ < size && static_cast<unsigned char>(text_[at_]) <= 32) ++at_;
      // A last character, or a slash that does not start a comment, is left for the operator
      // reader.
      if (at_ + 1 >= size || text_[at_] != '/') return;
      if (text_[at_ + 1] == '/') {
        while (at_ < size && text_[at_] != '\r' && text_[at_] != '\n') ++at_;
        // Also steps over the line break; of a "\r\n" pair the "\n" is left for the next blank
        // skip.
        ++at_;
      } else if (text_[at_ + 1] == '*') {
        // The search starts at the opening slash, so "/*/" is a whole comment.
        while (at_ + 1 < size && !(text_[at_] == '*' && text_[at_ + 1] == '/')) ++at_;
        at_ += 2;
      } else {
        return;
      }
    }
  }

  template <typename Predicate>
  std::string TakeWhile(size_t from, Predicate accept) {
    size_t end = from;
    while (end < text_.size() && accept(text_[end])) ++end;
    std::string run = text_.substr(from, end - from);
    at_ = end;
    return run;
  }

  // A string runs to the next quote of the same kind; one never closed takes the rest of the working text.
  void ReadString(RToken1& token) {
    // There are no escapes: the first matching quote closes the string.
    const char quote = text_[at_];
    size_t close = text_.find(quote, at_ + 1);
    if (close == std::string::npos) close = text_.size();
    token.kind = Token::String;
    token.text = text_.substr(at_ + 1, close - at_ - 1);
    // Past the closing quote; for an unclosed string past the end, so the next token is the end
    // token.
    at_ = close + 1;
  }

  bool ReadOperator(RToken1& token) {
    // The table is tried in order and the first match wins, so ":=" is one token rather than ':'
    // then '='.
    if (at_ + 1 < text_.size()) {
      const std::string_view pair(text_.data() + at_, 2);
      for (const Spelling& op : kTwoCharacterOperators) {
        if (op.text == pair) {
          token.kind = op.code;
          token.text = pair;
          at_ += 2;
          return true;
        }
      }
    }
    token.kind = SingleCharacterCode(text_[at_]);
    if (token.kind == Token::Unknown) return false;
    // Assigning the char makes the text that single character.
    token.text = text_[at_];
    ++at_;
    return true;
  }

  std::string text_;
  size_t at_ = 0;
};

}  // namespace

// Each token is appended before it is read. On success the last element is the EndOfText token; on
// failure it is the token that could not be read.
bool Tokenize(const CCode& code, RTokenList1& tokens) {
  ClearCodeErrorPending();
  tokens.clear();
  Lexer lexer(code.GetText());
  for (;;) {
    RToken1& token = tokens.emplace_back();
    if (!lexer.Next(code, token)) return false;
    if (token.kind == Token::EndOfText) return true;
  }
}
