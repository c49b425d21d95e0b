/*
 * Builds the code tree from classified tokens by recursive descent. A program is one block or a
 * sequence of statements. Statements dispatch on their first token, and expressions climb six
 * binary operator levels down to postfix dots and primaries. One Parser walks the list through
 * at_, and depth_ counts nesting across statements, operator chains, dots and primaries, so deep
 * input fails with the nesting message instead of recursing further. Errors are recorded through
 * RecordCodeError, and the pending-error mark cleared at the start is what Level and Postfix read
 * back.
 */
#include "script/Code_Phase3.h"

#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Variable_Main.h"

namespace {

// Covers Assign through DivideAssign (101 to 105) and OrAssign through XorAssign (114 to 116),
// skipping the punctuation codes between them.
bool IsAssignmentOperator(int32_t kind) {
  return (kind >= Token::Assign && kind <= Token::DivideAssign) ||
         (kind >= Token::OrAssign && kind <= Token::XorAssign);
}

// The binary operator levels, from the loosest to the tightest.
bool AtLevel(int level, int32_t kind) {
  // Level 1 reads Assign as equality, so "a = b" inside an expression compares. Level 5 takes
  // Multiply, Divide, Div and Mod (212 to 215).
  switch (level) {
    case 0: return kind == Token::And || kind == Token::Or || kind == Token::Xor;
    case 1: return kind == Token::Assign || (kind >= Token::Less && kind <= Token::Greater);
    case 2: return kind == Token::BitOr || kind == Token::BitAnd || kind == Token::BitXor;
    case 3: return kind == Token::ShiftLeft || kind == Token::ShiftRight;
    case 4: return kind == Token::Plus || kind == Token::Minus;
    default: return kind >= Token::Multiply && kind <= Token::Mod;
  }
}
// At this level the operand goes straight to Postfix, so unary operators and dots bind tighter
// than every binary operator.
constexpr int kTightestLevel = 5;

RToken MakeNode(int32_t kind, int32_t position) {
  RToken node;
  node.kind = kind;
  node.position = position;
  return node;
}

RToken MakeConstant(RValue value, int32_t position) {
  RToken node = MakeNode(Node::Constant, position);
  node.value = std::move(value);
  return node;
}

// Recursive descent over the token list. Every step returns false once an error is recorded, leaving its node
// incomplete; the caller throws the tree away. The list always ends with the end-of-text token, and nothing
// reads past it.
class Parser {
 public:
  // Keeps references to the code and the list, so both must outlive the parser.
  Parser(const CCode& code, const RTokenList2& list) : code_(code), list_(list) {}

  // A leading "{" or begin makes the whole program that one block. Otherwise statements are read
  // until the end token into an implicit Block node.
  bool Program(RToken& root) {
    if (Kind() == Token::EndOfText) {
      root = MakeNode(Node::EmptyProgram, Position());
      return true;
    }
    if (Kind() == Token::BeginBlock) {
      if (!Block(root)) return false;
      // Anything after the closing brace of a leading block fails, so "{ a = 1 } b = 2" is
      // refused.
      if (Kind() != Token::EndOfText) return Fail("Program ends before end of the code.");
      return true;
    }
    root = MakeNode(Node::Block, Position());
    while (Kind() != Token::EndOfText)
      if (!Statement(root.children.emplace_back())) return false;
    return true;
  }

  // Empty text parses as the constant 0.
  bool WholeExpression(RToken& root) {
    if (Kind() == Token::EndOfText) {
      root = MakeConstant(RValue(0.0), Position());
      return true;
    }
    return Expression(root);
  }

 private:
  // at_ always indexes a real token because Advance never moves past the end token.
  int32_t Kind() const { return list_[at_].kind; }
  int32_t Position() const { return list_[at_].position; }
  // Repeated Advance or Skip calls at the end stay there, and Kind keeps reporting EndOfText.
  void Advance() {
    if (list_[at_].kind != Token::EndOfText) ++at_;
  }
  bool Skip(int32_t kind) {
    if (Kind() != kind) return false;
    Advance();
    return true;
  }
  // The error is placed at the current token's position. Fail always returns false, so callers
  // return it directly.
  bool Fail(std::string_view message) {
    RecordCodeError(&code_, Position(), message);
    return false;
  }
  // True only when the wanted token was there and consumed; otherwise the message is recorded.
  bool Expect(int32_t kind, std::string_view message) { return Skip(kind) || Fail(message); }

