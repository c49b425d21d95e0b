// The message and high-score forms in windows of their own on a desktop (SDL's offscreen driver here): the
// window takes the form's size, and the keys and characters the desktop sends it reach the form.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DesktopVideo.h"
#include "platform/Dialogs.h"
#include "platform/MessageForm.h"
#include "platform/ScoreForm.h"

namespace {

class DesktopFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!StartDesktopVideo()) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  }
  void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

  // The id SDL gives the next window it makes: ids count up.
  static Uint32 NextWindowId() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    const Uint32 id = SDL_GetWindowID(probe);
    SDL_DestroyWindow(probe);
    return id + 1;
  }

  // Events for the next window, sent once it is there (the timer looks again every 50 ms until then).
  struct RTyping {
    Uint32 window = 0;
    std::string text;
    bool enter = false;
    int width = 0, height = 0;  // the window's client size when the events were sent
  };
  static Uint32 Send(Uint32, void* data) {
    auto* typing = static_cast<RTyping*>(data);
    SDL_Window* window = SDL_GetWindowFromID(typing->window);
    if (window == nullptr) return 50;
    SDL_GetWindowSize(window, &typing->width, &typing->height);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = typing->window;
    SDL_strlcpy(text.text.text, typing->text.c_str(), sizeof text.text.text);
    SDL_PushEvent(&text);
    if (typing->enter) {
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      key.key.windowID = typing->window;
      key.key.keysym.sym = SDLK_RETURN;
      SDL_PushEvent(&key);
    }
    return 0;
  }
};

TEST_F(DesktopFormsTest, TheMessageFormTakesTheDesktopsCharacters) {
  auto dialogs = MakeDesktopDialogs("Game");
  const RMessageSettings settings;
  TMessageForm form(settings, "Pick", "&Yes", "", "&No");
  RTyping typing{NextWindowId(), "n", false};
  const SDL_TimerID timer = SDL_AddTimer(200, Send, &typing);
  ASSERT_NE(timer, 0) << SDL_GetError();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(dialogs->ShowForm(form));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // shown in a window, not written out
  EXPECT_TRUE(form.Closed());
  EXPECT_EQ(form.Result(), 3);
  EXPECT_EQ(typing.width, form.Width());
  EXPECT_EQ(typing.height, form.Height());
}

TEST_F(DesktopFormsTest, TheHighScoreFormTakesTheTypedNameAndEnter) {
  auto dialogs = MakeDesktopDialogs("Game");
  RHighscoreList list;
  TScoreForm form({}, list, 1);
  RTyping typing{NextWindowId(), "Al", true};
  const SDL_TimerID timer = SDL_AddTimer(200, Send, &typing);
  ASSERT_NE(timer, 0) << SDL_GetError();
  EXPECT_TRUE(dialogs->ShowForm(form));
  EXPECT_TRUE(form.Closed());
  EXPECT_EQ(form.TypedName(), "Al");
  EXPECT_EQ(typing.width, 360);
  EXPECT_EQ(typing.height, 400);
}

TEST_F(DesktopFormsTest, AMenuOrColourLeftByQuittingChoosesNothing) {
  auto dialogs = MakeDesktopDialogs("Game");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  std::vector<std::string> items(100000, "item");
  items[1] = "-";
  EXPECT_EQ(dialogs->ShowMenu(10, 10, items), std::nullopt);
  SDL_PushEvent(&quit);
  EXPECT_EQ(dialogs->ChooseColor(255), std::nullopt);
}

}  // namespace
