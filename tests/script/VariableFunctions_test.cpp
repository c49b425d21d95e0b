// Variables reached by name, the clipboard, the process priority and the window handle, from game code.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "BuiltinCall.h"
#include "LanguageFixture.h"
#include "base/Support_Reset.h"
#include "support/Niceness.h"

namespace {

class VariableFunctionsTest : public LanguageFixture {
 protected:
  void SetUp() override {
    LanguageFixture::SetUp();
    CurrentErrorState() = {};
  }
  MessageRecorder recorder_;
};

TEST_F(VariableFunctionsTest, GlobalAndLocalVariablesByName) {
  struct Case {
    const char* program;
    double expected;
  } cases[] = {
      {"return variable_global_exists('nothing_here');", 0},
      {"global.g = 4; return variable_global_exists('g') * 10 + variable_global_get('g');", 14},
      {"variable_global_set('h', 5); return global.h;", 5},
      {"variable_global_array_set('arr', 5, 7); return global.arr[5] + variable_global_array_get('arr', 5);", 14},
      {"variable_global_array2_set('m', 2, 3, 9); return global.m[2, 3] + variable_global_array2_get('m', 2, 3);", 18},
      // Built-in names exist for every instance.
      {"return variable_local_exists('x') + variable_local_exists('image_index');", 2},
      {"return variable_local_exists('mine');", 0},
      {"variable_local_set('mine', 3); return variable_local_exists('mine') * 10 + mine;", 13},
      {"variable_local_set('x', 12); return x + variable_local_get('x');", 24},
      {"variable_local_array_set('a', 4, 2); return a[4] * variable_local_array_get('a', 4);", 4},
      {"variable_local_array2_set('b', 1, 31999, 6); return b[1, 31999] + variable_local_array2_get('b', 1, 31999);",
       12},
      // A missing variable reads as the zero value.
      {"return variable_local_get('never_set') + variable_global_array_get('never_set', 3);", 0},
      // A read-only built-in variable stays as it was.
      {"before = id; variable_local_set('id', 5); return id == before;", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(Real(c.program), c.expected);
  }
  EXPECT_FALSE(CurrentErrorState().occurred) << CurrentErrorState().last;
}

TEST_F(VariableFunctionsTest, IndicesOutsideTheArrayAreRefusedAndNothingIsWritten) {
  for (const char* program : {"variable_global_array_set('r', -1, 3); return global.r[0];",
                              "variable_local_array_set('q', 32000, 3); return variable_local_exists('q');",
                              "variable_local_array2_set('q', 0, -1, 3); return variable_local_exists('q');",
                              "return variable_global_array_get('r', 40000);",
                              "return variable_local_array2_get('x', 32000, 0);"}) {
    SCOPED_TRACE(program);
    CurrentErrorState() = {};
    RunOutcome out = Run(program);
    EXPECT_EQ(out.result.real, 0);
    EXPECT_TRUE(ShowsMessage(CurrentErrorState().last, "Array index >= 32000")) << CurrentErrorState().last;
  }
}

TEST_F(VariableFunctionsTest, TheHeadlessClipboardIsHeldInMemory) {
  EXPECT_EQ(Real("return clipboard_has_text();"), 0);
  RunOutcome out = Run("clipboard_set_text('caf\xe9'); return string(clipboard_has_text()) + clipboard_get_text();");
  EXPECT_EQ(out.result.string, "1caf\xe9");
  // A new run starts with an empty clipboard.
  ResetRunnerState();
  EXPECT_EQ(Real("return clipboard_has_text() + string_length(clipboard_get_text());"), 0);
}

TEST_F(VariableFunctionsTest, AHeadlessWindowHasNoHandle) { EXPECT_EQ(Real("return window_handle();"), 0); }

// The priority is set in a child process: a test must not lower its own program's priority for good.
TEST_F(VariableFunctionsTest, ProgramPriorityIsTheNicenessOfTheProcess) {
  struct Case {
    int priority;
    int niceness;  // the niceness asked for; kept as it was where the system does not permit it
  } cases[] = {{-3, 19}, {-2, 10}, {-1, 5}, {7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priority);
    const int expected = NicenessPermitted(c.niceness) ? c.niceness : getpriority(PRIO_PROCESS, 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Run("set_program_priority(" + std::to_string(c.priority) + ");");
      _exit(getpriority(PRIO_PROCESS, 0) == expected ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

}  // namespace