  // Counts one level of nesting for the lifetime of the guard.
  struct Nesting {
    // The parser's depth is held by reference, so the count is undone when the guard's scope ends,
    // whatever path returns.
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    int& depth_;
  };
  // True (with the error recorded) once the nesting passes the limit.
  bool TooDeep() {
    // A depth equal to kMaxNesting is still allowed; one more fails.
    if (depth_ <= kMaxNesting) return false;
    Fail(kNestingMessage);
    return true;
  }

  bool Statement(RToken& node) {
    // Each statement counts one level, so nested blocks, ifs and loops deepen depth_ even without
    // expressions.
    Nesting nesting(depth_);
    if (TooDeep()) return false;
    if (!StatementBody(node)) return false;
    // Any number of semicolons may follow a statement and are consumed here.
    while (Skip(Token::Semicolon)) {
    }
    return true;
  }

  bool StatementBody(RToken& node) {
    // The first token selects the statement; anything not listed, such as a variable, is read as
    // an assignment.
    const int32_t keyword = Kind();
    switch (keyword) {
      case Token::Function: return Call(node);
      case Token::BeginBlock: return Block(node);
      case Token::If: return If(node);
      case Token::While:
      case Token::With: return Loop(node, keyword == Token::While ? Node::While : Node::With);
      case Token::Do: return DoUntil(node);
      case Token::For: return For(node);
      case Token::Repeat: return Repeat(node);
      case Token::Exit:
      case Token::Break:
      case Token::Continue:
      case Token::Semicolon:
        // exit, break and continue use their token code as node kind; a bare semicolon becomes an
        // empty statement.
        node = MakeNode(keyword == Token::Semicolon ? Node::EmptyStatement : keyword, Position());
        Advance();
        return true;
      case Token::Return: return Return(node);
      case Token::Switch: return Switch(node);
      case Token::Case: return Case(node);
      case Token::Default: return Default(node);
      case Token::Var:
      case Token::GlobalVar: return Declaration(node, keyword);
      // Reached when a statement is required but the code has ended, as after "if x".
      case Token::EndOfText: return Fail("Unexpected end of code reached.");
      default: return Assignment(node);
    }
  }

  // The node of a keyword statement takes the position of the token after the keyword.
  void StartKeywordNode(RToken& node, int32_t kind) {
    // Advance comes first, so for "if x" the node takes the position of x.
    Advance();
    node = MakeNode(kind, Position());
  }

  // Serves both "{" and begin, which share a code; "}" or end closes it.
  bool Block(RToken& node) {
    StartKeywordNode(node, Node::Block);
    return StatementsUntilEnd(node);
  }

  // The closing token is consumed; reaching the end token first records the missing-brace error.
  bool StatementsUntilEnd(RToken& node) {
    while (Kind() != Token::EndBlock) {
      if (Kind() == Token::EndOfText) return Fail("Symbol } expected.");
      if (!Statement(node.children.emplace_back())) return false;
    }
    Advance();
    return true;
  }

  bool If(RToken& node) {
    StartKeywordNode(node, Node::If);
    // Two children, condition and statement. A third, the else branch, is appended only when else
    // follows; then is optional.
    node.children.resize(2);
    if (!Expression(node.children[0])) return false;
    Skip(Token::Then);
    if (!Statement(node.children[1])) return false;
    if (Skip(Token::Else)) return Statement(node.children.emplace_back());
    return true;
  }

  // while and with: expression ["do"] statement.
  bool Loop(RToken& node, int32_t kind) {
    StartKeywordNode(node, kind);
    node.children.resize(2);
    if (!Expression(node.children[0])) return false;
    // do is optional, so "while x y = 1" parses: the condition stops at y because no operator
    // follows x.
    Skip(Token::Do);
    return Statement(node.children[1]);
  }

  // Children are the body and then the condition; until is required, unlike then and do.
  bool DoUntil(RToken& node) {
    StartKeywordNode(node, Node::Do);
    node.children.resize(2);
    if (!Statement(node.children[0])) return false;
    if (!Expect(Token::Until, "Keyword until expected.")) return false;
    return Expression(node.children[1]);
  }

  // The initial and step parts are whole statements, which swallow their own semicolons.
  bool For(RToken& node) {
    StartKeywordNode(node, Node::For);
    node.children.resize(4);
    if (!Expect(Token::OpenParen, "Symbol ( expected.")) return false;
    if (!Statement(node.children[0])) return false;
    // Statement already swallowed any semicolons, so this Skip finds none.
    Skip(Token::Semicolon);
    if (!Expression(node.children[1])) return false;
    // After the condition the semicolon is optional, so "for (i = 0; i < 3 i += 1)" parses too.
    Skip(Token::Semicolon);
    if (!Statement(node.children[2])) return false;
    if (!Expect(Token::CloseParen, "Symbol ) expected.")) return false;
    return Statement(node.children[3]);
  }

