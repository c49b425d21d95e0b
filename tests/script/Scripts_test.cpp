#include <gtest/gtest.h>

#include "LanguageFixture.h"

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
