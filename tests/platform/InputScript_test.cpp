#include "platform/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "support/RecordingSink.h"

namespace {

std::optional<int> Keys(std::string_view name) {
  if (name == "vk_escape") return 27;
  if (name == "vk_huge") return 300;
  return std::nullopt;
}

TEST(InputScriptTest, EventsArriveOnceTheirStepHasComeInTheirOrder) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("# a comment\n"
                           "3 key vk_escape\r\n"
                           "\n"
                           "1 key-down a\n"
                           "1 text hi there\n"
                           "3 mouse-move 10.5 20\n"
                           "3 click right\n"
                           "1 wheel down\n"
                           "5 close\n"
                           "1 char space\n",
                           Keys, error))
      << error;
  RecordingSink sink;
  script.Deliver(0, sink);
  EXPECT_TRUE(sink.log.empty());
  script.Deliver(2, sink);
  EXPECT_EQ(sink.log, (std::vector<std::string>{"down 65", "char h", "char i", "char  ", "char t", "char h",
                                                "char e", "char r", "char e", "wheel down", "char  "}));
  sink.log.clear();
  script.Deliver(2, sink);  // nothing is delivered twice
  EXPECT_TRUE(sink.log.empty());
  script.Deliver(10, sink);
  // Escape types its character as a desktop key does.
  EXPECT_EQ(sink.log, (std::vector<std::string>{"down 27", "char \x1b", "up 27", "move 10,20", "press 2",
                                                "release 2", "close"}));
}

TEST(InputScriptTest, AnswersQueueFromTheirStepOn) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("2 answer yes\n4 answer /tmp/some file.sav\n", Keys, error)) << error;
  RecordingSink sink;
  script.Deliver(1, sink);
  EXPECT_EQ(script.NextAnswer(), std::nullopt);
  script.Deliver(4, sink);
  EXPECT_EQ(script.NextAnswer(), "yes");
  EXPECT_EQ(script.NextAnswer(), "/tmp/some file.sav");
  EXPECT_EQ(script.NextAnswer(), std::nullopt);
  EXPECT_TRUE(sink.log.empty());
}

TEST(InputScriptTest, MalformedLinesAreRefusedWithTheirLineNumber) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"x key a", "line 1: the step must be a number of 0 or more"},
      {"-1 key a", "line 1: the step must be a number of 0 or more"},
      {"\n1", "line 2: an event is missing after the step"},
      {"1 key", "line 1: key takes one key"},
      {"1 key 256", "line 1: unknown key '256'"},
      {"1 key vk_huge", "line 1: unknown key 'vk_huge'"},
      {"1 key-down vk_nothing", "line 1: unknown key 'vk_nothing'"},
      {"1 char ab", "line 1: char takes one character"},
      {"1 mouse-move 1", "line 1: mouse-move takes two numbers"},
      {"1 mouse-move 1 y", "line 1: mouse-move takes two numbers"},
      {"1 click 4", "line 1: click takes left, right, middle or 1-3"},
      {"1 wheel left", "line 1: wheel takes up or down"},
      {"1 close now", "line 1: close takes nothing"},
      {"1 answer", "line 1: answer needs a text"},
      {"1 jump", "line 1: unknown event 'jump'"},
  };
  for (const auto& c : cases) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(c.text, Keys, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(InputScriptTest, AMissingFileIsNamedInTheError) {
  InputScript script;
  std::string error;
  EXPECT_FALSE(script.Load("/nonexistent/input.txt", Keys, error));
  EXPECT_EQ(error, "/nonexistent/input.txt: cannot read the input script");
}

// Virtual time moves only by waiting, and every wait services the messages once.
TEST(ClockTest, VirtualTimeMovesOnlyByWaiting) {
  std::unique_ptr<Clock> clock = MakeVirtualClock();
  int serviced = 0;
  clock->Wait(5000, [&] { ++serviced; });
  clock->StartTimer();
  EXPECT_EQ(clock->Now(), 0);
  const int64_t ticks = clock->TickMilliseconds();
  clock->Wait(33333, [&] { ++serviced; });
  clock->Wait(0, [&] { ++serviced; });
  EXPECT_EQ(clock->Now(), 33333);
  EXPECT_EQ(clock->TickMilliseconds(), ticks + 33);
  EXPECT_EQ(serviced, 3);
}

TEST(ClockTest, SystemWaitServicesMessagesUntilTheTimeHasPassed) {
  std::unique_ptr<Clock> clock = MakeSystemClock();
  clock->StartTimer();
  int serviced = 0;
  clock->Wait(3000, [&] { ++serviced; });
  EXPECT_GE(clock->Now(), 3000);
  EXPECT_GE(serviced, 1);
}

}  // namespace
