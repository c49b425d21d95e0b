#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "script/Code_Operators.h"
#include "script/RValue.h"

namespace {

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
  EXPECT_EQ(RoundToInt32(4294967297.0), 1);  // low 32 bits
}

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

struct BinaryCase {
  int op;
  RValue left, right;
  RValue expected;         // when message is null
  const char* message;
};

TEST(Operators, BinaryTable) {
  const BinaryCase cases[] = {
      {kOpMod, 5.5, 2.0, 1.5, nullptr},
      {kOpMod, -7.0, 3.0, -1.0, nullptr},
      {kOpMod, 1.0, 0.1, 0.0, nullptr},  // 1 - trunc(10) * 0.1, not the remainder of fmod
      {kOpMod, 1.0, 0.0, {}, "Modulo by 0."},
      {kOpDiv, 7.0, 2.0, 3.0, nullptr},
      {kOpDiv, -7.0, 2.0, -3.0, nullptr},
      {kOpDiv, 1.0, 0.0, {}, "Division by 0."},
      {kOpDivide, 1.0, 0.0, {}, "Division by 0."},
      {kOpDivide, 1.0, 4.0, 0.25, nullptr},
      {kOpShiftLeft, 1.0, 64.0, 0.0, nullptr},
      {kOpShiftLeft, 1.0, 127.0, 0.0, nullptr},
      {kOpShiftLeft, 1.0, 63.0, -9223372036854775808.0, nullptr},
      {kOpShiftRight, -1.0, 1.0, 9223372036854775807.0, nullptr},
      {kOpShiftRight, -1.0, 64.0, 0.0, nullptr},
      {kOpBitAnd, 5.0, 3.5, 4.0, nullptr},
      {kOpBitOr, 1.0, 2.0, 3.0, nullptr},
      {kOpBitXor, 3.0, 1.0, 2.0, nullptr},
      {kOpAnd, 1.0, 0.5, 1.0, nullptr},
      {kOpAnd, 0.0, S("a"), {}, "Wrong type of arguments for &&."},
      {kOpOr, S("a"), 1.0, {}, "Wrong type of arguments for ||."},
      {kOpXor, 1.0, 0.0, 1.0, nullptr},
      {kOpXor, 1.0, 1.0, 0.0, nullptr},
      {kOpPlus, S("ab"), S("cd"), S("abcd"), nullptr},
      {kOpPlus, S("a"), 1.0, {}, "Wrong type of arguments to +."},
      {kOpPlus, 1.0, S("a"), {}, "Wrong type of arguments to +."},
      {kOpMinus, S("a"), S("a"), {}, "Wrong type of arguments to -."},
      {kOpMultiply, 3.0, S("ab"), S("ababab"), nullptr},
      {kOpMultiply, 2.5, S("x"), S("xx"), nullptr},
      {kOpMultiply, -1.0, S("x"), S(""), nullptr},
      {kOpMultiply, S("ab"), 3.0, {}, "Wrong type of arguments to *."},
      {kOpMultiply, 1e12, S("ab"), {}, kMessageStringTooLong},
      {kOpMod, S("a"), 1.0, {}, "Wrong type of arguments to mod."},
      {kOpDiv, S("a"), 1.0, {}, "Wrong type of arguments to div."},
      {kOpDivide, S("a"), 1.0, {}, "Wrong type of arguments to /."},
      {kOpBitOr, S("a"), 1.0, {}, "Wrong type of arguments for |."},
      {kOpBitAnd, S("a"), 1.0, {}, "Wrong type of arguments for &."},
      {kOpBitXor, S("a"), 1.0, {}, "Wrong type of arguments for ^."},
      {kOpShiftLeft, S("a"), 1.0, {}, "Wrong type of arguments for <<."},
      {kOpShiftRight, 1.0, S("a"), {}, "Wrong type of arguments for >>."},
      {kOpXor, S("a"), 1.0, {}, "Wrong type of arguments for ^^."},
      {kOpEqual, S("a"), 1.0, {}, "Cannot compare arguments."},
      {kOpLess, 1.0, S("a"), {}, "Cannot compare arguments."},
      {kOpEqualAssign, S("a"), S("a"), 1.0, nullptr},
      {kOpLess, S("abc"), S("abd"), 1.0, nullptr},
      {kOpGreaterEqual, S("ab"), S("abc"), 0.0, nullptr},
      {kOpNotEqual, S("a"), S("b"), 1.0, nullptr},
      {kOpEqual, 0.1 + 0.2, 0.3, 0.0, nullptr},
      {kOpLessEqual, 2.0, 2.0, 1.0, nullptr},
      {kOpGreater, 3.0, 2.0, 1.0, nullptr},
  };
  for (const BinaryCase& c : cases) {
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

TEST(Operators, UnaryTable) {
  struct Case {
    int op;
    RValue operand;
    double expected;
  } cases[] = {
      {kOpNot, 0.5, 0.0}, {kOpNot, 0.49, 1.0}, {kOpMinus, 2.0, -2.0},
      {kOpPlus, 2.0, 2.0}, {kOpBitNot, 0.0, -1.0}, {kOpBitNot, 2.5, -3.0},
  };
  for (const Case& c : cases) {
    RValue result;
    ASSERT_EQ(ApplyUnaryOperator(c.op, c.operand, result), nullptr);
    EXPECT_EQ(result.real, c.expected) << c.op;
  }
  for (int op : {kOpNot, kOpMinus, kOpPlus, kOpBitNot}) {
    RValue result;
    EXPECT_STREQ(ApplyUnaryOperator(op, S("x"), result), "Wrong type of arguments to unary operator.");
  }
}

TEST(Operators, CompoundAssignmentsMapToTheirOperators) {
  EXPECT_EQ(CompoundOperator(kAssignPlus), kOpPlus);
  EXPECT_EQ(CompoundOperator(kAssignBitXor), kOpBitXor);
  EXPECT_EQ(CompoundOperator(kAssign), 0);
}

}  // namespace
