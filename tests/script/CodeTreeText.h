// Compact text of code trees and compilation helpers for the compiler tests.
#pragma once

#include <cstdio>
#include <string>

#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Code_Main.h"
#include "script/Code_Variable.h"

namespace codetext {

// Maps an operator token to the spelling the tree text uses; an unknown code prints as "?"
// followed by its number, so a test failure shows the code instead of breaking the string.
inline std::string OperatorSpelling(int32_t code) {
  switch (code) {
    case Token::Assign: return "=";
    case Token::AddAssign: return "+=";
    case Token::SubtractAssign: return "-=";
    case Token::MultiplyAssign: return "*=";
    case Token::DivideAssign: return "/=";
    case Token::OrAssign: return "|=";
    case Token::AndAssign: return "&=";
    case Token::XorAssign: return "^=";
    case Token::And: return "&&";
    case Token::Or: return "||";
    case Token::Not: return "!";
    case Token::Less: return "<";
    case Token::LessEqual: return "<=";
    case Token::Equal: return "==";
    case Token::NotEqual: return "!=";
    case Token::GreaterEqual: return ">=";
    case Token::Greater: return ">";
    case Token::Plus: return "+";
    case Token::Minus: return "-";
    case Token::Multiply: return "*";
    case Token::Divide: return "/";
    case Token::Div: return "div";
    case Token::Mod: return "mod";
    case Token::Xor: return "^^";
    case Token::BitOr: return "|";
    case Token::BitAnd: return "&";
    case Token::BitXor: return "^";
    case Token::BitNot: return "~";
    case Token::ShiftLeft: return "<<";
    case Token::ShiftRight: return ">>";
    default: return "?" + std::to_string(code);
  }
}

// Strings get single quotes and reals print with up to 17 significant digits, enough to tell any
// two doubles apart: 12 prints as "12", 2.5 as "2.5" and 0.1 as "0.10000000000000001".
inline std::string ValueText(const RValue& value) {
  if (value.IsString()) return "'" + value.string + "'";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value.real);
  return buffer;
}

// Declared ahead because List and VariableText recurse into Text for the child nodes.
std::string Text(const RToken& node);

// Joins the texts of the children from index `from` on, putting the separator before every one but
// the first; if `from` is at or past the end, the result is empty. VariableText passes 1 to skip
// the owner held in child 0.
inline std::string List(const RToken& node, size_t from, const char* separator = ", ") {
  std::string out;
  for (size_t i = from; i < node.children.size(); ++i) out += (i > from ? separator : "") + Text(node.children[i]);
  return out;
}

// Statement nodes print as their keyword applied to all their children in order, e.g. an if
// without else reads "if(c, {var(t)})".
inline std::string Keyword(const char* name, const RToken& node) {
  return std::string(name) + "(" + List(node, 0) + ")";
}

// Simple variables read "x" (no prefix) or "owner.x"; variables with a run-time owner or indices read
// "(owner).x[i, j]", with the owner left out when none was written.
inline std::string VariableText(const RToken& node) {
  const std::string& name = VariableName(node.code);
  // A simple variable has no child for its owner: the owner is the number in node.owner, printed
  // as it is, so a local reads "-7.t".
  if (node.kind == Node::SimpleVariable)
    return node.owner == Owner::Unprefixed ? name : std::to_string(node.owner) + "." + name;
  const RToken& owner = node.children[0];
  // Other variables hold the owner expression in child 0 and their indices after it. An owner that
  // is the constant -6 prints no prefix, so an indexed variable written without an owner, such as
  // x[1], prints "x[1]", while a local v[1] prints "(-7).v[1]".
  const bool unprefixed = owner.kind == Node::Constant && owner.value.IsReal() && owner.value.real == -6;
  std::string out = unprefixed ? name : "(" + Text(owner) + ")." + name;
  if (node.count() > 1) out += "[" + List(node, 1) + "]";
  return out;
}

inline std::string Text(const RToken& node) {
  switch (node.kind) {
    case Node::EmptyProgram: return "<empty>";
    case Node::EmptyStatement: return ";";
    case Node::Constant: return ValueText(node.value);
    case Node::Call: return BuiltinFunctionName(node.code) + "(" + List(node, 0) + ")";
    case Node::Variable:
    case Node::SimpleVariable: return VariableText(node);
    case Node::Unary: return "(" + OperatorSpelling(node.code) + " " + Text(node.children[0]) + ")";
    case Node::Binary:
      return "(" + OperatorSpelling(node.code) + " " + Text(node.children[0]) + " " + Text(node.children[1]) + ")";
    case Node::Assignment:
      // A plain assignment prints as ":=", which keeps it apart from the comparison "=="; compound
      // forms keep their own spelling, and "x = 1 + 2" reads "x := 3" after folding.
      return Text(node.children[0]) + " " + (node.code == Token::Assign ? ":=" : OperatorSpelling(node.code)) + " " +
             Text(node.children[1]);
    case Node::If: return Keyword("if", node);
    case Node::While: return Keyword("while", node);
    case Node::Do: return Keyword("do", node);
    case Node::For: return Keyword("for", node);
    case Node::Repeat: return Keyword("repeat", node);
    case Node::Exit: return "exit";
    case Node::Break: return "break";
    case Node::Continue: return "continue";
    case Node::With: return Keyword("with", node);
    case Node::Return: return Keyword("return", node);
    case Node::Switch: return Keyword("switch", node);
    case Node::Case: return Keyword("case", node);
    case Node::Default: return "default";
    case Node::Var:
    case Node::GlobalVar: {
      std::string out = node.kind == Node::Var ? "var(" : "globalvar(";
      // Declared names are children whose codes are variable ids, and only their names print.
      for (size_t i = 0; i < node.children.size(); ++i) out += (i ? ", " : "") + VariableName(node.children[i].code);
      return out + ")";
    }
    // Blocks join their statements with "; " inside braces, so a program of two assignments reads
    // "{a := 1; b := 2}".
    case Node::Block: return "{" + List(node, 0, "; ") + "}";
    default: return "<kind " + std::to_string(node.kind) + ">";
  }
}

// The tree of `text` compiled as a program or expression, or "error: " + the recorded message.
inline std::string Compiled(const std::string& text, bool isExpression = false) {
  // Compiles a fresh CCode on each call, so no tree carries over between cases; on failure the
  // result is the whole message the compiler recorded, which tests compare in full.
  CCode code(text, isExpression);
  if (!code.Compile()) return "error: " + RecordedCodeError();
  return Text(code.root());
}

// Built-in functions the compiler tests call: one taking any number of arguments, one taking exactly two.
inline void RegisterTestFunctions() {
  // A function-local static runs its initializer once per process, so every fixture SetUp can call
  // this while each name is still registered only once; the bodies do nothing with their arguments
  // or result.
  static const bool registered = [] {
    RegisterFunction("test_any", [](CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {}, -1);
    RegisterFunction("test_two", [](CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {}, 2);
    return true;
  }();
  (void)registered;
}

}  // namespace codetext
