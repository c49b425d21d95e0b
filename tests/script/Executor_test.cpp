/*
 * Compiles and runs small scripts on the fixture's two instances through ExecFixture's Run, which
 * returns whether the code compiled and ran, the result, and the recorded error split into
 * position and message. Most tests are tables checked in one of two ways: ExpectValue compares the
 * result's kind, then its real or string, and RunError compares the run-time message of code that
 * compiles. Operators are mostly applied to variables so they act at run time; the
 * constant-operand test shows that literal operands fail already at compile time. Some tests also
 * touch process-wide state: registered functions and built-in variables, the parent lookup,
 * GameSettings and the error state.
 */
#include <gtest/gtest.h>

#include <string>

#include "ExecFixture.h"
#include "script/Code_Function.h"

namespace {

using Executor = ExecFixture;

// `expected` holds a real or a string, and its kind decides which member ExpectValue compares.
struct ValueCase {
  const char* code;
  RValue expected;
};

// Makes a string RValue for the tables; the real entries are written as plain doubles.
RValue S(const char* text) { return RValue(std::string(text)); }

void ExpectValue(const RunOutcome& out, const ValueCase& c) {
  // ASSERT stops here, so a failed run or a kind mismatch never reads the member of the wrong
  // kind.
  ASSERT_TRUE(out.ok) << c.code << ": " << out.error;
  ASSERT_EQ(out.result.kind, c.expected.kind) << c.code;
  if (c.expected.IsReal())
    EXPECT_EQ(out.result.real, c.expected.real) << c.code;
  else
    EXPECT_EQ(out.result.string, c.expected.string) << c.code;
}

// Worked values from the rows: -7 mod 3 gives -1 and -7 div 2 gives -3, so the sign follows the
// left operand. Shifts by 64 or 100 give 0. -1 >> 1 gives 2^63, so the right shift works on an
// unsigned 64-bit value. 5 & 3.5 gives 4, so 3.5 is treated as 4. 'B' < 'a' holds by character
// code.
TEST_F(Executor, OperatorsOnVariables) {
  const ValueCase cases[] = {
      {"u = 1; p = 0.1; return u mod p;", 0.0},
      {"u = 5.5; p = 2; return u mod p;", 1.5},
      {"u = -7; p = 3; return u mod p;", -1.0},
      {"u = -7; p = 2; return u div p;", -3.0},
      {"u = 7; p = 2; return u div p;", 3.0},
      {"u = 1; p = 64; return u << p;", 0.0},
      {"u = 1; p = 100; return u << p;", 0.0},
      {"u = -1; p = 1; return u >> p;", 9223372036854775808.0},
      {"u = 0; return ~u;", -1.0},
      {"u = 5; p = 3.5; return u & p;", 4.0},
      {"u = 0.5; return !u;", 0.0},
      {"u = 3; s = 'ab'; return u * s;", S("ababab")},
      {"u = 2.5; s = 'x'; return u * s;", S("xx")},
      {"u = 0; s = 'x'; return u * s;", S("")},
      {"a = 'ab'; b = 'cd'; return a + b;", S("abcd")},
      {"a = 'abc'; b = 'abd'; return a < b;", 1.0},
      {"a = 'B'; b = 'a'; return a < b;", 1.0},
      {"a = 0.1; b = 0.2; return a + b == 0.3;", 1.0},  // the literal 0.3 is built as 3 * 0.1
      {"a = 0.5; b = 0.5; return a && b;", 1.0},
      {"a = 1; b = 0; return a ^^ b;", 1.0},
      {"a = 2; b = 3; return a = b;", 0.0},
      {"a = 1; b = 2; c = 3; return a - b - c;", -4.0},
      {"a = 1; b = 2; return -a * b;", -2.0},
  };
  // The trace names the failing code even when ExpectValue's ASSERT returns early.
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.code);
    ExpectValue(Run(c.code), c);
  }
}

struct ErrorCase {
  const char* code;
  const char* message;
};

