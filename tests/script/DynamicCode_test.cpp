// execute_string, execute_file and the external functions, run from game code. The external functions call
// the test library built beside the tests.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuiltinCall.h"
#include "LanguageFixture.h"
#include "base/Option_Main.h"
#include "runtime/Run_Main.h"
#include "script/Code_Function.h"
#include "script/Code_Nesting.h"

namespace {

// Path of the library, fixed at compile time by a macro; Lib() wraps it in quotes for use in game
// code.
const std::string kLibrary = EXTERNAL_TEST_LIBRARY;

class DynamicCodeTest : public LanguageFixture {
 protected:
  void SetUp() override {
    LanguageFixture::SetUp();
    // Clearing the error state here lets Shown() report only errors from this test.
    CurrentErrorState() = {};
    // Each test gets its own folder under the system temp path, named by process id and test name,
    // and TearDown removes it before the base fixture's teardown.
    folder_ = std::filesystem::temp_directory_path() /
              ("dynamic_code_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    LanguageFixture::TearDown();
  }

  // A game string literal of the test library's path.
  static std::string Lib() { return "'" + kLibrary + "'"; }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_ / name;
    // Binary mode writes the bytes exactly, so the \r\n line ends of a test file reach
    // execute_file unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // The last error shown since the test began, without the heading; empty when none.
  static std::string Shown() {
    const std::string& last = CurrentErrorState().last;
    // The heading ends at the last blank line "\r\n\r\n"; a message without one is returned whole,
    // and nothing is returned when no error occurred, even if `last` still holds text.
    const size_t body = last.rfind("\r\n\r\n");
    return CurrentErrorState().occurred ? (body == std::string::npos ? last : last.substr(body + 4)) : "";
  }

  std::filesystem::path folder_;
  MessageRecorder recorder_;
};

// The function of the test library for the types spelt by `mask` (bit i set: argument i is a string), and
// the arguments and the description it gives back.
struct MixCase {
  std::string name, types, arguments, expected;
};
// Bit 3 - i gives the type of argument i, so the name reads the mask from its high bit: mask 5
// (0101) gives mix_rsrs, the arguments 1.5, 'b', 3.5, 'd' and the expected text
// "r:1.5;s:b;r:3.5;s:d;". Types and arguments each begin with ", " so they append straight after
// the name or id in the calls.
MixCase Mix(int mask) {
  MixCase c{"mix_", "", "", ""};
  for (int i = 0; i < 4; ++i) {
    const bool isString = (mask >> (3 - i)) & 1;
    c.name += isString ? "s" : "r";
    c.types += isString ? ", ty_string" : ", ty_real";
    const std::string word(1, static_cast<char>('a' + i));
    c.arguments += isString ? ", '" + word + "'" : ", " + std::to_string(i + 1) + ".5";
    c.expected += isString ? "s:" + word + ";" : "r:" + std::to_string(i + 1) + ".5;";
  }
  return c;
}

// Each of the 16 masks runs twice: through the general external_define and external_call with a
// count of 4, and through the fixed-count external_define4 and external_call4. Both must give the
// same text.
TEST_F(DynamicCodeTest, EveryStringPositionOfAFourArgumentFunction) {
  for (int mask = 0; mask < 16; ++mask) {
    const MixCase c = Mix(mask);
    SCOPED_TRACE(c.name);
    const std::string general = "f = external_define(" + Lib() + ", '" + c.name + "', dll_cdecl, ty_string, 4" +
                                c.types + "); return external_call(f" + c.arguments + ");";
    const std::string fixed = "f = external_define4(" + Lib() + ", '" + c.name + "'" + c.types +
                              ", ty_string); return external_call4(f" + c.arguments + ");";
    for (const std::string& program : {general, fixed}) {
      RunOutcome out = Run(program);
      ASSERT_TRUE(out.ok) << out.error;
      ASSERT_TRUE(out.result.IsString());
      EXPECT_EQ(out.result.string, c.expected);
    }
  }
  EXPECT_EQ(Shown(), "");
}

TEST_F(DynamicCodeTest, RealsNoArgumentsAndTheLargestCounts) {
  struct Case {
    std::string program;
    double expected;
  } cases[] = {
      {"f = external_define2(" + Lib() + ", 'add2', ty_real, ty_real, ty_real); return external_call2(f, 2.5, 4);",
       6.5},
      // The definition says real: a string passed there is read as 0.
      {"f = external_define(" + Lib() + ", 'add2', dll_stdcall, ty_real, 2, ty_real, ty_real);"
       "return external_call(f, 'x', 4);",
       4},
      {"f = external_define0(" + Lib() + ", 'no_arguments', ty_real); return external_call0(f);", 42},
      {"f = external_define(" + Lib() + ", 'weighted11', dll_cdecl, ty_real, 11, 0,0,0,0,0,0,0,0,0,0,0);"
       "return external_call(f, 1,2,3,4,5,6,7,8,9,10,11);",
       506},  // the sum of the squares: any argument out of place gives less
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    RunOutcome out = Run(c.program);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_TRUE(out.result.IsReal());
    EXPECT_EQ(out.result.real, c.expected);
  }
  EXPECT_EQ(Shown(), "");
}

TEST_F(DynamicCodeTest, StringResultsAndArguments) {
  // A null string result reads as the empty string.
  RunOutcome out = Run("f = external_define0(" + Lib() + ", 'null_string', ty_string); return external_call0(f);");
  ASSERT_TRUE(out.ok) << out.error;
  ASSERT_TRUE(out.result.IsString());
  EXPECT_EQ(out.result.string, "");
  // The library writes into its argument: the caller's string stays as it was.
  EXPECT_EQ(Real("s = 'abc'; f = external_define1(" + Lib() + ", 'shout', ty_string, ty_real);"
                 "n = external_call1(f, s); return n * (s == 'abc');"),
            3);
  out = Run("f = external_define1(" + Lib() + ", 'greet', ty_string, ty_string); return external_call1(f, 'you');");
  ASSERT_TRUE(out.result.IsString());
  EXPECT_EQ(out.result.string, "hello you");
}

TEST_F(DynamicCodeTest, AWrongArgumentCountDoesNotEnterTheLibrary) {
  const std::string define = "f = external_define1(" + Lib() + ", 'counted', ty_real, ty_real);"
                             "n = external_define0(" + Lib() + ", 'call_count', ty_real);";
  // A call with the wrong number of arguments returns 0 and leaves call_count unchanged, so the
  // first program gives 0; one correct call raises the count by 1 and returns 5, giving 1 * 1000 +
  // 5 = 1005.
  EXPECT_EQ(Real(define + "before = external_call(n); r = external_call(f, 5, 6) + external_call(f);"
                          "return (external_call(n) - before) * 1000 + r;"),
            0);
  EXPECT_EQ(Real(define + "before = external_call(n); r = external_call(f, 5);"
                          "return (external_call(n) - before) * 1000 + r;"),
            1005);
  // An id that names no definition.
  EXPECT_EQ(Real("return external_call(12345) + external_call(-1);"), 0);
  EXPECT_EQ(Shown(), "");
}

TEST_F(DynamicCodeTest, FreeThenDefineAgain) {
  // a is 3; b is 0 because the old id calls nothing after external_free; the new definition gives
  // 2 and gets a different id, so the result is 300 + 0 + 2 + 1000 = 1302.
  EXPECT_EQ(Real("f = external_define2(" + Lib() + ", 'add2', ty_real, ty_real, ty_real);"
                 "a = external_call2(f, 1, 2); external_free(" + Lib() + ");"
                 "b = external_call2(f, 1, 2);"
                 "f2 = external_define2(" + Lib() + ", 'add2', ty_real, ty_real, ty_real);"
                 "return a * 100 + b * 10 + external_call2(f2, 1, 1) + (f2 != f) * 1000;"),
            1302);
}

TEST_F(DynamicCodeTest, DefinitionFailures) {
  // Two files that exist but are not libraries: one begins with a few header bytes followed by
  // zeros, the other is plain text.
  const std::string fake = WriteFile("fake.dll", std::string("MZ\x90\0\x03\0\0\0", 8) + std::string(200, '\0'));
  const std::string text = WriteFile("notes.so", "just some text, not a library\n");
  struct Case {
    std::string program;
    const char* message;
    double expected;
    bool saysWhy;  // one line on standard error about the library
  } cases[] = {
      {"return external_define0('" + folder_.string() + "/missing.so', 'f', ty_real);",
       "Error defining an external function.", -1, true},
      {"return external_define0(" + Lib() + ", 'no_such_function', ty_real);", "Error defining an external function.",
       -1, false},
      {"return external_define0('" + fake + "', 'f', ty_real);", "Error defining an external function.", -1, true},
      {"return external_define0('" + text + "', 'f', ty_real);", "Error defining an external function.", -1, true},
      {"return external_define(" + Lib() + ", 'add2', 0, 0);", "Wrong number of arguments to external_define()", 0,
       false},
      {"return external_define(" + Lib() + ", 'add2', 0, 0, 2, ty_real);",
       "Wrong number of arguments to external_define()", 0, false},
      {"return external_define(" + Lib() + ", 'add2', 0, 0, 17);", "DLL functions can have at most 16 arguments", 0,
       false},
      {"return external_define(" + Lib() + ", 'weighted11', 0, 0, 5, 0, 0, ty_string, 0, 0);",
       "DLL functions with more than 4 arguments cannot have string arguments", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    CurrentErrorState() = {};
    ::testing::internal::CaptureStderr();
    RunOutcome out = Run(c.program);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.result.real, c.expected);
    EXPECT_EQ(Shown(), c.message);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.saysWhy ? 1 : 0) << err;
  }
  // The reason is said once per library, however often it is named.
  ::testing::internal::CaptureStderr();
  // The fake library was already explained in the loop above, so naming it twice more must write
  // no line that mentions Windows.
  Run("external_define0('" + fake + "', 'f', ty_real); external_define0('" + fake + "', 'g', ty_real);");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("Windows"), std::string::npos) << "already said before: " << err;
}