  // Children are the count expression and the body, with no separator between them.
  bool Repeat(RToken& node) {
    StartKeywordNode(node, Node::Repeat);
    node.children.resize(2);
    return Expression(node.children[0]) && Statement(node.children[1]);
  }

  // return always takes an expression: a bare "return;" fails in Primary at the semicolon.
  bool Return(RToken& node) {
    StartKeywordNode(node, Node::Return);
    return Expression(node.children.emplace_back());
  }

  // The first child is the switched expression. The case, default and other statements inside the
  // braces follow as further children, in order.
  bool Switch(RToken& node) {
    StartKeywordNode(node, Node::Switch);
    if (!Expression(node.children.emplace_back())) return false;
    if (!Expect(Token::BeginBlock, "Symbol { expected.")) return false;
    return StatementsUntilEnd(node);
  }

  // A case holds only its label expression; the statements after it are siblings in the switch,
  // not its children.
  bool Case(RToken& node) {
    StartKeywordNode(node, Node::Case);
    if (!Expression(node.children.emplace_back())) return false;
    return Expect(Token::Colon, "Symbol : expected.");
  }

  bool Default(RToken& node) {
    StartKeywordNode(node, Node::Default);
    return Expect(Token::Colon, "Symbol : expected.");
  }

  // The list ends at the first token that is not a variable; names that are constants end it too.
  bool Declaration(RToken& node, int32_t keyword) {
    // Each declared name becomes a Constant node whose code holds the variable id; commas between
    // names are optional.
    StartKeywordNode(node, keyword == Token::Var ? Node::Var : Node::GlobalVar);
    while (Kind() == Token::Variable) {
      const RToken2& name = list_[at_];
      if (name.id < kUserVariableIdBase) return Fail("Cannot redeclare a builtin variable.");
      RToken& declared = node.children.emplace_back(MakeNode(Node::Constant, name.position));
      declared.code = name.id;
      Advance();
      Skip(Token::Comma);
    }
    return true;
  }

  bool Assignment(RToken& node) {
    // The target is read with Postfix, so dotted and indexed variables such as a.b[1] qualify,
    // while a parenthesized or constant target fails.
    node = MakeNode(Node::Assignment, Position());
    node.children.resize(2);
    if (!Postfix(node.children[0])) return false;
    if (node.children[0].kind != Node::Variable) {
      // This error is placed at the statement's start rather than at the current token.
      RecordCodeError(&code_, node.position, "Variable name expected.");
      return false;
    }
    if (!IsAssignmentOperator(Kind())) return Fail("Assignment operator expected.");
    // The node's code is the assignment operator; plain "=" and ":=" both give Assign.
    node.code = Kind();
    Advance();
    return Expression(node.children[1]);
  }

  bool Call(RToken& node) {
    node = MakeNode(Node::Call, Position());
    // The function id from classification.
    node.code = list_[at_].id;
    Advance();  // the name; classification made sure "(" follows
    // Skips the "(".
    Advance();
    // Arguments are whole expressions separated by commas; a comma right before ")" is accepted,
    // so "f(1,)" has one argument.
    while (Kind() != Token::CloseParen) {
      if (Kind() == Token::EndOfText) return Fail("Symbol ) expected.");
      if (!Expression(node.children.emplace_back())) return false;
      if (Skip(Token::Comma)) continue;
      if (Kind() == Token::EndOfText) return Fail("Symbol ) expected.");
      if (Kind() != Token::CloseParen) return Fail("Symbol , or ) expected.");
    }
    // A negative count means the function has no fixed count; only kMaxArguments bounds it then.
    const int fixed = FunctionArgumentCount(node.code);
    if (node.count() > kMaxArguments || (fixed >= 0 && node.count() != fixed))
      return Fail("Wrong number of arguments to function or script.");
    // The ")" is consumed only after the count check, so a count error points at it.
    Advance();
    return true;
  }

  // Starts at level 0, the loosest, so and, or and xor bind weakest.
  bool Expression(RToken& node) { return Level(node, 0); }

