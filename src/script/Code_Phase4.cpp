/*
 * Simplifies and checks the parsed code tree in one walk: TreeChecker visits each node after its
 * children, left to right, and stops at the first recorded error. The set of local names gathered
 * from var nodes is shared by the whole walk, so a name counts as local only for variables visited
 * after its declaration. Each fold computes into the one shared value folded_ and then moves it
 * into the node.
 */
#include "script/Code_Phase4.h"

#include <unordered_set>

#include "script/Code_Error.h"
#include "script/Code_Operators.h"

namespace {

class TreeChecker {
 public:
  explicit TreeChecker(const CCode& code) : code_(code) {}

  bool Visit(RToken& node) {
    for (RToken& child : node.children)
      if (!Visit(child)) return false;
    switch (node.kind) {
      case Node::Var:
        for (const RToken& declared : node.children) locals_.insert(declared.code);
        return true;
      case Node::Variable: return Variable(node);
      case Node::Unary: return FoldUnary(node);
      case Node::Binary: return FoldBinary(node);
      default: return true;
    }
  }

 private:
  bool Variable(RToken& node) {
    RToken& owner = node.children[0];
    if (owner.kind != Node::Constant) return true;
    // The local check runs before the count test below, so a variable with any count can have its
    // owner made Local.
    if (owner.value.IsReal() && owner.value.real == Owner::Unprefixed && locals_.count(node.code) != 0)
      owner.value.SetReal(Owner::Local);
    if (node.count() != 1) return true;
    if (owner.value.IsString()) {
      RecordCodeError(&code_, owner.position, "Left hand side must be a real value.");
      return false;
    }
    node.kind = Node::SimpleVariable;
    node.owner = RoundToInt32(owner.value.real);
    return true;
  }

  bool FoldUnary(RToken& node) {
    if (node.children[0].kind != Node::Constant) return true;
    return Fold(node, ApplyUnaryOperator(node.code, node.children[0].value, folded_), 0);
  }

  bool FoldBinary(RToken& node) {
    if (node.children[0].kind != Node::Constant || node.children[1].kind != Node::Constant) return true;
    // An operator error is placed at the second operand here, while a unary one is placed at its
    // only operand.
    return Fold(node, ApplyBinaryOperator(node.code, node.children[0].value, node.children[1].value, folded_), 1);
  }

  // Turns an operation whose operands are all constants into the constant it computes; an operator error is a
  // compile error at the position of operand `errorChild`.
  bool Fold(RToken& node, const char* message, size_t errorChild) {
    if (message != nullptr) {
      RecordCodeError(&code_, node.children[errorChild].position, message);
      return false;
    }
    node.kind = Node::Constant;
    node.value = std::move(folded_);
    // With no children left, this node is a Constant leaf that its parent sees as a folded
    // operand, so chains fold bottom-up: in 1 + 2 * 3, 2 * 3 becomes 6 first and then 1 + 6
    // becomes 7.
    node.children.clear();
    return true;
  }

  const CCode& code_;
  std::unordered_set<int32_t> locals_;
  RValue folded_;
};

}  // namespace

bool CheckTree(const CCode& code, RToken& root) {
  ClearCodeErrorPending();
  return TreeChecker(code).Visit(root);
}
