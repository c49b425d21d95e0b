#include <gtest/gtest.h>

#include "LanguageFixture.h"
#include "script/Code_Function.h"

namespace {

using ScriptCalls = LanguageFixture;

TEST_F(ScriptCalls, ArgumentsAreTheCallsOwnAndTheCallersComeBack) {
  ASSERT_TRUE(LoadScripts({{{"peek", "argument0 = 99; argument[5] = 1; return string(argument1) + string(argument2);"}}}));
  RunOutcome out = Run(
      "argument0 = 5; argument2 = 7; argument5 = 3; r = peek(1, 2);"
      "return r + \",\" + string(argument0) + string(argument2) + string(argument5);");
  ASSERT_TRUE(out.ok) << out.error;
  // argument2 reads 0 inside a call with two arguments; outside, every slot is as the caller left it.
  EXPECT_EQ(out.result.string, "20,573");
}

// Argument slots a call leaves set, through argumentN or argument[i], and those of a call that failed, read 0
// in the next call of the same depth; a caller reads its own arguments again after nested calls.
TEST_F(ScriptCalls, LeftoverArgumentSlotsReadZeroInTheNextCall) {
  ASSERT_TRUE(LoadScripts({{{"fill", "argument9 = 9; argument[12] = 12; return argument0 + argument1 + argument2;"}},
                           {{"sum", "var i, s; s = 0; for (i = 0; i < 16; i += 1) s += argument[i]; return s;"}},
                           {{"direct", "return argument0 + argument1 + argument2 + argument7 + argument9"
                                       " + argument12;"}},
                           {{"fail", "argument7 = 7; return argument0 + \"x\";"}},
                           {{"outer", "x = fill(1, 2, 3); return argument0 + argument1 + x;"}}}));
  RunOutcome out = Run("a = fill(1, 2, 3); return string(a) + \",\" + string(sum(100)) + \",\" + "
                       "string(direct(100));");
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_EQ(out.result.string, "6,100,100");
  EXPECT_EQ(Real("return outer(10);"), 16);

  EXPECT_EQ(RunError("argument7 = 70; v = fail(1);"), "Wrong type of arguments to +.");
  EXPECT_EQ(Real("return sum(100) + direct(100);"), 200);
  EXPECT_EQ(Real("r = argument7; argument7 = 0; return r;"), 70);  // the caller's slot came back
}

// A direct caller passing more arguments than there are slots fills the sixteen; a negative count passes none.
TEST_F(ScriptCalls, ArgumentCountsBeyondTheSlotsAreCut) {
  ASSERT_TRUE(LoadScripts({{{"ends", "return argument0 * 100 + argument15;"}}}));
  std::vector<RValue> args(20);
  for (int i = 0; i < 20; ++i) args[i].SetReal(i + 1);
  RValue result;
  ASSERT_TRUE(CallScript(FindScript("ends"), self, other, result, args.data(), 20));
  EXPECT_EQ(result.real, 116);
  ASSERT_TRUE(CallScript(FindScript("ends"), self, other, result, args.data(), -1));
  EXPECT_EQ(result.real, 0);
}

// argument0 to argument15 hold strings as well as reals, and reading them through self is the same slot.
TEST_F(ScriptCalls, ArgumentsOfEitherKind) {
  ASSERT_TRUE(LoadScripts({{{"twice", "return argument0 + argument0;"}},
                           {{"small", "return argument0 < 2;"}},
                           {{"viaSelf", "return self.argument0 * 10 + argument1;"}}}));
  RunOutcome out = Run("return twice(\"ab\");");
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_EQ(out.result.string, "abab");
  EXPECT_EQ(Real("return small(1) * 10 + small(3);"), 10);
  EXPECT_EQ(RunError("return small(\"a\");"), "Cannot compare arguments.");
  EXPECT_EQ(Real("return viaSelf(3, 4);"), 34);
}

// Every call starts with its locals unset, even where an earlier call of the same depth set them, and keeps
// them through deeper calls.
TEST_F(ScriptCalls, EachCallHasItsOwnLocals) {
  ASSERT_TRUE(LoadScripts({{{"keep", "var t; if (argument0) t = 5; return t;"}},
                           {{"plain", "var a; a[1] = 1; if (argument0) a = 5; return a;"}},
                           {{"cell", "var a; a[1] = 1; if (argument0) a[3] = 7; return a[3];"}},
                           {{"chain", "var v; v = argument0 * 10; if (argument0 > 0)"
                                      " return string(v) + chain(argument0 - 1); return string(v);"}}}));
  EXPECT_EQ(Real("return keep(1);"), 5);
  EXPECT_EQ(RunError("return keep(0);"), "Unknown variable t");
  EXPECT_EQ(Real("return plain(1);"), 5);
  EXPECT_EQ(Real("return plain(0);"), 0);
  EXPECT_EQ(Real("return cell(1);"), 7);
  EXPECT_EQ(RunError("return cell(0);"), "Unknown variable a or array index out of bounds");
  RunOutcome out = Run("return chain(3);");
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_EQ(out.result.string, "3020100");
}

TEST_F(ScriptCalls, ArgumentArrayIndexing) {
  // argument[3] is argument3; an index outside 0 to 15 means slot 0.
  EXPECT_EQ(Real("argument[3] = 4; argument[20] = 6; return argument3 * 10 + argument0;"), 46);
}

TEST_F(ScriptCalls, TenLevelsOfRecursionEachSeeTheirOwnArgument) {
  ASSERT_TRUE(LoadScripts({{{"nest", "if (argument0 == 0) return \"\"; return string(argument0) + nest(argument0 - 1) + string(argument0);"}}}));
  RunOutcome out = Run("return nest(10);");
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_EQ(out.result.string, "10987654321" "12345678910");
}

TEST_F(ScriptCalls, AFailureIsChainedThroughEveryScriptAndStopsTheCaller) {
  ASSERT_TRUE(LoadScripts({{{"inner", "x = 1;\ry = argument0 + \"a\";"}}, std::nullopt, {{"outer", "return inner(2);"}}}));
  RunOutcome out = Run("global.after = 0; v = outer(); global.after = 1;");
  ASSERT_TRUE(out.compiled);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(RecordedCodeError(),
            "In script outer:\rIn script inner:\rError in code at line 2:\r   y = argument0 + \"a\";\r\r"
            "at position 17: Wrong type of arguments to +.");
  EXPECT_EQ(Real("return global.after;"), 0);  // the failed call did not let the code go on
}

TEST_F(ScriptCalls, CompoundAssignmentEvaluatesTheValueFirst) {
  ASSERT_TRUE(LoadScripts({{{"f", "x = 10; return 1;"}}}));
  EXPECT_EQ(Real("x = 0; x += f(); return x;"), 11);
}

TEST_F(ScriptCalls, ScriptNamesHideFunctionsAndAreResourceNames) {
  ASSERT_TRUE(LoadScripts({std::nullopt, {{"random", "return 42;"}}, {{"two", "return 2;"}}}));
  EXPECT_EQ(Real("return random(5);"), 42);
  EXPECT_EQ(Real("return two;"), 2);  // a script's name is its index
}

TEST_F(ScriptCalls, ArgumentCountsAreCheckedAtCompileTime) {
  ASSERT_TRUE(LoadScripts({{{"any", "return argument15;"}}}));
  EXPECT_EQ(Real("return any(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,9);"), 9);
  const struct {
    const char* code;
    const char* error;
  } cases[] = {
      {"x = any(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0);", "Wrong number of arguments to function or script."},
      {"x = point_direction(1, 2, 3);", "Wrong number of arguments to function or script."},
      {"x = string_length();", "Wrong number of arguments to function or script."},
      {"x = none_such(1);", "Unknown function or script: none_such"},
  };
  for (const auto& c : cases) {
    RunOutcome out = Run(c.code);
    EXPECT_FALSE(out.compiled) << c.code;
    EXPECT_EQ(out.error, c.error) << c.code;
  }
}

}  // namespace
