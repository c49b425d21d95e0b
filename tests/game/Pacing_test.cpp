// Frame pacing of the main loop, measured with a clock on which every step takes a fixed time: the loop
// waits out the rest of the frame, never makes up for a slow step, and counts the frames of each second.
#include <gtest/gtest.h>

#include <set>

#include "GameRun.h"
#include "platform/Clock.h"
#include "support/TestPlatform.h"
#include "runtime/Run_Main.h"
#include "startup/Runner_Init.h"
#include "startup/Runner_Load.h"
#include "startup/Runner_Options.h"
#include "base/Support_File.h"

namespace {

// Each reading of the time finds that the step before it took `stepCost` microseconds; waits are recorded.
class SteppingClock final : public Clock {
 public:
  explicit SteppingClock(int64_t stepCost) : stepCost_(stepCost) {}
  void StartTimer() override { base_ = now_; }
  int64_t Now() override {
    now_ += stepCost_;
    return now_ - base_;
  }
  int64_t TickMilliseconds() override { return now_ / 1000; }
  void Wait(int64_t microseconds, const std::function<void()>& processMessages) override {
    waits->push_back(microseconds);
    if (processMessages) processMessages();
    now_ += microseconds;
  }
  std::vector<int64_t>* waits = nullptr;

 private:
  int64_t stepCost_, now_ = 0, base_ = 0;
};

class Pacing : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    InitializeProgram(1);
    CreateTempDir();
    const auto game = Pack(R"({"gameId": 5, "objects": [{"name": "a", "events": []}],
                               "rooms": [{"name": "r", "speed": 30, "instances": [{"object": 0}]}],
                               "roomOrder": [0]})");
    ASSERT_TRUE(OpenGameFile(game.string()));
    ASSERT_TRUE(PrepareGame());
  }
  void TearDown() override {
    RunnerOptions().steps.reset();
    RemoveTempDir();
    GameRunTest::TearDown();
  }

  // Plays `frames` frames on a clock whose steps take `stepCost` microseconds; the waits of the loop.
  std::vector<int64_t> Play(int64_t stepCost, int64_t frames) {
    std::vector<int64_t> waits;
    auto clock = std::make_unique<SteppingClock>(stepCost);
    clock->waits = &waits;
    RPlatformParts parts = TestPlatformParts();
    parts.clock = std::move(clock);
    InstallTestPlatform(std::move(parts));
    GameFlow().framesRun = 0;
    RunnerOptions().steps = frames;
    RunGame();
    return waits;
  }
};

TEST_F(Pacing, AStepShorterThanTheFrameIsWaitedOut) {
  // The timer starts with the first reading, 10 ms into the first second; so the second that ends after
  // frame 30 has held only 29 frame ends and the following one 30.
  const std::vector<int64_t> waits = Play(10000, 75);
  ASSERT_EQ(waits.size(), 75u);
  EXPECT_EQ(std::set<int64_t>(waits.begin(), waits.end()), std::set<int64_t>{23333});
  EXPECT_EQ(GameFlow().fps, 30);
}

TEST_F(Pacing, ASlowStepIsNotMadeUpFor) {
  const std::vector<int64_t> waits = Play(50000, 45);
  EXPECT_EQ(std::set<int64_t>(waits.begin(), waits.end()), std::set<int64_t>{0});
  EXPECT_EQ(GameFlow().fps, 20);
}

}  // namespace
