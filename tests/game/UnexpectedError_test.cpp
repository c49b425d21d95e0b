// A failure that nothing in the runner handles, thrown from inside a step: the player is told once, the game
// ends as after a fatal error, and the runner's exit status says so.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameRun.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Function_Misc.h"
#include "startup/Runner_Form.h"
#include "startup/Runner_Init.h"
#include "startup/Runner_Options.h"
#include "support/DebugLines.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"

namespace {

int& DebugLines() {
  static int lines = 0;
  return lines;
}

class UnexpectedError : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    InitializeProgram(1);
    RPlatformParts parts = TestPlatformParts(std::make_unique<RecordingDialogs>(&messages));
    parts.clock = MakeVirtualClock();
    InstallTestPlatform(std::move(parts));
    DebugLines() = 0;
  }
  void TearDown() override {
    ReceiveDebugLines(nullptr);
    RunnerOptions() = RRunnerOptions{};
    GameRunTest::TearDown();
  }
  std::vector<std::string> messages;
};

TEST_F(UnexpectedError, InsideAStepEndsTheGameWithTheFatalStatus) {
  // Every step writes a line; the third line fails in a way no part of the runner expects.
  ReceiveDebugLines([](std::string_view) {
    if (++DebugLines() == 3) throw std::runtime_error("unexpected");
  });
  RRunnerOptions& options = RunnerOptions();
  options.headless = true;
  options.steps = 100;
  options.gamePath = Pack(R"json({"gameId": 7,
      "objects": [{"name": "o", "events": [
          {"type": 3, "number": 0, "actions": [{"code": "show_debug_message('step')"}]}]}],
      "rooms": [{"name": "r", "instances": [{"object": 0}]}],
      "roomOrder": [0]})json").string();

  EXPECT_EQ(RunRunner(options), kExitFatal);
  EXPECT_EQ(messages, std::vector<std::string>{"Unexpected error occured when running the game."});
  EXPECT_EQ(DebugLines(), 3) << "no step after the failure";
  EXPECT_TRUE(GameAbortedByError());
  EXPECT_FALSE(GameFlow().running);
}

}  // namespace
