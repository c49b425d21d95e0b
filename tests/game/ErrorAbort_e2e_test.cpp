// A game that fails while it runs, played headless with the error window answered by the input script: once
// the player has been shown the error that ends the game (Abort, or a fatal error), that is the last box of
// the run. The game's end still runs (its events print, its clean-up removes the temporary folder), but what
// its events would show or ask, and the errors they raise, show nothing; the run ends with the fatal status.
#include <gtest/gtest.h>

#include "GameRun.h"

namespace fs = std::filesystem;

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Each step raises an error that may be ignored; the room's end and the game's end print, show a message, ask
// a question (printing the answer) and raise errors of their own.
std::string FailingGame(const std::string& settings) {
  const std::string ending = "show_message('bye'); " + Say("'asked ' + string(show_question('Sure?'))") +
                             "z = also_missing;";
  return Game({Obj("thing", {Ev(kStep, 0, Say("'step'") + "y = missing;"),
                             Ev(kOther, kRoomEnd, Say("'room end'") + ending),
                             Ev(kOther, 3, Say("'game end'") + ending)})},
              {Room("r", {At(0)})}, settings.empty() ? "" : "\"settings\":{" + settings + "}");
}

TEST_F(GameRunTest, AfterTheErrorThatEndsTheGameWasShownNoBoxFollows) {
  const std::vector<std::string> ended = {"step", "room end", "asked 0", "game end", "asked 0"};
  const struct {
    const char* what;
    const char* settings;
    const char* input;
    int status;
    size_t errors, messages;  // "[error]" and "[message]" lines
    std::vector<std::string> out;
  } cases[] = {
      {"answered Abort", "", "0 answer abort\n", 3, 1, 0, ended},
      {"fatal by the settings", "\"AbortOnErrors\":true", "", 3, 1, 0, ended},
      // Ignored, the game goes on, and the boxes of its end are shown (each question twice: it shows as a
      // message and asks).
      {"ignored", "", "0 answer ignore\n", 0, 4, 4,
       {"step", "step", "room end", "asked 0", "game end", "asked 0"}},
      // Nobody was shown the error: the game's end still speaks to the player.
      {"ended without a window", "\"ShowErrors\":false,\"AbortOnErrors\":true", "", 3, 0, 4, ended},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path input = WriteFile("input.txt", c.input);
    const GameRunResult r = Play(FailingGame(c.settings), {"--steps", "2", "--input", input.string()});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(Count(r.err, "[error] "), c.errors) << r.err;
    EXPECT_EQ(Count(r.err, "[message] "), c.messages) << r.err;
    EXPECT_EQ(Lines(r.out), c.out);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  }
}

}  // namespace
