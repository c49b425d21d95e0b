#include <gtest/gtest.h>

#include <string>

#include "BuiltinCall.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Variable_Main.h"

namespace {

// Compiles `text` as a program and runs it for one instance; the recorded error when either fails.
struct ProgramRun {
  bool compiled = false;
  bool ran = false;
  RValue result;
  std::string error;
};

ProgramRun RunProgram(const std::string& text) {
  RegisterLanguageFunctionsOnce();
  ProgramRun run;
  CCode code(text, false);
  run.compiled = code.Compile();
  if (!run.compiled) {
    run.error = RecordedCodeError();
    return run;
  }
  ResetGlobalVariables();
  CRoomInstances room;
  SetCurrentInstances(&room);
  CInstance& instance = room.AddInstance(-1);
  run.ran = ExecuteCode(&instance, &instance, code, run.result);
  SetCurrentInstances(nullptr);
  if (!run.ran) run.error = RecordedCodeError();
  return run;
}

// Each call reaches its registered function from compiled code, one program per function so that a fault in
// one hides none of the others.
TEST(FunctionsInCode, CallsReachTheRegisteredFunctions) {
  const struct {
    const char* program;
    const char* result;
  } cases[] = {
      {"return string(round(2.5));", "2"},
      {"return string_copy(\"abcdef\", 0, 2);", "ab"},
      {"return string(point_direction(0, 0, 0, 10));", "270"},
      {"return chr(ord(\"A\") + 1);", "B"},
      {"return string(median(4, 1, 3, 2));", "2"},
      {"random_set_seed(1); return string(random_get_seed());", "1"},
      {"return string_format(real(\" 12.5 \"), 6, 1);", "  12.5"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunProgram(c.program);
    EXPECT_TRUE(run.ran) << c.program << ": " << run.error;
    EXPECT_EQ(run.result.string, c.result) << c.program;
  }
}

TEST(FunctionsInCode, WrongArgumentCountIsACompileError) {
  for (const char* text : {"return string_copy(\"a\", 1);", "return random();", "return point_direction(0, 0, 1);"}) {
    const ProgramRun run = RunProgram(text);
    EXPECT_FALSE(run.compiled) << text;
    EXPECT_TRUE(ShowsMessage(run.error, "Wrong number of arguments to function or script.")) << run.error;
  }
  EXPECT_TRUE(RunProgram("return max(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);").ran);
}

}  // namespace
