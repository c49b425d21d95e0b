// The error window: its text box's content, and the desktop window under whatever video driver the
// environment gives (the offscreen one in tests).
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DesktopVideo.h"
#include "platform/Dialogs.h"
#include "platform/ErrorForm.h"
#include "platform/UiWindow.h"

namespace {

using Lines = std::vector<std::string>;
// The separator line, 43 underscores, that Append puts above each message.
const std::string kRule(43, '_');

// The message is split at each \r, and \n characters are removed wherever they are. An empty
// message is one empty line, a trailing \r adds an empty last line, and "\r\r" gives three empty
// lines.
TEST(ErrorForm, MessagesSplitAtCarriageReturnsWithLineFeedsDropped) {
  struct Case {
    const char* message;
    Lines lines;
  };
  const Case cases[] = {
      {"", {""}},
      {"one", {"one"}},
      {"one\rtwo", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\ntwo", {"onetwo"}},
      {"one\r", {"one", ""}},
      {"\r\r", {"", "", ""}},
      {"Error in code at line 2:\r   \ny =\r\rat position 4: x", {"Error in code at line 2:", "   y =", "", "at position 4: x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorMessageLines(c.message), c.lines) << c.message;
}

TEST(ErrorForm, TextAccumulatesUnderSeparatorsUntilCleared) {
  TErrorForm form;
  EXPECT_EQ(form.Text(), "");
  // Each Append adds an empty line, the rule, then the message's lines. Text joins all lines with
  // \n and ends with one.
  form.Append("FATAL ERROR in\r\naction number 1");
  form.Append("Caf\xE9");
  EXPECT_EQ(form.Lines(), (Lines{"", kRule, "FATAL ERROR in", "action number 1", "", kRule, "Caf\xE9"}));
  EXPECT_EQ(form.Text(), "\n" + kRule + "\nFATAL ERROR in\naction number 1\n\n" + kRule + "\nCaf\xE9\n");
  // Clearing empties the lines, and the next Append starts again with its empty line and rule.
  form.ClearBtnClick();
  EXPECT_TRUE(form.Lines().empty());
  form.Append("again");
  EXPECT_EQ(form.Lines(), (Lines{"", kRule, "again"}));
}

class ErrorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!StartDesktopVideo()) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  }
  void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

  static void PushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
};

// A new error window is 499 x 361 and has its own title.
TEST_F(ErrorWindowTest, WindowHasItsCaptionAndSize) {
  auto window = CreateErrorFormWindow();
  ASSERT_NE(window, nullptr) << SDL_GetError();
  int w = 0, h = 0;
  SDL_GetWindowSize(window->Window(), &w, &h);
  EXPECT_EQ(w, 499);
  EXPECT_EQ(h, 361);
  EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "Error Messages");
}

// The window draws frames over a long text until it is closed, which answers Abort.
TEST_F(ErrorWindowTest, ClosingTheWindowAborts) {
  // SDL_AddTimer below needs the timer subsystem.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
  auto window = CreateErrorFormWindow();
  ASSERT_NE(window, nullptr) << SDL_GetError();
  TErrorForm form;
  // Each Append adds four lines (empty, rule, "line i", the second line), so 500 of them make 2000
  // lines.
  for (int i = 0; i < 500; ++i) form.Append("line " + std::to_string(i) + "\r\nCaf\xE9");
  Uint32 id = SDL_GetWindowID(window->Window());
  for (bool canIgnore : {true, false}) {
    // The callback returns 0, so it fires only once: 250 ms later it pushes a single close for the
    // error window. The id it reads is a local that outlives both runs.
    const SDL_TimerID timer = SDL_AddTimer(
        250,
        [](Uint32, void* windowId) -> Uint32 {
          SDL_Event close{};
          close.type = SDL_WINDOWEVENT;
          close.window.event = SDL_WINDOWEVENT_CLOSE;
          close.window.windowID = *static_cast<Uint32*>(windowId);
          SDL_PushEvent(&close);
          return 0;
        },
        &id);
    ASSERT_NE(timer, 0) << SDL_GetError();
    // The close answers Abort whether ignoring is offered or not.
    EXPECT_EQ(RunErrorForm(*window, form, canIgnore), ErrorChoice::Abort);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  EXPECT_EQ(form.Lines().size(), 500u * 4);  // drawing leaves the text as it was
}

TEST_F(ErrorWindowTest, DesktopDialogsShowErrorsInTheWindow) {
  auto dialogs = MakeDesktopDialogs("Game");
  testing::internal::CaptureStderr();
  // The queued quit ends each error window with Abort. Nothing may reach standard error.
  PushQuit();
  EXPECT_EQ(dialogs->ErrorWindow("first", true), ErrorChoice::Abort);
  PushQuit();
  EXPECT_EQ(dialogs->ErrorWindow("second", false), ErrorChoice::Abort);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // shown in a window, not written out
}

}  // namespace