TEST_F(Executor, OperatorErrorsOnVariables) {
  // The wording differs by operator group: arithmetic says "to", while logical and bitwise
  // operators say "for". Any comparison of a string with a real reports "Cannot compare
  // arguments.".
  const ErrorCase cases[] = {
      {"u = 1; p = 0; return u / p;", "Division by 0."},
      {"u = 1; p = 0; return u div p;", "Division by 0."},
      {"u = 1; p = 0; return u mod p;", "Modulo by 0."},
      {"a = 0; b = 'text'; return a && b;", "Wrong type of arguments for &&."},
      {"a = 'text'; b = 0; return a || b;", "Wrong type of arguments for ||."},
      {"a = 'text'; b = 0; return a ^^ b;", "Wrong type of arguments for ^^."},
      {"s = 'a'; u = 1; return s + u;", "Wrong type of arguments to +."},
      {"s = 'a'; u = 1; return u + s;", "Wrong type of arguments to +."},
      {"s = 'a'; u = 1; return s - u;", "Wrong type of arguments to -."},
      {"s = 'ab'; u = 3; return s * u;", "Wrong type of arguments to *."},
      {"s = 'a'; u = 1; return s / u;", "Wrong type of arguments to /."},
      {"s = 'a'; u = 1; return s div u;", "Wrong type of arguments to div."},
      {"s = 'a'; u = 1; return s mod u;", "Wrong type of arguments to mod."},
      {"s = 'a'; u = 1; return s | u;", "Wrong type of arguments for |."},
      {"s = 'a'; u = 1; return s & u;", "Wrong type of arguments for &."},
      {"s = 'a'; u = 1; return s ^ u;", "Wrong type of arguments for ^."},
      {"s = 'a'; u = 1; return s << u;", "Wrong type of arguments for <<."},
      {"s = 'a'; u = 1; return u >> s;", "Wrong type of arguments for >>."},
      {"s = 'a'; u = 1; return s == u;", "Cannot compare arguments."},
      {"s = 'a'; return -s;", "Wrong type of arguments to unary operator."},
      {"s = 'a'; return !s;", "Wrong type of arguments to unary operator."},
      {"s = 'a'; return ~s;", "Wrong type of arguments to unary operator."},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(RunError(c.code), c.message) << c.code;
}

TEST_F(Executor, ConstantOperandsFailAtCompileTime) {
  const ErrorCase cases[] = {
      {"u = 1 / 0;", "Division by 0."},
      {"u = 'a' - 1;", "Wrong type of arguments to -."},
      {"u = 1 mod 0;", "Modulo by 0."},
  };
  // These failures come from Compile, so `compiled` is false and the message was split from the
  // compile error.
  for (const ErrorCase& c : cases) {
    RunOutcome out = Run(c.code);
    EXPECT_FALSE(out.compiled) << c.code;
    EXPECT_EQ(out.error, c.message) << c.code;
  }
}

TEST_F(Executor, OperatorErrorIsReportedAtTheRightOperand) {
  RunOutcome out = Run("u = 1; p = 0;\r\nz = u / p;");
  EXPECT_EQ(out.error, "Division by 0.");
  EXPECT_EQ(out.position, 10);  // "p" on the second line; the column counts the line feed
}

TEST_F(Executor, BothOperandsOfLogicalOperatorsAreEvaluated) {
  // An unset variable on the right fails the run although the left side already decides the result.
  EXPECT_EQ(RunError("u = 0; p = u && z;"), "Unknown variable z");
  // The same holds for || when the left side is already true.
  EXPECT_EQ(RunError("u = 1; p = u || z;"), "Unknown variable z");
}

TEST_F(Executor, Arrays) {
  // Writing a[5] fills indices 0 to 4 with 0. The plain name, [0] and [0, 0] are one slot, so c[4]
  // = 1 leaves c at 0. Fractional indices are rounded: 2.5 reaches 2, 3.5 reaches 4 and -0.4
  // reaches 0. 31999 is the highest index accepted.
  const ValueCase cases[] = {
      {"a[5] = 1; return a[3];", 0.0},
      {"a = 1; a[0] = 2; return a;", 2.0},
      {"a = 1; a[0] = 2; return a[0, 0];", 2.0},
      {"b[2, 3] = 7; return b[2, 2];", 0.0},
      {"b[2, 3] = 7; return b[2, 3];", 7.0},
      {"c[4] = 1; return c;", 0.0},
      {"a[2.5] = 9; return a[2];", 9.0},
      {"a[3.5] = 9; return a[4];", 9.0},
      {"a[-0.4] = 9; return a;", 9.0},
      {"a[31999, 31999] = 'far'; return a[31999, 31999];", S("far")},
      {"var a; a[2] = 5; return a[2];", 5.0},
      {"var a; i = 1; a[i, i] = 5; return a[1, 1] + a[1, 0];", 5.0},
  };
  for (const ValueCase& c : cases) ExpectValue(Run(c.code), c);
}

TEST_F(Executor, ArrayErrors) {
  // Reading past the filled range, or a row never written such as a[1, 0] after a[5], reports the
  // combined unknown-variable message. Writes check the sign, the 32000 limit and the type of the
  // index.
  const ErrorCase cases[] = {
      {"a[5] = 1; return a[6];", "Unknown variable a or array index out of bounds"},
      {"a[5] = 1; return a[1, 0];", "Unknown variable a or array index out of bounds"},
      {"b[2, 3] = 7; return b[1, 0];", "Unknown variable b or array index out of bounds"},
      {"return never;", "Unknown variable never"},
      {"i = -1; a[i] = 1;", "Negative array index"},
      {"i = 32000; a[i] = 1;", "Array index >= 32000"},
      {"i = 'x'; a[i] = 1;", "Wrong type of array index"},
      {"var a; i = 40000; a[0, i] = 1;", "Array index >= 32000"},
      {"var a; a[3] = 1; i = -2; return a[i];", "Negative array index"},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(RunError(c.code), c.message) << c.code;
}

TEST_F(Executor, ResultOfCode) {
  // Without a return, the result is the last value assigned: 5 even when the if body is skipped, 0
  // for empty code, and 'a' when exit stops before the second assignment.
  const ValueCase cases[] = {
      {"u = 5;", 5.0},
      {"", 0.0},
      {"u = 5; if (u > 10) p = 1;", 5.0},
      {"u = 'a'; exit; u = 'b';", S("a")},
      {"return 3; u = 4;", 3.0},
      {"for (i = 0; i < 3; i += 1) {}", 0.0},  // the loop's own statements use a scratch result
  };
  for (const ValueCase& c : cases) ExpectValue(Run(c.code), c);
}

TEST_F(Executor, Statements) {
  // Counts are rounded like array indices: repeat (2.5) runs twice and repeat (3.5) four times,
  // and a negative count runs zero times. In the switch rows, case 2 falls into case 3 (2 * 10 =
  // 20). The string '1' does not match the case 1, and a continue inside a switch continues the
  // enclosing for.
  const ValueCase cases[] = {
      {"if 0.5 u = 1 else u = 2; return u;", 2.0},
      {"n = 0; u = 0.5; while (u) { n += 1; if (n == 3) u = 0; } return n;", 3.0},
      {"n = 0; repeat (2.5) n += 1; return n;", 2.0},
      {"n = 0; repeat (3.5) n += 1; return n;", 4.0},
      {"n = 0; repeat (-1) n += 1; return n;", 0.0},
      {"n = 0; do n += 1 until n >= 3; return n;", 3.0},
      {"n = 0; do { n += 1; if (n < 5) continue; break; } until false; return n;", 5.0},
      {"n = 0; for (i = 0; i < 10; i += 1) { if (i == 2) continue; if (i == 5) break; n += 1; } return n;", 4.0},
      {"n = 0; for (i = 10; i > 0; i -= 3) n += 1; return n;", 4.0},
      {"n = 0; while (true) { n += 1; if (n > 2) break; } return n;", 3.0},
      {"u = 1; switch (u) { default: a = 1; case 1: a += 1; } return a;", 2.0},
      {"u = 2; switch (u) { case 1: a = 1; break; case 2: a = 2; case 3: a *= 10; break; case 4: a = 4; }"
       "return a;",
       20.0},
      {"u = '1'; a = 0; switch (u) { case 1: a = 1; } return a;", 0.0},
      {"u = 'k'; a = 0; switch (u) { case 'k': a = 'yes'; } return a;", S("yes")},
      {"u = 9; a = 0; switch (u) { case 1: a = 1; } return a;", 0.0},
      {"n = 0; for (i = 0; i < 3; i += 1) { switch (i) { case 1: continue; } n += 1; } return n;", 2.0},
      {"var u; u = 1; var u; return u;", 1.0},
  };
  for (const ValueCase& c : cases) ExpectValue(Run(c.code), c);
}

TEST_F(Executor, StatementErrors) {
  // A string condition reports "Expression expected" in if and for, but "Boolean expression
  // expected" in while and until. Assigning through noone, and using local or global as a with
  // target, are rejected at run time.
  const ErrorCase cases[] = {
      {"i = 0; for (; i < 3; i += 1) {}", "Statement expected."},
      {"u = 'a'; if (u) p = 1;", "Expression expected"},
      {"u = 'a'; while (u) p = 1;", "Boolean expression expected"},
      {"u = 'a'; do p = 1 until u;", "Boolean expression expected"},
      {"u = 'a'; for (i = 0; u; i += 1) {}", "Expression expected"},
      {"u = 'a'; repeat (u) p = 1;", "Repeat count must be a number"},
      {"case 1: u = 1;", "Case statement only allowed inside switch statement."},
      {"default: u = 1;", "Default statement only allowed inside switch statement."},
      {"u = 1; switch (u) { case unset_label: a = 1; }", "Unknown variable unset_label"},
      {"noone.u = 1;", "Cannot assign to the variable"},
      {"s = 'a'; s.u = 1;", "Wrong type of variable index"},
      {"u = 'a'; with (u) p = 1;", "Object id expected"},
      {"with (local) p = 1;", "Cannot use local in with statement."},
      {"with (global) p = 1;", "Cannot use global in with statement."},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(RunError(c.code), c.message) << c.code;
}

TEST_F(Executor, StatementExpectedIsReportedAtTheEmptyStatement) {
  // Position 13 is the 1-based column of the ';' right after "for (", where the missing first
  // statement should be.
  RunOutcome out = Run("i = 0; for (;i < 3; i += 1) {}");
  EXPECT_EQ(out.error, "Statement expected.");
  EXPECT_EQ(out.position, 13);
}

TEST_F(Executor, CompoundAssignment) {
  EXPECT_EQ(RunError("u += 1;"), "Unknown variable u");
  EXPECT_EQ(RunError("var t; t += 1;"), "Unknown variable t");
  // A failing operator leaves the variable unchanged.
  EXPECT_EQ(RunError("s = 'a'; s += 1;"), "Wrong type of arguments to +.");
  EXPECT_EQ(Instance(self, "s").string, "a");
  // Traced: 6 | 1 = 7, & 5 = 5, ^ 1 = 4, * 3 = 12, - 1 = 11, / 2 = 5.5.
  EXPECT_EQ(Real("u = 6; u |= 1; u &= 5; u ^= 1; u *= 3; u -= 1; u /= 2; return u;"), 5.5);
  EXPECT_EQ(Run("s = 'a'; s += 'b'; return s;").result.string, "ab");
  // From here on, an unset variable or an index past the filled range reads as 0 instead of
  // failing.
  GameSettings().UninitializedAsZero = true;
  EXPECT_EQ(Real("fresh += 1; return fresh;"), 1.0);
  EXPECT_EQ(Real("var t; t -= 2; return t;"), -2.0);
  EXPECT_EQ(Real("return never + 2;"), 2.0);
  EXPECT_EQ(Real("a[2] = 1; return a[7];"), 0.0);
}

TEST_F(Executor, LocalsAndInstanceVariables) {
  EXPECT_EQ(Real("u = 1; var u; u = 2; return u;"), 2.0);
  EXPECT_EQ(Instance(self, "u").real, 1.0);
  EXPECT_EQ(Real("if (false) { var t; } t = 5; return t;"), 5.0);
  RValue ignored;
  EXPECT_FALSE(GetInstanceVariable(self, FindVariableId("t"), 0, ignored));
  // Locals belong to one run.
  EXPECT_EQ(RunError("var q; return q;"), "Unknown variable q");
  // A local reached through an owner computed at run time is the same variable.
  EXPECT_EQ(Real("var v; v = 3; o = local; return o.v;"), 3.0);
  EXPECT_EQ(Real("o = local; o.w = 4; var w; return w;"), 4.0);
}

TEST_F(Executor, GlobalVariables) {
  EXPECT_EQ(Real("global.g = 3; return global.g;"), 3.0);
  EXPECT_EQ(RunError("return g;"), "Unknown variable g");
  // globalvar makes the plain name h refer to the global in code compiled later as well, and no
  // instance variable h is created.
  Run("globalvar h; h = 7;");
  EXPECT_EQ(Real("return global.h;"), 7.0);
  EXPECT_EQ(Real("return h;"), 7.0);  // later code sees the global too
  RValue ignored;
  EXPECT_FALSE(GetInstanceVariable(self, FindVariableId("h"), 0, ignored));
}

TEST_F(Executor, OwnersSelectInstances) {
  // other.u is 4 and self's u is 2, giving 4 * 10 + 2 = 42.
  EXPECT_EQ(Real("other.u = 4; self.u = 2; return other.u * 10 + u;"), 42.0);
  EXPECT_EQ(Instance(other, "u").real, 4.0);
  std::string id = std::to_string(other->id);
  EXPECT_EQ(Real("(" + id + ").p = 8; return (" + id + ").p;"), 8.0);
  // A missing instance id: the assignment succeeds and does nothing, the read fails.
  EXPECT_EQ(Real("(199999).p = 1; return 1;"), 1.0);
  EXPECT_EQ(RunError("return (199999).p;"), "Unknown variable p");
  EXPECT_EQ(RunError("return noone.p;"), "Unknown variable p");
  other->destroyed = true;
  EXPECT_EQ(RunError("return (" + id + ").p;"), "Unknown variable p");
  // all: writes every live instance, reads the first.
  other->destroyed = false;
  EXPECT_EQ(Real("all.z = 5; return all.z;"), 5.0);
  EXPECT_EQ(Instance(other, "z").real, 5.0);
}

TEST_F(Executor, ObjectSelectionFollowsTheFamily) {
  // Object 1 is a child of object 0: selecting 0 reaches both instances, selecting 1 only the second.
  SetParentLookup([](int32_t object) { return object == 1 ? 0 : -1; });
  room.RebuildTables();
  EXPECT_EQ(Real("n = 0; with (0) other.n += 1; return n;"), 2.0);
  EXPECT_EQ(Real("n = 0; with (1) other.n += 1; return n;"), 1.0);
  EXPECT_EQ(Real("(0).v = 3; return other.v + (1).v;"), 6.0);
  EXPECT_EQ(Real("n = 0; with (5) other.n += 1; return n;"), 0.0);
}

TEST_F(Executor, WithSwapsSelfAndOther) {
  std::string otherId = std::to_string(other->id);
  // Inside with, self becomes the visited instance and other the original self. So p takes the
  // outer u, and the outer u keeps 'self'.
  EXPECT_EQ(Real("u = 'self'; with (" + otherId + ") { u = 'inner'; p = other.u; } return 0;"), 0.0);
  EXPECT_EQ(Instance(other, "p").string, "self");
  EXPECT_EQ(Instance(self, "u").string, "self");
  EXPECT_EQ(Real("var t; t = 0; with (all) t += 1; return t;"), 2.0);  // locals stay shared
  EXPECT_EQ(Real("with (noone) u = 1; return 3;"), 3.0);
}

TEST_F(Executor, WithAndBreakOrContinue) {
  const ValueCase cases[] = {
      // Over one instance a break acts on the loop around the with.
      {"n = 0; while (n < 10) { n += 1; with (other) { break; } } return n;", 1.0},
      // Over several instances break ends only the with.
      {"n = 0; while (n < 10) { n += 1; with (all) { break; } } return n;", 10.0},
      {"var c; c = 0; with (all) { c += 1; continue; c += 100; } return c;", 2.0},
      {"var c; c = 0; with (all) { c += 1; break; } return c;", 1.0},
      // Exit leaves every instance loop at once; the result is the last assignment.
      {"var c; c = 0; with (all) { c += 1; exit; } c = 100;", 1.0},
      // Continue inside a single-instance with ends the with only.
      {"var c; c = 0; for (i = 0; i < 3; i += 1) { with (self) continue; c += 1; } return c;", 3.0},
  };
  for (const ValueCase& c : cases) ExpectValue(Run(c.code), c);
}

TEST_F(Executor, WithVisitsOnlyLiveInstancesPresentBefore) {
  // The destroyed instance is skipped, so only self is counted.
  other->destroyed = true;
  EXPECT_EQ(Real("var c; c = 0; with (all) c += 1; return c;"), 1.0);
}

TEST_F(Executor, ExpressionsAndEvaluation) {
  // The second argument runs the text as an expression rather than as statements.
  RunOutcome constant = Run("3 * 4", true);
  ASSERT_TRUE(constant.ok);
  EXPECT_EQ(constant.result.real, 12.0);
  self->locals.SetValue(FindVariableId("ev"), 0, RValue(2.0));
  EXPECT_EQ(Run("ev * 4", true).result.real, 8.0);
  CCode failing("ev / 0 + missing", true);
  ASSERT_TRUE(failing.Compile());
  RValue result;
  // A failing evaluation still hands back a result, the string "ERROR".
  EXPECT_FALSE(EvaluateCode(self, other, failing, result));
  EXPECT_EQ(result.string, "ERROR");
}

TEST_F(Executor, InternalErrors) {
  // Execution is refused both for code that was never compiled and for a null self instance, and
  // each refusal records an internal error.
  CCode uncompiled("u = 1;", false);
  RValue result;
  EXPECT_FALSE(ExecuteCode(self, other, uncompiled, result));
  EXPECT_NE(RecordedCodeError().find("Internal Error: Executing non-compiled code."), std::string::npos);
  CCode code("u = 1;", false);
  ASSERT_TRUE(code.Compile());
  EXPECT_FALSE(ExecuteCode(nullptr, other, code, result));
  EXPECT_NE(RecordedCodeError().find("Internal Error: Executing code for nil instance."), std::string::npos);
}

TEST_F(Executor, OnlyTheFirstErrorOfARunIsRecorded) {
  RunOutcome out = Run("u = 1; p = 0; z = u / p;");
  EXPECT_EQ(out.error, "Division by 0.");
  // A second record in the same run does not replace the first error.
  RecordCodeError(codes.back().get(), 1, "second");
  EXPECT_NE(RecordedCodeError().find("Division by 0."), std::string::npos);
}

// Runs the code in the test's static slot again, nesting one more run each time.
const CCode* nestedCode = nullptr;
// Keeps only the first failure seen while the nested runs return, which is the innermost refusal.
std::string deepestError;
// The native function behind executor_test_nested: it turns the owners into instances and runs
// `nestedCode` again. That code calls this function again, so the nesting grows until the executor
// refuses to go deeper.
void RunNested(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int, RValue& result, RValue*) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  if (!ExecuteCode(self, other, *nestedCode, result) && deepestError.empty()) deepestError = RecordedCodeError();
}

TEST_F(Executor, EndlessNestingOfRunsFailsCleanly) {
  RegisterFunction("executor_test_nested", RunNested, 0);
  CCode code("u = 1; executor_test_nested();", false);
  ASSERT_TRUE(code.Compile());
  nestedCode = &code;
  deepestError.clear();
  RValue result;
  ExecuteCode(self, other, code, result);
  // The result of the outer run is not checked; only the message from the deepest refusal is.
  EXPECT_NE(deepestError.find(kRecursionMessage), std::string::npos) << deepestError;
}

TEST_F(Executor, CodeRunsAgainWithFreshLocals) {
  CCode code("var n; if (u > 0) n += 1; n = 5; u += 1; return n;", false);
  ASSERT_TRUE(code.Compile());
  self->locals.SetValue(FindVariableId("u"), 0, RValue(0.0));
  RValue result;
  EXPECT_TRUE(ExecuteCode(self, other, code, result));
  EXPECT_EQ(result.real, 5.0);
  // u was raised to 1 by the first run, so `n += 1` now runs on a fresh local n that is unset, and
  // the run fails.
  EXPECT_FALSE(ExecuteCode(self, other, code, result));  // n is unset again in the second run
  EXPECT_NE(RecordedCodeError().find("Unknown variable n"), std::string::npos);
}

TEST_F(Executor, CountingLoopsBehaveLikeTheGeneralLoop) {
  const ValueCase cases[] = {
      // The counter turns into a string inside the body: the step reports the mismatch.
      {"var i, n; n = 0; for (i = 0; i < 5; i += 1) { n += 1; if (i == 2) i = 'stop'; } return n;", 0.0},
      // The body changes the counter and the limit.
      {"var i, n, m; m = 10; n = 0; for (i = 0; i < m; i += 1) { n += 1; m -= 1; i += 1; } return n;", 4.0},
      {"var i, n; n = 0; for (i = 0; i != 6; i += 2) n += 1; return n;", 3.0},
      {"var i; for (i = 0; i < 3; i += 1) {} return i;", 3.0},
      {"var i, j, n; n = 0; for (i = 0; i < 3; i += 1) for (j = i; j < 3; j += 1) n += 1; return n;", 6.0},
  };
  RunOutcome first = Run(cases[0].code);
  EXPECT_EQ(first.error, "Wrong type of arguments to +.");
  // The step makes i a string, so the next comparison fails instead of the step.
  EXPECT_EQ(RunError("var i; for (i = 0; i < 5; i = 'a') {}"), "Cannot compare arguments.");
  for (size_t i = 1; i < std::size(cases); ++i) ExpectValue(Run(cases[i].code), cases[i]);
  EXPECT_EQ(RunError("var i; for (i = 0; i < 3; i += 'a') {}"), "Wrong type of arguments to +.");
  EXPECT_EQ(RunError("var i; for (i = 0; i < 3; i /= 0) {}"), "Division by 0.");
}

}  // namespace

namespace {

TEST_F(Executor, DeeplyNestedCodeRuns) {
  // Close to the parser's nesting limit: statements, parentheses and unary operators.
  std::string text = "u = 0;";
  // 150 levels of if and 150 negations. The negation count is even, so the expression is 1 again.
  for (int i = 0; i < 150; ++i) text = "if (true) { " + text + " }";
  std::string expression = "1";
  for (int i = 0; i < 150; ++i) expression = "-(" + expression + ")";
  text += " return " + expression + ";";
  EXPECT_EQ(Real(text), 1.0);
}

TEST_F(Executor, RunCodeShowsTheErrorAndClearsThePendingMark) {
  CCode code("u = 1; p = 0; z = u mod p;", false);
  ASSERT_TRUE(code.Compile());
  // The display reads and writes this shared state, so it is cleared before and after; the
  // fixture's TearDown does not reset it.
  CurrentErrorState() = ErrorState{};
  RValue result;
  // RunCode passes the error to the display: `occurred` is set, the message is stored in `last`,
  // and no code error is left pending.
  EXPECT_FALSE(RunCode(self, other, code, result));
  EXPECT_FALSE(CodeErrorPending());
  EXPECT_TRUE(CurrentErrorState().occurred);
  EXPECT_NE(CurrentErrorState().last.find("Modulo by 0."), std::string::npos);
  CurrentErrorState() = ErrorState{};
}

}  // namespace

namespace {

// A built-in variable of the instance, backed by a test field, for the access rules of built-in names.
double builtinField = 0;
// Reads always succeed and return the test field.
bool GetBuiltin(CVariableOwner*, int, RValue& value) {
  value = RValue(builtinField);
  return true;
}
bool SetBuiltin(CVariableOwner*, int, const RValue& value) {
  if (value.IsString()) return false;
  builtinField = value.real;
  return true;
}

TEST_F(Executor, BuiltinNames) {
  // The static initializer registers the variable only on the first run of this test in the
  // process, so repeating the test does not register the name again.
  static const bool registered = [] {
    RegisterBuiltinVariable("executor_test_builtin", GetBuiltin, SetBuiltin, true);
    return true;
  }();
  ASSERT_TRUE(registered);
  builtinField = 0;
  EXPECT_EQ(Real("executor_test_builtin = 4; return executor_test_builtin + 1;"), 5.0);
  EXPECT_EQ(builtinField, 4.0);
  EXPECT_EQ(RunError("executor_test_builtin = 'refused';"), "Cannot assign to the variable");
  // Through global or local the name is an ordinary variable of that list, unrelated to the built-in.
  EXPECT_EQ(RunError("return global.executor_test_builtin;"), "Unknown variable executor_test_builtin");
  EXPECT_EQ(Real("global.executor_test_builtin = 7; return global.executor_test_builtin;"), 7.0);
  EXPECT_EQ(Real("local.executor_test_builtin = 6; return local.executor_test_builtin;"), 6.0);
  // Writing through global and local left the built-in untouched; it still holds 4.
  EXPECT_EQ(builtinField, 4.0);
}

}  // namespace
