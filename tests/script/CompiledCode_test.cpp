/*
 * Tests how the compiler turns text into trees, checked through the compact tree text from
 * CodeTreeText.h: the kinds of compiled code, constant folding, compile errors, locals and owners,
 * recompilation, the order of name lookup, variable ids, error recording and a randomized
 * robustness run. For each test the fixture registers the test functions and installs a NamesHost
 * as the script host, keeping the host it replaces and putting that one back in TearDown. Tests
 * fill the host's lookups to make names resolve to resources, scripts or extensions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CodeTreeText.h"
#include "script/Code_Constant.h"
#include "script/Script_Host.h"
#include "script/Code_Variable.h"
#include "script/Variable_Main.h"

namespace {

using codetext::Compiled;

using NameLookup = std::function<bool(std::string_view name, int& index)>;

// A host that knows only the names a test gives it.
struct NamesHost : CScriptHost {
  // A lookup left empty makes the matching search fail, so a test sets only the kinds of name it
  // needs.
  NameLookup resources, scripts, extensions;
  std::function<int(int)> extensionArgumentCount;

  bool FindResourceName(std::string_view name, int& index) override { return resources && resources(name, index); }
  bool FindScript(std::string_view name, int& index) override { return scripts && scripts(name, index); }
  bool FindExtensionFunction(std::string_view name, int& number) override {
    return extensions && extensions(name, number);
  }
  int ExtensionArgumentCount(int number) override {
    // With no function set, every extension reports -100 as its argument count.
    return extensionArgumentCount ? extensionArgumentCount(number) : -100;
  }
};

class CompiledCode : public ::testing::Test {
 protected:
  void SetUp() override {
    codetext::RegisterTestFunctions();
    // The fixture keeps a raw pointer to fill lookups later, while ownership passes to
    // InstallScriptHost, which hands back the host it replaces.
    auto names = std::make_unique<NamesHost>();
    host = names.get();
    previous = InstallScriptHost(std::move(names));
  }
  void TearDown() override { InstallScriptHost(std::move(previous)); }

  NamesHost* host = nullptr;
  std::unique_ptr<CScriptHost> previous;
};

// An expression made only of constants compiles to kConstantExpression with its value ready in
// constant(): 3*4 gives 12 and two string literals join into "ab". An empty expression also counts
// as constant, as the real 0. Any variable makes it a plain kExpression.
TEST_F(CompiledCode, KindsAndConstantExpressions) {
  CCode product("3*4", true);
  ASSERT_TRUE(product.Compile());
  EXPECT_TRUE(product.compiled());
  EXPECT_EQ(product.kind(), CCode::kConstantExpression);
  EXPECT_EQ(product.constant().real, 12);

  CCode empty("", true);
  ASSERT_TRUE(empty.Compile());
  EXPECT_EQ(empty.kind(), CCode::kConstantExpression);
  EXPECT_TRUE(empty.constant().IsReal());
  EXPECT_EQ(empty.constant().real, 0);

  CCode text("'a' + \"b\"", true);
  ASSERT_TRUE(text.Compile());
  EXPECT_EQ(text.kind(), CCode::kConstantExpression);
  EXPECT_EQ(text.constant().string, "ab");

  CCode expression("x + 1", true);
  ASSERT_TRUE(expression.Compile());
  EXPECT_EQ(expression.kind(), CCode::kExpression);

  CCode program("return 1", false);
  ASSERT_TRUE(program.Compile());
  EXPECT_EQ(program.kind(), CCode::kProgram);
}

TEST_F(CompiledCode, ConstantOperationsFold) {
  // The cases check precedence as well as folding. "1 + 2 << 1" gives 6 because the sum comes
  // first ((1+2)<<1 = 6, not 1+(2<<1) = 5). "!0.5" is 0 and "!0.4" is 1, so 0.5 already counts as
  // true. "-7 mod 3" keeps the dividend's sign, a real times a string repeats the string, $10 is
  // hexadecimal 16, and "-true + self" is -1 + -1.
  const std::pair<const char*, const char*> cases[] = {
      {"-(2 * 3) + 1", "-5"},
      {"1 + 2 * 3", "7"},
      {"2 * 3 + 1", "7"},
      {"8 - 2 - 1", "5"},
      {"1 | 2 == 3", "1"},
      {"1 + 2 << 1", "6"},
      {"3 * 'ab'", "'ababab'"},
      {"!0.5", "0"},
      {"!0.4", "1"},
      {"-!0", "-1"},
      {"~0", "-1"},
      {"1 << 64", "0"},
      {"7 div 2", "3"},
      {"-7 mod 3", "-1"},
      {"'abc' < 'abd'", "1"},
      {"-true + self", "-2"},
      {"$10 + .5", "16.5"},
      // Folding goes bottom-up: only subtrees made of constants fold, and calls never do.
      {"1 + 2 + x", "(+ 3 x)"},
      {"x + 1 + 2", "(+ (+ x 1) 2)"},
      {"test_any(1 + 1, x * (2 - 2))", "test_any(2, (* x 0))"},
      {"-x", "(- x)"},
  };
  for (const auto& [text, tree] : cases) EXPECT_EQ(Compiled(text, true), tree) << text;
}

TEST_F(CompiledCode, FoldingErrorsAreCompileErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"x = 1 / 0", "at position 9: Division by 0."},
      {"x = 1 mod 0", "at position 11: Modulo by 0."},
      {"x = 'a' - 1", "at position 11: Wrong type of arguments to -."},
      {"x = 1 + 'a'", "at position 9: Wrong type of arguments to +."},
      {"x = 'a' * 2", "at position 11: Wrong type of arguments to *."},
      {"x = -'a'", "at position 6: Wrong type of arguments to unary operator."},
      {"x = 'a' < 1", "at position 11: Cannot compare arguments."},
      {"x = 'a' && 1", "at position 12: Wrong type of arguments for &&."},
      // Code that never runs is compiled all the same.
      {"if 0 { x = (2 + 2) / (1 - 1) }", "at position 23: Division by 0."},
      {"'s'.x = 1", "at position 1: Left hand side must be a real value."},
      {"y = ('s').x", "at position 6: Left hand side must be a real value."},
  };
  // Every message has the same frame: a heading with the line number, the line indented by three
  // spaces, a blank line, then the position counted from 1 within the line and the reason. In "x =
  // 1 / 0", position 9 is the 0.
  for (const auto& [text, tail] : cases)
    EXPECT_EQ(Compiled(text), std::string("error: Error in code at line 1:\r   ") + text + "\r\r" + tail) << text;
}

// Local use starts only after var: in "n = 1; var n; n = 2;" the first n stays unprefixed and the
// second becomes -7.n, and a var inside an if block still applies to t after the block. Constant
// owner expressions fold to numbers (2.5 becomes 2), "a.b.c" nests as ((a).b).c, and "x[]" with no
// index is plain x.
TEST_F(CompiledCode, LocalsAndSimpleVariables) {
  const std::pair<const char*, const char*> cases[] = {
      {"n = 1; var n; n = 2;", "{n := 1; var(n); -7.n := 2}"},
      {"if (c) { var t; } t = 5;", "{if(c, {var(t)}); -7.t := 5}"},
      {"var v; v[1] = v + other.v", "{var(v); (-7).v[1] := (+ -7.v -2.v)}"},
      {"other.x = global.y + self.z + local.w", "{-2.x := (+ (+ -5.y -1.z) -7.w)}"},
      {"(5).x = 1", "{5.x := 1}"},
      {"(2 + 3).x = (-1).y + (2.5).z", "{5.x := (+ -1.y 2.z)}"},
      {"(a).x = a[1].x", "{(a).x := (a[1]).x}"},
      {"x[1] = a.b.c", "{x[1] := ((a).b).c}"},
      {"x[] = 1", "{x := 1}"},
  };
  for (const auto& [text, tree] : cases) EXPECT_EQ(Compiled(text), tree) << text;
}

// A second Compile fails, with an internal error recorded at position 1, and the tree from the
// first compile stays in place.
TEST_F(CompiledCode, RecompilingFailsAndKeepsTheFirstTree) {
  CCode code("x = 1 + 2", false);
  ASSERT_TRUE(code.Compile());
  EXPECT_FALSE(code.Compile());
  EXPECT_EQ(RecordedCodeError(),
            "Error in code at line 1:\r   x = 1 + 2\r\rat position 1: Internal Error: Recompiling compiled code.");
  EXPECT_TRUE(code.compiled());
  EXPECT_EQ(codetext::Text(code.root()), "{x := 3}");
}

// A syntax error leaves the code uncompiled, with the kind it was created with.
TEST_F(CompiledCode, FailedCompilationStaysUncompiled) {
  CCode code("x = (", false);
  EXPECT_FALSE(code.Compile());
  EXPECT_FALSE(code.compiled());
  EXPECT_EQ(code.kind(), CCode::kProgram);
}

// All 256 byte values, NUL included, come back from GetText unchanged; Create then replaces both
// the text and the kind of the same object.
TEST_F(CompiledCode, TextRoundTripsEveryByte) {
  std::string text;
  for (int i = 0; i < 256; ++i) text += static_cast<char>(i);
  CCode code(text, false);
  EXPECT_EQ(code.GetText(), text);
  code.Create("second", true);
  EXPECT_EQ(code.GetText(), "second");
  EXPECT_EQ(code.kind(), CCode::kExpression);
}

// A resource name wins over a constant of the same name. Here "true" is resource 9, so "true +
// noone" folds to 9 + (-4) = 5 rather than 1 + (-4).
TEST_F(CompiledCode, ResourceNamesComeBeforeConstantsAndVariables) {
  host->resources = [](std::string_view name, int& index) {
    if (name != "obj_test" && name != "true") return false;
    index = name == "true" ? 9 : 3;
    return true;
  };
  EXPECT_EQ(Compiled("obj_test.x = true + noone"), "{3.x := 5}");
}

TEST_F(CompiledCode, LaterConstantsHideEarlierOnes) {
  RValue value;
  ASSERT_TRUE(FindConstant("local", value));
  EXPECT_EQ(value.real, -7);
  EXPECT_FALSE(FindConstant("Self", value));  // names are case-sensitive
  // When a name is registered twice, lookup finds the later value, so the expression reads 'two'.
  RegisterConstant("test_limit", RValue(1.0));
  RegisterConstant("test_limit", RValue(std::string("two")));
  EXPECT_EQ(Compiled("test_limit", true), "'two'");
}

TEST_F(CompiledCode, LanguageConstants) {
  EXPECT_EQ(Compiled("test_any(self, other, all, noone, global, local, true, false)", true),
            "test_any(-1, -2, -3, -4, -5, -7, 1, 0)");
}

// A name found as an extension gets the id kExtensionIdBase plus its number and takes the
// extension's argument count, here 1, so test_ext with two arguments fails to compile. Once a
// script of the same name exists, the id becomes kScriptIdBase plus the script index, and any
// argument count compiles.
TEST_F(CompiledCode, ScriptsHideExtensionsWhichHideBuiltins) {
  host->extensions = [](std::string_view name, int& index) {
    index = 7;
    return name == "test_two" || name == "test_ext";
  };
  host->extensionArgumentCount = [](int number) { return number == 7 ? 1 : -100; };
  int id = 0;
  ASSERT_TRUE(FindFunction("test_two", id));
  EXPECT_EQ(id, kExtensionIdBase + 7);
  EXPECT_EQ(FunctionArgumentCount(id), 1);
  EXPECT_EQ(Compiled("test_ext(1, 2)"),
            "error: Error in code at line 1:\r   test_ext(1, 2)\r\rat position 14: Wrong number of arguments to "
            "function or script.");

  host->scripts = [](std::string_view name, int& index) {
    index = 4;
    return name == "test_two";
  };
  ASSERT_TRUE(FindFunction("test_two", id));
  EXPECT_EQ(id, kScriptIdBase + 4);
  CCode call("test_two(1, 2, 3)", false);  // scripts take any number of arguments
  EXPECT_TRUE(call.Compile());
}

// Variable ids belong to the whole process. A new name gets the next id at or above
// kUserVariableIdBase, asking again returns the first id, and case matters. A built-in name maps
// to its built-in id; the guard registers test_builtin only if an earlier run in the process has
// not already done so.
TEST(VariableNames, IdsAreGivenOnceInOrderOfFirstUse) {
  const int first = FindVariableId("test_name_first");
  const int second = FindVariableId("test_name_second");
  EXPECT_GE(first, kUserVariableIdBase);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(FindVariableId("test_name_first"), first);
  EXPECT_NE(FindVariableId("Test_name_first"), first);
  EXPECT_EQ(VariableName(second), "test_name_second");
  EXPECT_EQ(VariableName(kUserVariableIdBase + VariableNameCount()), "<unknown variable>");
  EXPECT_EQ(VariableName(-1), "<unknown built-in variable>");
  if (FindBuiltinVariable("test_builtin") < 0) RegisterBuiltinVariable("test_builtin", nullptr, nullptr, false);
  const int builtin = FindBuiltinVariable("test_builtin");
  EXPECT_EQ(FindVariableId("test_builtin"), builtin);
  EXPECT_EQ(VariableName(builtin), "test_builtin");
}

TEST(CodeErrors, OnlyTheFirstErrorIsRecordedUntilTheMarkIsCleared) {
  CCode code("abc\rdef", false);
  ClearCodeErrorPending();
  RecordCodeError(&code, 6, "first");
  RecordCodeError(&code, 1, "second");
  EXPECT_TRUE(CodeErrorPending());
  EXPECT_EQ(RecordedCodeError(), "Error in code at line 2:\r   def\r\rat position 2: first");
  ClearCodeErrorPending();
  // Positions outside the text point at its first or last character.
  RecordCodeError(&code, 0, "low");
  EXPECT_EQ(RecordedCodeError(), "Error in code at line 1:\r   abc\r\rat position 1: low");
  ClearCodeErrorPending();
  RecordCodeError(&code, 99, "high");
  EXPECT_EQ(RecordedCodeError(), "Error in code at line 2:\r   def\r\rat position 3: high");
  ClearCodeErrorPending();
  CCode empty("", false);
  // With empty text, the quoted line is empty and the position reads 0.
  RecordCodeError(&empty, 5, "empty");
  EXPECT_EQ(RecordedCodeError(), "Error in code at line 1:\r   \r\rat position 0: empty");
  ClearCodeErrorPending();
}

}  // namespace

// Soups of tokens and characters, valid and not, either compile or record an error; none may crash or read
// outside the text (the sanitizer build checks the latter).
TEST(CompiledCodeRobustness, ArbitraryTextsCompileOrFailCleanly) {
  codetext::RegisterTestFunctions();
  const char* pieces[] = {"x", "a", "1", "2.5", "$f", "'s'", "\"", "'", "(", ")", "[", "]", ",", ";", ".",
                          "{", "}", "=", "+=", "-", "!", "~", "*", "/", "div", "mod", "<", "&&", "^^", "<<",
                          "if", "else", "while", "do", "until", "for", "repeat", "with", "switch", "case",
                          "default", ":", "var", "globalvar", "return", "exit", "break", "test_any",
                          "test_two", "other", "global", "/*", "*/", "//", "\r\n", " ", "#", "\xff", "0"};
  const size_t count = sizeof pieces / sizeof pieces[0];
  // A linear congruential generator with a fixed seed makes the same 3000 texts on every run; only
  // the top 24 bits are used because the low bits of such a generator repeat quickly.
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Texts have 0 to 23 pieces, each followed by a space half of the time; every third round
    // compiles as an expression, whose errors carry their own heading.
    const int length = static_cast<int>(next() % 24);
    for (int i = 0; i < length; ++i) text += std::string(pieces[next() % count]) + (next() % 2 ? " " : "");
    const bool isExpression = round % 3 == 0;
    CCode code(text, isExpression);
    if (code.Compile()) continue;
    EXPECT_FALSE(code.compiled());
    EXPECT_EQ(RecordedCodeError().rfind(isExpression ? "Error in expression:" : "Error in code at line ", 0), 0u)
        << text;
  }
}