TEST_F(DynamicCodeTest, SecureModeRefusesEveryExternalFunctionAndLoadsNothing) {
  // The fixture's start released every library earlier tests loaded.
  ASSERT_EQ(dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  LoadedGame().secureMode = true;
  for (const std::string& program : std::vector<std::string>{
           "return external_define0(" + Lib() + ", 'no_arguments', ty_real);",
        "return external_define(" + Lib() + ", 'no_arguments', 0, 0, 0);", "return external_call(0);",
        "external_free(" + Lib() + ");"}) {
    SCOPED_TRACE(program);
    CurrentErrorState() = {};
    RunOutcome out = Run(program);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.result.real, 0);
    EXPECT_EQ(Shown(), "In secure mode you cannot use DLLs");
  }
  // After four refused calls the library is still not loaded.
  EXPECT_EQ(dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  LoadedGame().secureMode = false;
}

TEST_F(DynamicCodeTest, ExecuteStringResultsAndErrors) {
  // Argument slot 0 of the running code is set to 7 so each case can check that execute_string
  // gives it back.
  ScriptArguments()[0] = RValue(7.0);
  struct Case {
    std::string program;
    double expected;
    const char* message;  // the start of the error shown, or "" for none
  } cases[] = {
      {"return execute_string('return argument0 + argument1', 2, 3);", 5, ""},
      // The further arguments fill argument0 and up; the slots after them read 0.
      {"return execute_string('return argument2 + 1', 'a', 'b');", 1, ""},
      {"return execute_string('a = ');", 0, "COMPILATION ERROR in string to be executed\r"},
      // The result is the code's last assignment before the error.
      {"return execute_string('argument0 = 99; return undefined_thing + 1;', 1);", 99, "Error in code at line 1"},
      {"global.e = 1; execute_string('global.e = 2; exit; global.e = 3;'); return global.e;", 2, ""},
      {"execute_string(''); return 4;", 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    CurrentErrorState() = {};
    RunOutcome out = Run(c.program);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.result.real, c.expected);
    const std::string& shown = CurrentErrorState().last;
    // An empty message means no error may have occurred; otherwise the message need only appear
    // somewhere in the last error.
    if (*c.message == '\0') EXPECT_FALSE(CurrentErrorState().occurred) << shown;
    else EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    // The caller's arguments are back whatever the executed code did.
    EXPECT_EQ(CurrentScriptArguments()[0].real, 7);
    // The caller never set slot 1, so it must read 0 again even after cases that passed two or
    // more arguments.
    EXPECT_EQ(CurrentScriptArguments()[1].real, 0);
  }
}

TEST_F(DynamicCodeTest, ExecuteStringRecursionStopsAtTheNestingBound) {
  // Each level adds 1 to global.depth and executes its own text again. The runner stops the chain
  // at the nesting bound, shows the recursion message and returns normally, so depth ends above 10
  // but not above kMaxExecDepth.
  RunOutcome out = Run("s = 'global.depth += 1; execute_string(argument0, argument0);';"
                       "global.depth = 0; execute_string(s, s); return global.depth;");
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_GT(out.result.real, 10);
  EXPECT_LE(out.result.real, kMaxExecDepth);
  EXPECT_NE(CurrentErrorState().last.find(kRecursionMessage), std::string::npos) << CurrentErrorState().last;
}

TEST_F(DynamicCodeTest, ExecuteFile) {
  const std::string crlf = WriteFile("crlf.txt", "a = argument0\r\nb = 2\r\nreturn a + b");
  const std::string broken = WriteFile("broken.txt", "a = \n");
  // The file's \r\n line ends split it into three statements; argument0 is 40, so a + b is 42.
  EXPECT_EQ(Real("return execute_file('" + crlf + "', 40);"), 42);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(Real("return execute_file('" + folder_.string() + "/missing.txt');"), 0);
  EXPECT_EQ(Shown(), "Trying to execute non-existing file.");
  EXPECT_EQ(Real("return execute_file('" + folder_.string() + "');"), 0);  // a folder is no file
  EXPECT_EQ(Shown(), "Trying to execute non-existing file.");
  // Cleared so the check below finds the broken file's compilation error at the very start of the
  // last message.
  CurrentErrorState() = {};
  EXPECT_EQ(Real("return execute_file('" + broken + "');"), 0);
  EXPECT_EQ(CurrentErrorState().last.rfind("COMPILATION ERROR in file to be executed\r", 0), 0u)
      << CurrentErrorState().last;
}

}  // namespace
