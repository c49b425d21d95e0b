// Compiled code: the text of one piece of game code, its compilation through the four phases and the code tree
// the executor walks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/Code_Phase1.h"
#include "script/RValue.h"

// Node kinds of the code tree. Operator codes of unary, binary and assignment nodes are token codes.
namespace Node {
constexpr int32_t EmptyProgram = -2;
constexpr int32_t EmptyStatement = -1;  // also the kind of a node the parser has not filled in yet
constexpr int32_t Constant = 5;         // value holds the constant
constexpr int32_t Call = 6;             // code: function id; children: the arguments
constexpr int32_t Variable = 7;         // code: variable id; children: owner, optional first and second index
constexpr int32_t SimpleVariable = 8;   // code: variable id; owner: owner code; child 0 no longer read
constexpr int32_t Assignment = 101;     // code: Token::Assign .. DivideAssign, OrAssign .. XorAssign; target, value
constexpr int32_t If = 13;              // condition, then, optional else
constexpr int32_t While = 16;           // condition, body
constexpr int32_t Do = 17;              // body, condition
constexpr int32_t For = 18;             // initial statement, condition, step statement, body
constexpr int32_t Repeat = 20;          // count, body
constexpr int32_t Exit = 21;
constexpr int32_t Break = 22;
constexpr int32_t Continue = 23;
constexpr int32_t With = 24;            // target, body
constexpr int32_t Return = 25;          // value
constexpr int32_t Switch = 26;          // value, then the statements inside the braces, labels among them
constexpr int32_t Case = 27;            // label expression
constexpr int32_t Default = 28;
constexpr int32_t Var = 29;             // one constant child per name, its code the variable id
constexpr int32_t GlobalVar = 30;       // the same
constexpr int32_t Unary = 1010;         // code: Token::Not, Plus, Minus or BitNot; operand
constexpr int32_t Binary = 1011;        // code: Token::Assign (equality) or Token::And .. ShiftRight; left, right
constexpr int32_t Block = 1000;         // the statements
}  // namespace Node

// Owner codes a variable node's owner evaluates to.
namespace Owner {
constexpr int32_t Self = -1;
constexpr int32_t Other = -2;
constexpr int32_t All = -3;
constexpr int32_t Noone = -4;
constexpr int32_t Global = -5;
constexpr int32_t Unprefixed = -6;  // no owner written: global when the id is marked globalvar, else self
constexpr int32_t Local = -7;
}  // namespace Owner

// Owner codes from this value up are instance ids; 0 up to it are object indices.
constexpr int kInstanceIdBase = 100000;

// One node of the code tree; it owns its children.
struct RToken {
  int32_t kind = Node::EmptyStatement;
  int32_t code = 0;
  int32_t owner = 0;
  RValue value;
  std::vector<RToken> children;
  int32_t position = 0;  // text position used in error messages

  int32_t count() const { return static_cast<int32_t>(children.size()); }
};

// A form of the tree prepared by the executor for faster runs; the code owns it and drops it with the tree.
class CExecForm {
 public:
  virtual ~CExecForm() = default;
};

class CCode {
 public:
  static constexpr int32_t kProgram = 1;
  static constexpr int32_t kExpression = 2;
  static constexpr int32_t kConstantExpression = 3;  // an expression that compiled to one constant

  CCode() = default;
  CCode(std::string_view text, bool isExpression) { Create(text, isExpression); }
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  // Stores the text; kind 2 for an expression, else 1; not compiled.
  void Create(std::string_view text, bool isExpression);
  // Runs the compilation phases once. Records the first error and returns false on failure; a failed code
  // stays uncompiled for good, and compiling a compiled code fails with "Internal Error: Recompiling compiled
  // code." leaving the first tree usable.
  bool Compile();
  // The plain text (it is held scrambled in memory).
  std::string GetText() const;

  int32_t kind() const { return kind_; }
  bool compiled() const { return compiled_; }
  const RToken& root() const { return root_; }
  const RValue& constant() const { return constant_; }

  CExecForm* execForm() const { return execForm_.get(); }
  void setExecForm(std::unique_ptr<CExecForm> form) const { execForm_ = std::move(form); }

 private:
  int32_t kind_ = kProgram;
  bool compiled_ = false;
  std::string scrambled_;
  RToken root_;
  RValue constant_;
  mutable std::unique_ptr<CExecForm> execForm_;
};
