#include "runtime/Run_Handle_Interaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordingSink.h"

namespace {

class InputHandlersTest : public ::testing::Test {
 protected:
  RInputState& input = InputState();
};

TEST_F(InputHandlersTest, KeysKeepTheirHeldPressedAndReleasedState) {
  KeyDown('A');
  KeyDown('A');  // an auto-repeat does not press again
  EXPECT_TRUE(input.keyDown['A'] && input.keyPressed['A']);
  ClearInputEdges();
  KeyDown('A');
  EXPECT_FALSE(input.keyPressed['A']);
  KeyDown('B');
  KeyUp('B');  // keyboard_key becomes 0 although A is still held
  EXPECT_EQ(input.key, 0);
  EXPECT_EQ(input.lastKey, 'B');
  EXPECT_TRUE(input.keyDown['A'] && !input.keyDown['B'] && input.keyReleased['B']);
  KeyDown(300);  // out of range: ignored
  EXPECT_EQ(input.lastKey, 'B');
}

TEST_F(InputHandlersTest, MappedKeysArriveAsTheirMapping) {
  input.keyMap[37] = 65;
  KeyDown(37);
  EXPECT_TRUE(input.keyDown[65]);
  EXPECT_FALSE(input.keyDown[37]);
  EXPECT_EQ(input.lastKey, 65);
}

TEST_F(InputHandlersTest, TypedTextKeepsItsLastCharactersAndHonoursBackspace) {
  CharTyped(8);  // nothing to remove
  EXPECT_EQ(input.typed, "");
  for (int i = 0; i < 2000; ++i) CharTyped(static_cast<unsigned char>('a' + i % 26));
  EXPECT_EQ(input.typed.size(), kKeyboardStringLimit + 1);
  // The text is cut to its last 1024 characters before a character is handled.
  CharTyped(8);
  EXPECT_EQ(input.typed.size(), kKeyboardStringLimit - 1);
  CharTyped(7);  // other control characters are ignored, but still the last character
  EXPECT_EQ(input.typed.size(), kKeyboardStringLimit - 1);
  EXPECT_EQ(input.lastChar, 7);
}

TEST_F(InputHandlersTest, ButtonsAndClearing) {
  MouseDown(1);
  MouseDown(2);
  MouseUp(2);  // whichever button goes up, mouse_button becomes 0
  EXPECT_EQ(input.button, 0);
  EXPECT_EQ(input.lastButton, 2);
  EXPECT_TRUE(input.buttonDown[1] && input.buttonPressed[2] && input.buttonReleased[2]);
  MouseDown(4);
  EXPECT_EQ(input.lastButton, 2);
  KeyDown('Q');
  CharTyped('q');
  ClearInput();
  EXPECT_EQ(input.lastKey, 0);
  EXPECT_EQ(input.typed, "");
  EXPECT_FALSE(input.buttonDown[1] || input.keyDown['Q']);
}

// A view that holds the input until the close button reaches it.
class ClosingView final : public InputSink {
 public:
  void Take(const InputEvent& event) override {
    seen.Take(event);
    if (event.kind == InputKind::Close) modal.Close();
  }
  RecordingSink seen;
  CModalInput modal{*this};
};

// Modal views take the window's events from the game, the last one opened first, for as long as they hold the
// input; an event after a view closes, however soon, goes to what held the input before. Views may close in
// any order.
TEST_F(InputHandlersTest, ModalViewsTakeTheEventsWhileTheyHoldTheInput) {
  InputSink& intake = InputIntake();
  intake.Take(InputEvent::Key(true, 'A'));
  RecordingSink outerSeen;
  {
    CModalInput outer(outerSeen);
    intake.Take(InputEvent::Key(true, 'B'));
    ClosingView inner;
    intake.Take(InputEvent::Char('c'));
    intake.Take(InputEvent::Close());
    intake.Take(InputEvent::Wheel(true));
    EXPECT_EQ(inner.seen.log, (std::vector<std::string>{"char c", "close"}));
    ClosingView last;
    outer.Close();
    intake.Take(InputEvent::Button(true, 1));
    EXPECT_EQ(last.seen.log, (std::vector<std::string>{"press 1"}));
  }
  intake.Take(InputEvent::Key(true, 'D'));
  EXPECT_EQ(outerSeen.log, (std::vector<std::string>{"down 66", "wheel up"}));
  EXPECT_TRUE(input.keyDown['A'] && input.keyDown['D'] && !input.keyDown['B']);
  EXPECT_EQ(input.typed, "");
  EXPECT_FALSE(input.wheelUp || input.buttonDown[1]);
}

}  // namespace
