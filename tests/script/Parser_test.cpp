/*
 * Checks the parser by comparing codetext::Compiled output, a text form of the tree, for
 * expressions (second argument true) and for programs. It also checks the exact compile messages
 * and the positions stored on tree nodes. A fixture registers test_any and test_two before each
 * test so calls to them resolve. Further cases confirm that deep nesting in each recursive form
 * ends in a compile error, and that nesting of 300 levels still compiles.
 */
#include <gtest/gtest.h>

#include <string>

#include "CodeTreeText.h"
#include "script/Code_Phase3.h"
#include "script/Variable_Main.h"

namespace {

using codetext::Compiled;

struct TreeCase {
  const char* text;
  const char* tree;
};

class Parser : public ::testing::Test {
 protected:
  // From the cases below, test_two takes exactly two arguments and test_any takes up to sixteen.
  void SetUp() override { codetext::RegisterTestFunctions(); }
};

TEST_F(Parser, ExpressionPrecedenceAndAssociativity) {
  // Trees are written prefix-style. || and && share one level and group to the left, and "or",
  // "and" and "xor" become ||, && and ^^. Bitwise operators bind tighter than shifts, shifts
  // tighter than comparisons, and <> is written as !=. A unary operator applies only to the
  // postfix expression that follows it, so -a.b is (- (a).b).
  const TreeCase cases[] = {
      {"a + b * c", "(+ a (* b c))"},
      {"a * b + c", "(+ (* a b) c)"},
      {"a - b - c", "(- (- a b) c)"},
      {"a / b div c mod d", "(mod (div (/ a b) c) d)"},
      {"a | b == c", "(== (| a b) c)"},
      {"a & b ^ c | d", "(| (^ (& a b) c) d)"},
      {"a + b << c", "(<< (+ a b) c)"},
      {"a << b < c", "(< (<< a b) c)"},
      {"x == 1 || y == 2 && z", "(&& (|| (== x 1) (== y 2)) z)"},
      {"a xor b or c and d", "(&& (|| (^^ a b) c) d)"},
      {"a = b", "(= a b)"},
      {"a <> b != c", "(!= (!= a b) c)"},
      {"a < b <= c > d >= e", "(>= (> (<= (< a b) c) d) e)"},
      // Unary operators take a postfix expression, not a whole expression.
      {"-a * b", "(* (- a) b)"},
      {"!a == b", "(== (! a) b)"},
      {"not a and b", "(&& (! a) b)"},
      {"~a | b", "(| (~ a) b)"},
      {"- - a", "(- (- a))"},
      {"+a", "(+ a)"},
      {"-a.b", "(- (a).b)"},
      {"-(a + b)", "(- (+ a b))"},
      {"(a + b) * c", "(* (+ a b) c)"},
      {"a.b.c", "((a).b).c"},
      {"a[i].b", "(a[i]).b"},
      {"a[i, j + 1]", "a[i, (+ j 1)]"},
      {"a[]", "a"},
      {"test_any()", "test_any()"},
      {"test_any(a,)", "test_any(a)"},
      {"test_two(a, test_any(b, c))", "test_two(a, test_any(b, c))"},
      // One expression is read and anything after it ignored.
      {"a b", "a"},
      {"5.x", "5"},
  };
  for (const TreeCase& c : cases) EXPECT_EQ(Compiled(c.text, true), c.tree) << c.text;
}

TEST_F(Parser, Statements) {
  // At the start of a statement, = means assignment (":="), while a second = is a comparison.
  // Semicolons, "then", "do" and the parentheses around conditions are optional. "other" becomes
  // -2 and "all" becomes -3. "begin" opens a block like "{", and a for loop with no initializer
  // shows ";".
  const TreeCase cases[] = {
      {"", "<empty>"},
      {"x = 1", "{x := 1}"},
      {"x := 1;;;", "{x := 1}"},
      {"x += 1 y -= 2 z *= 3 w /= 4 a |= 5 b &= 6 c ^= 7",
       "{x += 1; y -= 2; z *= 3; w /= 4; a |= 5; b &= 6; c ^= 7}"},
      {"a = b = 1", "{a := (= b 1)}"},
      {"a.b[1] = 2", "{(a).b[1] := 2}"},
      {"test_any(1); test_two(2, 3)", "{test_any(1); test_two(2, 3)}"},
      {"if x then y = 1 else y = 2", "{if(x, y := 1, y := 2)}"},
      {"if (x) y = 1 else y = 2", "{if(x, y := 1, y := 2)}"},
      {"if x y = 1", "{if(x, y := 1)}"},
      {"while x do y += 1", "{while(x, y += 1)}"},
      {"while (x) y += 1", "{while(x, y += 1)}"},
      {"do x += 1 until x > 3", "{do(x += 1, (> x 3))}"},
      {"for (i = 0; i < 10; i += 1) {}", "{for(i := 0, (< i 10), i += 1, {})}"},
      {"for (i = 0 i < 10 i += 1) {}", "{for(i := 0, (< i 10), i += 1, {})}"},
      {"for (; i < 10; i += 1) x = 1", "{for(;, (< i 10), i += 1, x := 1)}"},
      {"repeat 3 x += 1", "{repeat(3, x += 1)}"},
      {"with (other) x = 1", "{with(-2, x := 1)}"},
      {"with (other) other.x = 1", "{with(-2, -2.x := 1)}"},
      {"with all do exit", "{with(-3, exit)}"},
      {"while 1 { break; continue }", "{while(1, {break; continue})}"},
      {"return x + 1", "{return((+ x 1))}"},
      {"switch x { case 1: case 'a': y = 1; break; default: y = 2 }",
       "{switch(x, case(1), case('a'), y := 1, break, default, y := 2)}"},
      {"case 2: default:", "{case(2); default}"},
      {"var a b, c; globalvar g;", "{var(a, b, c); globalvar(g)}"},
      {";", "{;}"},
      {"{ x = 1 }", "{x := 1}"},
      {"begin x = 1 }", "{x := 1}"},
      {"{ x = 1 } ", "{x := 1}"},
      {"x = 1 { y = 2 }", "{x := 1; {y := 2}}"},
      {"x = 1 }", "error: Error in code at line 1:\r   x = 1 }\r\rat position 7: Unexpected symbol in expression."},
  };
  for (const TreeCase& c : cases) EXPECT_EQ(Compiled(c.text), c.tree) << c.text;
}

TEST_F(Parser, ResourceAndConstantNamesEndADeclarationList) {
  // "true" is a constant, so the list stops before it and "true" starts the next statement.
  EXPECT_EQ(Compiled("var a true"), "error: Error in code at line 1:\r   var a true\r\rat position 7: "
                                    "Variable name expected.");
  // "true" is the constant 1, so "true.x = 1" becomes the statement "1.x := 1".
  EXPECT_EQ(Compiled("var a, b true.x = 1"), "{var(a, b); 1.x := 1}");
}

// Node positions drive every run-time message.
TEST_F(Parser, NodePositions) {
  // In "x = (a + b) * c\nif  y exit", the LF is position 16 and "if" covers 17 and 18. Two spaces
  // follow, so y is at 21 and exit at 23.
  CCode code("x = (a + b) * c\nif  y exit", false);
  ASSERT_TRUE(code.Compile());
  const RToken& block = code.root();
  ASSERT_EQ(block.count(), 2);
  const RToken& assignment = block.children[0];
  EXPECT_EQ(assignment.position, 1);
  const RToken& product = assignment.children[1];
  EXPECT_EQ(product.position, 5);                // the "(" that starts its left operand
  EXPECT_EQ(product.children[0].position, 6);    // a + b: its first token
  EXPECT_EQ(product.children[1].position, 15);   // c
  const RToken& branch = block.children[1];
  EXPECT_EQ(branch.position, 21);                // the token after "if"
  EXPECT_EQ(branch.children[1].position, 23);    // exit
  // The root of a unary expression stands at its operator. Its operand stands at a, position 3,
  // not at the "(".
  CCode unary("-(a)", true);
  ASSERT_TRUE(unary.Compile());
  EXPECT_EQ(unary.root().position, 1);
  EXPECT_EQ(unary.root().children[0].position, 3);
}

// Every compile message of the parser with its full recorded text.
TEST_F(Parser, CompileMessages) {
  // The variable is registered only when the lookup fails, so running the test a second time does
  // not register it twice.
  if (FindBuiltinVariable("test_builtin") < 0) RegisterBuiltinVariable("test_builtin", nullptr, nullptr, false);
  // The argument-count message points at the ")" that closes the call, for example position 21 in
  // "x = test_two(1, 2, 3)". Sixteen arguments to test_any are allowed and seventeen are not.
  const std::pair<const char*, const char*> cases[] = {
      {"x = nosuch(1)", "at position 5: Unknown function or script: nosuch"},
      {"if 0 nosuch()", "at position 6: Unknown function or script: nosuch"},
      {"{ x = 1 } y = 2", "at position 11: Program ends before end of the code."},
      {"{ x = 1 };", "at position 10: Program ends before end of the code."},
      {"if x", "at position 4: Unexpected end of code reached."},
      {"{ x = 1", "at position 7: Symbol } expected."},
      {"switch x { case 1:", "at position 18: Symbol } expected."},
      {"switch x y = 1", "at position 10: Symbol { expected."},
      {"for i = 0", "at position 5: Symbol ( expected."},
      {"for (i = 0; i < 1; i += 1 x = 1", "at position 27: Symbol ) expected."},
      {"x = (1 + 2", "at position 10: Symbol ) expected."},
      {"x = test_any(1", "at position 14: Symbol ) expected."},
      {"x = test_any(1,", "at position 15: Symbol ) expected."},
      {"x = test_any(1 2)", "at position 16: Symbol , or ) expected."},
      {"x = test_two(1, 2, 3)", "at position 21: Wrong number of arguments to function or script."},
      {"x = test_two(1)", "at position 15: Wrong number of arguments to function or script."},
      {"x = test_any(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)",
       "at position 55: Wrong number of arguments to function or script."},
      {"case 1 x = 1", "at position 8: Symbol : expected."},
      {"default x", "at position 9: Symbol : expected."},
      {"do x += 1 while x", "at position 11: Keyword until expected."},
      {"5 = 1", "at position 1: Variable name expected."},
      {"x.true = 1", "at position 3: Variable name expected."},
      {"x 1", "at position 3: Assignment operator expected."},
      {"x == 1", "at position 3: Assignment operator expected."},
      {"var a, test_builtin", "at position 8: Cannot redeclare a builtin variable."},
      {"globalvar test_builtin", "at position 11: Cannot redeclare a builtin variable."},
      {"x = a[1", "at position 7: Symbol ] expected."},
      {"x = a[1 2]", "at position 9: Symbol , or ] expected."},
      {"x = a[1, 2, 3]", "at position 13: Only 1- and 2-dimensional arrays are supported."},
      {"x = )", "at position 5: Unexpected symbol in expression."},
      {"x = ", "at position 4: Unexpected symbol in expression."},
  };
  for (const auto& [text, tail] : cases) {
    // Every message is the fixed prefix, the whole one-line source and two CRs, followed by the
    // expected tail.
    const std::string expected = std::string("error: Error in code at line 1:\r   ") + text + "\r\r" + tail;
    EXPECT_EQ(Compiled(text), expected) << text;
  }
}

TEST_F(Parser, MessagesCountLinesByCarriageReturns) {
  // The column counts the line feed after the carriage return, and the source line starts with it.
  EXPECT_EQ(Compiled("x = 1;\r\ny =;"),
            "error: Error in code at line 2:\r   \ny =;\r\rat position 5: Unexpected symbol in expression.");
  // A line feed alone does not start a line.
  EXPECT_EQ(Compiled("x = 1;\ny =;"),
            "error: Error in code at line 1:\r   x = 1;\ny =;\r\rat position 11: Unexpected symbol in expression.");
  EXPECT_EQ(Compiled("a = 1\r\nb = 2\r\nc = )\r\nd = 4"),
            "error: Error in code at line 3:\r   \nc = )\r\rat position 6: Unexpected symbol in expression.");
}

TEST_F(Parser, ExpressionMessagesShowTheWholeText) {
  // Expression messages have no line number: "Error in expression:", the whole text, a CR, then "
  // position".
  EXPECT_EQ(Compiled("1 +", true), "error: Error in expression:1 +\r position 3: Unexpected symbol in expression.");
  EXPECT_EQ(Compiled("a[1", true), "error: Error in expression:a[1\r position 3: Symbol ] expected.");
}

// Deep nesting is refused with a compile error instead of exhausting the stack, in every form the parser
// recurses on; code just inside the limit compiles.
TEST_F(Parser, NestingIsBounded) {
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // 600 levels is over the limit in every form. 100000 unclosed parentheses and 100000 dotted
  // names must also stop at the limit and not end in some other error first. The last entry nests
  // on the left side of an assignment.
  const std::string deep[] = {
      "x = " + repeat("(", 600) + "1" + repeat(")", 600),
      "x = " + repeat("-", 600) + "y",
      "x = y" + repeat(" + y", 600),
      repeat("{", 600) + repeat("}", 600),
      repeat("if x ", 600) + "y = 1",
      "x = " + repeat("a[", 600) + "1" + repeat("]", 600),
      "x = " + repeat("test_any(", 600) + repeat(")", 600),
      "x = " + repeat("(", 100000),
      "x = a" + repeat(".a", 100000),
      "a" + repeat(".a", 600) + " = 1",
  };
  for (const std::string& text : deep) {
    const std::string result = Compiled(text);
    EXPECT_NE(result.find(kNestingMessage), std::string::npos)
        << text.substr(0, 40) << " gives " << result.substr(0, 80);
  }
  // 300 levels compile, so the limit lies between 300 and 600.
  EXPECT_EQ(Compiled("x = " + repeat("(", 300) + "1" + repeat(")", 300)), "{x := 1}");
  EXPECT_EQ(Compiled("x = y" + repeat(" + y", 300)).substr(0, 8), "{x := (+");
  EXPECT_EQ(Compiled(repeat("{", 300) + repeat("}", 300)).substr(0, 3), "{{{");
}

}  // namespace
