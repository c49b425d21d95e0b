// The runner's message processing points take the platform window's messages to the input handlers.
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"

namespace {

TEST(WindowMessages, AWaitDeliversTheScriptEventsDueAtTheFrame) {
  RPlatformSetup setup;
  setup.script = std::make_unique<InputScript>();
  std::string error;
  // Each script line is a frame number, an event and its arguments: three events are due at frame
  // 0 and the key release at frame 4.
  ASSERT_TRUE(setup.script->Parse("0 key-down a\n0 text hi\n0 mouse-move 7 9\n4 key-up a\n", nullptr, error));
  // The platform takes the current frame from framesRun, so the test moves time by setting that
  // counter.
  setup.stepsDone = [] { return GameFlow().framesRun; };
  InstallPlatform(MakeHeadlessPlatform(std::move(setup)));
  GameFlow().framesRun = 0;
  WaitMicroseconds(1000);
  const RInputState& input = InputState();
  EXPECT_TRUE(input.keyDown['A']);
  EXPECT_EQ(input.typed, "hi");
  EXPECT_EQ(Platform().Window().MousePosition(), (RPixelPoint{7, 9}));
  GameFlow().framesRun = 3;
  // At frame 3 the release due at frame 4 is not delivered yet, so the key stays down even though
  // a zero wait still processes messages.
  WaitMicroseconds(0);
  EXPECT_TRUE(input.keyDown['A']);
  GameFlow().framesRun = 4;
  WaitMicroseconds(0);
  EXPECT_FALSE(input.keyDown['A']);
  EXPECT_TRUE(input.keyReleased['A']);
}

}  // namespace
