/*
 * Checks the value helpers and operator tables of the script language directly, without compiling
 * any code. Rounding, truth and ordering come first. Then ApplyBinaryOperator and
 * ApplyUnaryOperator are fed table rows, each holding either an expected value or an expected
 * error message, and an error must leave the result untouched. The last test compares RoundToInt64
 * with std::nearbyint at values near the limits of double precision.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "script/Code_Operators.h"
#include "script/RValue.h"

namespace {

// NaN gives 0, and values beyond the int64 range, infinity included, stick at the nearest end of
// that range.
TEST(Values, RoundingHalvesToEvenAndSaturates) {
  struct Case {
    double in;
    int64_t out;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {3.49, 3},
      {std::nan(""), 0},
      {1e30, INT64_MAX},
      {-1e30, INT64_MIN},
      {std::numeric_limits<double>::infinity(), INT64_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInt64(c.in), c.out) << c.in;
  // 4294967297 is 2^32 + 1, so dropping the upper bits leaves 1.
  EXPECT_EQ(RoundToInt32(4294967297.0), 1);  // low 32 bits
}

// A real counts as true from 0.5 up, and a string is false whatever it holds. Strings compare byte
// by byte: a prefix sorts first, and 'B' (66) sorts before 'a' (97).
TEST(Values, TruthAndOrdering) {
  EXPECT_TRUE(ValueIsTrue(RValue(0.5)));
  EXPECT_FALSE(ValueIsTrue(RValue(0.49)));
  EXPECT_FALSE(ValueIsTrue(RValue(std::string("1"))));
  EXPECT_EQ(CompareValues(RValue(std::string("abc")), RValue(std::string("abd"))), -1);
  EXPECT_EQ(CompareValues(RValue(std::string("ab")), RValue(std::string("abc"))), -1);
  EXPECT_EQ(CompareValues(RValue(std::string("B")), RValue(std::string("a"))), -1);
  EXPECT_EQ(CompareValues(RValue(std::string("\xe9")), RValue(std::string("z"))), 1);  // unsigned bytes
  EXPECT_EQ(CompareValues(RValue(0.1 + 0.2), RValue(0.3)), 1);  // no tolerance
}

RValue S(const char* s) { return RValue(std::string(s)); }

// Each row expects either the value in expected or, when message is set, exactly that error text
// with the result left as it was.
struct BinaryCase {
  int op;
  RValue left, right;
  RValue expected;         // when message is null
  const char* message;
};

TEST(Operators, BinaryTable) {
  // mod is left - trunc(left / right) * right, so -7 mod 3 = -7 - (-2) * 3 = -1, and div truncates
  // toward zero. Shifts of 64 or more give 0, and >> fills with zeros, so -1 >> 1 is INT64_MAX.
  // Bit operands are rounded first: 3.5 becomes 4, and 5 & 4 = 4. A real times a string repeats
  // the string, with 2.5 rounded to 2 and a negative count giving an empty string. Assign compares
  // like Equal, and comparisons give 1 or 0.
  const BinaryCase cases[] = {
      {Token::Mod, 5.5, 2.0, 1.5, nullptr},
      {Token::Mod, -7.0, 3.0, -1.0, nullptr},
      {Token::Mod, 1.0, 0.1, 0.0, nullptr},  // 1 - trunc(10) * 0.1, not the remainder of fmod
      {Token::Mod, 1.0, 0.0, {}, "Modulo by 0."},
      {Token::Div, 7.0, 2.0, 3.0, nullptr},
      {Token::Div, -7.0, 2.0, -3.0, nullptr},
      {Token::Div, 1.0, 0.0, {}, "Division by 0."},
      {Token::Divide, 1.0, 0.0, {}, "Division by 0."},
      {Token::Divide, 1.0, 4.0, 0.25, nullptr},
      {Token::ShiftLeft, 1.0, 64.0, 0.0, nullptr},
      {Token::ShiftLeft, 1.0, 127.0, 0.0, nullptr},
      {Token::ShiftLeft, 1.0, 63.0, -9223372036854775808.0, nullptr},
      {Token::ShiftRight, -1.0, 1.0, 9223372036854775807.0, nullptr},
      {Token::ShiftRight, -1.0, 64.0, 0.0, nullptr},
      {Token::BitAnd, 5.0, 3.5, 4.0, nullptr},
      {Token::BitOr, 1.0, 2.0, 3.0, nullptr},
      {Token::BitXor, 3.0, 1.0, 2.0, nullptr},
      {Token::And, 1.0, 0.5, 1.0, nullptr},
      {Token::And, 0.0, S("a"), {}, "Wrong type of arguments for &&."},
      {Token::Or, S("a"), 1.0, {}, "Wrong type of arguments for ||."},
      {Token::Xor, 1.0, 0.0, 1.0, nullptr},
      {Token::Xor, 1.0, 1.0, 0.0, nullptr},
      {Token::Plus, S("ab"), S("cd"), S("abcd"), nullptr},
      {Token::Plus, S("a"), 1.0, {}, "Wrong type of arguments to +."},
      {Token::Plus, 1.0, S("a"), {}, "Wrong type of arguments to +."},
      {Token::Minus, S("a"), S("a"), {}, "Wrong type of arguments to -."},
      {Token::Multiply, 3.0, S("ab"), S("ababab"), nullptr},
      {Token::Multiply, 2.5, S("x"), S("xx"), nullptr},
      {Token::Multiply, -1.0, S("x"), S(""), nullptr},
      {Token::Multiply, S("ab"), 3.0, {}, "Wrong type of arguments to *."},
      {Token::Multiply, 1e12, S("ab"), {}, kMessageStringTooLong},
      {Token::Mod, S("a"), 1.0, {}, "Wrong type of arguments to mod."},
      {Token::Div, S("a"), 1.0, {}, "Wrong type of arguments to div."},
      {Token::Divide, S("a"), 1.0, {}, "Wrong type of arguments to /."},
      {Token::BitOr, S("a"), 1.0, {}, "Wrong type of arguments for |."},
      {Token::BitAnd, S("a"), 1.0, {}, "Wrong type of arguments for &."},
      {Token::BitXor, S("a"), 1.0, {}, "Wrong type of arguments for ^."},
      {Token::ShiftLeft, S("a"), 1.0, {}, "Wrong type of arguments for <<."},
      {Token::ShiftRight, 1.0, S("a"), {}, "Wrong type of arguments for >>."},
      {Token::Xor, S("a"), 1.0, {}, "Wrong type of arguments for ^^."},
      {Token::Equal, S("a"), 1.0, {}, "Cannot compare arguments."},
      {Token::Less, 1.0, S("a"), {}, "Cannot compare arguments."},
      {Token::Assign, S("a"), S("a"), 1.0, nullptr},
      {Token::Less, S("abc"), S("abd"), 1.0, nullptr},
      {Token::GreaterEqual, S("ab"), S("abc"), 0.0, nullptr},
      {Token::NotEqual, S("a"), S("b"), 1.0, nullptr},
      {Token::Equal, 0.1 + 0.2, 0.3, 0.0, nullptr},
      {Token::LessEqual, 2.0, 2.0, 1.0, nullptr},
      {Token::Greater, 3.0, 2.0, 1.0, nullptr},
  };
  for (const BinaryCase& c : cases) {
    // The string start value shows whether a failing call wrote to result.
    RValue result(std::string("unchanged"));
    const char* message = ApplyBinaryOperator(c.op, c.left, c.right, result);
    SCOPED_TRACE(testing::Message() << "op " << c.op << " left " << c.left.real << c.left.string);
    if (c.message != nullptr) {
      ASSERT_NE(message, nullptr);
      EXPECT_STREQ(message, c.message);
      EXPECT_EQ(result.string, "unchanged");
      EXPECT_TRUE(result.IsString());
    } else {
      ASSERT_EQ(message, nullptr) << message;
      ASSERT_EQ(result.kind, c.expected.kind);
      if (result.IsReal())
        EXPECT_EQ(result.real, c.expected.real);
      else
        EXPECT_EQ(result.string, c.expected.string);
    }
  }
}

// Not uses the same 0.5 truth line as ValueIsTrue. ~ rounds its operand first, so ~2.5 is ~2 = -3.
TEST(Operators, UnaryTable) {
  struct Case {
    int op;
    RValue operand;
    double expected;
  } cases[] = {
      {Token::Not, 0.5, 0.0}, {Token::Not, 0.49, 1.0}, {Token::Minus, 2.0, -2.0},
      {Token::Plus, 2.0, 2.0}, {Token::BitNot, 0.0, -1.0}, {Token::BitNot, 2.5, -3.0},
  };
  for (const Case& c : cases) {
    RValue result;
    ASSERT_EQ(ApplyUnaryOperator(c.op, c.operand, result), nullptr);
    EXPECT_EQ(result.real, c.expected) << c.op;
  }
  // Each of the four unary operators refuses a string operand with the same message.
  for (int op : {Token::Not, Token::Minus, Token::Plus, Token::BitNot}) {
    RValue result;
    EXPECT_STREQ(ApplyUnaryOperator(op, S("x"), result), "Wrong type of arguments to unary operator.");
  }
}

// A token that is not a compound assignment maps to 0.
TEST(Operators, CompoundAssignmentsMapToTheirOperators) {
  EXPECT_EQ(CompoundOperator(Token::AddAssign), Token::Plus);
  EXPECT_EQ(CompoundOperator(Token::XorAssign), Token::BitXor);
  EXPECT_EQ(CompoundOperator(Token::Assign), 0);
}

}  // namespace

namespace {

// nearbyint in the default rounding mode rounds ties to even, so RoundToInt64 is held to the
// standard library at awkward inputs. These are the largest double below 0.5, ties near 1e15, and
// 2^51 - 0.5, 2^51 + 0.5 and 2^52 - 0.5, where doubles can still hold a half. Both signed zeros
// are checked too.
TEST(Values, FastRoundingAgreesWithNearbyint) {
  const double samples[] = {0.49999999999999994, 2.5000000000000004, -2.5, -3.5, 1e15 + 0.5, -1e15 - 0.5,
                            2251799813685247.5, -2251799813685247.5, 2251799813685248.5, 4503599627370495.5,
                            123456.5, -0.0, 0.0};
  for (double x : samples) EXPECT_EQ(RoundToInt64(x), static_cast<int64_t>(std::nearbyint(x))) << x;
}

}  // namespace