  // One left-associative operator level. Each operator of a chain deepens the tree by one, so it counts as a
  // level of nesting while the rest of the chain is read.
  bool Level(RToken& node, int level) {
    // Every binary node of a chain takes the position of the chain's first token.
    const int32_t start = Position();
    if (!Operand(node, level)) return false;
    // "a - b - c" builds Binary(-, Binary(-, a, b), c): each new node wraps the tree built so far,
    // so the chain associates to the left.
    const int depthBefore = depth_;
    while (AtLevel(level, Kind())) {
      // A long chain counts against the nesting limit like deeply nested code, since evaluating it
      // recurses as deep.
      ++depth_;
      if (TooDeep()) break;
      RToken binary = MakeNode(Node::Binary, start);
      binary.code = Kind();
      Advance();
      binary.children.resize(2);
      binary.children[0] = std::move(node);
      node = std::move(binary);
      if (!Operand(node.children[1], level)) break;
    }
    // Errors inside the loop break rather than return, so depth_ is restored. The pending-error
    // mark then decides the result, so any error recorded inside the chain makes it false.
    depth_ = depthBefore;
    return !CodeErrorPending();
  }

  // The right operand of each operator is read at the next tighter level, so "1 + 2 * 3" puts the
  // multiplication under the addition.
  bool Operand(RToken& node, int level) { return level < kTightestLevel ? Level(node, level + 1) : Postfix(node); }

  // Each dot nests everything to its left one level deeper, as an operator of a chain does.
  bool Postfix(RToken& node) {
    if (!Primary(node)) return false;
    const int depthBefore = depth_;
    while (Skip(Token::Dot)) {
      ++depth_;
      if (TooDeep()) break;
      // Only a variable may follow a dot; a constant or function name there fails.
      if (Kind() != Token::Variable) {
        Fail("Variable name expected.");
        break;
      }
      // The owner replaces the Unprefixed constant as first child, so in "a.b.c" the owner of c is
      // the node for b, whose owner is a.
      RToken owner = std::move(node);
      if (!VariableReference(node)) break;
      node.children[0] = std::move(owner);
    }
    depth_ = depthBefore;
    return !CodeErrorPending();
  }

  bool Primary(RToken& node) {
    // Each primary counts one level, covering parentheses, unary chains and call arguments nested
    // in one another.
    Nesting nesting(depth_);
    if (TooDeep()) return false;
    switch (Kind()) {
      case Token::Constant:
        node = MakeConstant(list_[at_].value, Position());
        Advance();
        return true;
      case Token::Function: return Call(node);
      case Token::Variable: return VariableReference(node);
      case Token::OpenParen:
        Advance();
        // Parentheses make no node of their own; the inner expression's tree takes their place.
        return Expression(node) && Expect(Token::CloseParen, "Symbol ) expected.");
      case Token::Not:
      case Token::Minus:
      case Token::Plus:
      case Token::BitNot:
        // The operand is a Postfix, not a binary expression, so "-a * b" is (-a) * b while "-a.b"
        // negates a.b.
        node = MakeNode(Node::Unary, Position());
        node.code = Kind();
        Advance();
        return Postfix(node.children.emplace_back());
      default: return Fail("Unexpected symbol in expression.");
    }
  }

  // A variable with the owner "no prefix written" and up to two indices; empty brackets add none.
  bool VariableReference(RToken& node) {
    // Child 0 is always the owner, Unprefixed until a dot replaces it; written indices follow as
    // further children.
    node = MakeNode(Node::Variable, Position());
    node.code = list_[at_].id;
    node.children.push_back(MakeConstant(RValue(static_cast<double>(Owner::Unprefixed)), Position()));
    Advance();
    // Without a bracket, or with "[]", only the owner child remains.
    if (!Skip(Token::OpenBracket) || Skip(Token::CloseBracket)) return true;
    for (;;) {
      if (Kind() == Token::EndOfText) return Fail("Symbol ] expected.");
      if (node.count() == 3) return Fail("Only 1- and 2-dimensional arrays are supported.");
      if (!Expression(node.children.emplace_back())) return false;
      if (Skip(Token::CloseBracket)) return true;
      if (Kind() == Token::EndOfText) return Fail("Symbol ] expected.");
      if (!Skip(Token::Comma)) return Fail("Symbol , or ] expected.");
    }
  }

  const CCode& code_;
  const RTokenList2& list_;
  size_t at_ = 0;
  // The nesting count that statements, primaries, operator chains and dots raise, checked against
  // kMaxNesting.
  int depth_ = 0;
};

}  // namespace

// The mark is cleared first because Level and Postfix read it to decide success.
bool ParseProgram(const CCode& code, const RTokenList2& list, RToken& root) {
  ClearCodeErrorPending();
  return Parser(code, list).Program(root);
}

// Same as ParseProgram, for a single expression.
bool ParseExpression(const CCode& code, const RTokenList2& list, RToken& root) {
  ClearCodeErrorPending();
  return Parser(code, list).WholeExpression(root);
}
