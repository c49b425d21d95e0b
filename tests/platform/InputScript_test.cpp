/*
 * Tests the input script engine and the clocks that pace it. A script is parsed from text of "STEP
 * event" lines, and each event waits until a Deliver call at a {step, point} position reaches its
 * step. It then goes to a RecordingSink, to the script's own joystick reports, or to a queue of
 * answers that NextAnswer hands out. The expected logs show that events are ordered by step and,
 * within a step, keep the order of their lines. The clock tests check that virtual time moves only
 * through Wait, and that the system clock's Wait runs the message callback until the time has
 * passed.
 */
#include "platform/InputScript.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "support/RecordingSink.h"

namespace {

// Key names for the scripts: vk_huge gives 300 so that the parser can be seen refusing a known
// name whose code is above 255, just as it refuses the number 256.
std::optional<int> Keys(std::string_view name) {
  if (name == "vk_escape") return 27;
  if (name == "vk_huge") return 300;
  return std::nullopt;
}

TEST(InputScriptTest, EventsArriveOnceTheirStepHasComeInTheirOrder) {
  InputScript script;
  std::string error;
  // The lines of step 3 come before those of step 1, and a CRLF line, a blank line and a comment
  // are mixed in, so the delivery order below cannot simply follow the text.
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
  // Position {0, 1} is before every event's step, so nothing arrives yet.
  script.Deliver({0, 1}, sink);
  EXPECT_TRUE(sink.log.empty());
  // Only the step 1 lines arrive, in file order: "key-down a" logs as 65, the code of 'A', and
  // "text" becomes one char per character, including the inner space. "char space" comes last,
  // after the wheel.
  script.Deliver({2, 1}, sink);
  EXPECT_EQ(sink.log, (std::vector<std::string>{"down 65", "char h", "char i", "char  ", "char t", "char h",
                                                "char e", "char r", "char e", "wheel down", "char  "}));
  sink.log.clear();
  script.Deliver({2, 1}, sink);  // nothing is delivered twice
  EXPECT_TRUE(sink.log.empty());
  // Everything up to step 10 arrives, which takes in steps 3 and 5. The sink logs 10 for a
  // mouse-move of 10.5, and "click right" presses and releases button 2.
  script.Deliver({10, 1}, sink);
  // Escape types its character as a desktop key does.
  EXPECT_EQ(sink.log, (std::vector<std::string>{"down 27", "char \x1b", "up 27", "move 10,20", "press 2",
                                                "release 2", "close"}));
}

TEST(InputScriptTest, AnswersQueueFromTheirStepOn) {
  InputScript script;
  std::string error;
  // The second answer keeps its inner space, so the answer text runs to the end of the line.
  ASSERT_TRUE(script.Parse("2 answer yes\n4 answer /tmp/some file.sav\n", Keys, error)) << error;
  RecordingSink sink;
  // Step 1 is before the first answer's step 2, so the queue stays empty. Answers never reach the
  // sink.
  script.Deliver({1, 1}, sink);
  EXPECT_EQ(script.NextAnswer({1, 1}), std::nullopt);
  script.Deliver({4, 1}, sink);
  EXPECT_EQ(script.NextAnswer({4, 1}), "yes");
  EXPECT_EQ(script.NextAnswer({4, 1}), "/tmp/some file.sav");
  EXPECT_EQ(script.NextAnswer({4, 1}), std::nullopt);
  EXPECT_TRUE(sink.log.empty());
}

// An answer can be taken before Deliver reaches its step, but only while no other event of that
// step comes before it in the script.
TEST(InputScriptTest, AnAnswerDueByAStepIsTakenBeforeItArrivesAndNeverArrivesAgain) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("0 answer first\n0 answer second\n0 key a\n0 answer after a key\n3 answer later\n", Keys,
                           error))
      << error;
  // Asked before the step's first message processing point.
  EXPECT_EQ(script.NextAnswer({0, 0}), "first");
  EXPECT_EQ(script.NextAnswer({0, 0}), "second");
  // The key comes first: the answer after it arrives with it.
  EXPECT_EQ(script.NextAnswer({0, 0}), std::nullopt);
  // Delivering the key also brings the answer that follows it into the queue.
  RecordingSink sink;
  script.Deliver({0, 1}, sink);
  EXPECT_EQ(sink.log, (std::vector<std::string>{"down 65", "up 65"}));
  EXPECT_EQ(script.NextAnswer({0, 1}), "after a key");
  EXPECT_EQ(script.NextAnswer({0, 1}), std::nullopt);
  // An answer of a later step is not taken early; once arrived it waits for the next question.
  EXPECT_EQ(script.NextAnswer({2, 1}), std::nullopt);
  script.Deliver({3, 1}, sink);
  // The answer arrived at {3, 1} and is still waiting when asked at point 2 of the same step.
  EXPECT_EQ(script.NextAnswer({3, 2}), "later");
}

// Each bad script must fail with exactly this message, and the line number counts from 1, blank
// lines included.
TEST(InputScriptTest, MalformedLinesAreRefusedWithTheirLineNumber) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"x key a", "line 1: the step must be a number of 0 or more, or STEP:POINT"},
      {"-1 key a", "line 1: the step must be a number of 0 or more, or STEP:POINT"},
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
      {"1 key-do", "line 1: unknown event 'key-do'"},  // a line cut short
      {"1 joystick-axis 3 1 0", "line 1: joystick-axis needs the joystick, 1 or 2"},
      {"1 joystick-axis 1 7 0", "line 1: joystick-axis takes the joystick, an axis 1-6 and a value 0-65535"},
      {"1 joystick-axis 1 1 65536", "line 1: joystick-axis takes the joystick, an axis 1-6 and a value 0-65535"},
      {"1 joystick-plug 1 6 4",
       "line 1: joystick-plug takes the joystick, its axes, buttons and 0 or 1 for a point of view"},
      {"1 joystick-pov 2 36000", "line 1: joystick-pov takes the joystick and an angle 0-35999 or centred"},
      {"1 joystick-button-up 1 33", "line 1: joystick-button-up takes the joystick and a button 1-32"},
      {"1 joystick-unplug 1 now", "line 1: joystick-unplug takes the joystick only"},
  };
  // A fresh script for each case keeps one failure from affecting the next.
  for (const auto& c : cases) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(c.text, Keys, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A script's joysticks: plugged with their capabilities and centred, then moved, pressed and unplugged as the
// events arrive; events of an unplugged joystick change nothing.
TEST(InputScriptTest, JoysticksFollowTheirEvents) {
  InputScript script;
  std::string error;
  // The first axis line comes before the plug, so it must change nothing. The plug's name keeps
  // its double space, and the joystick 2 plug has no name at all.
  ASSERT_TRUE(script.Parse("0 joystick-axis 1 1 0\n"
                           "0 joystick-plug 1 4 12 1 Pad  of mine\n"
                           "1 joystick-axis 1 1 0\n1 joystick-axis 1 6 65535\n1 joystick-pov 1 9000\n"
                           "1 joystick-button-down 1 1\n1 joystick-button-down 1 32\n"
                           "2 joystick-button-up 1 1\n2 joystick-pov 1 centred\n2 joystick-plug 2 2 2 0\n"
                           "3 joystick-unplug 1\n",
                           Keys, error))
      << error;
  RecordingSink sink;
  script.Deliver({0, 1}, sink);
  // Joystick(0) answers for "joystick 1" in the script: indices here are one less than the
  // script's numbers.
  ASSERT_TRUE(script.Joystick(0).has_value());
  EXPECT_FALSE(script.Joystick(1).has_value());
  const RJoystickReport& first = *script.Joystick(0);
  EXPECT_EQ(first.name, "Pad  of mine");
  EXPECT_EQ((std::array{first.axes, first.buttons, int{first.hasPov}}), (std::array{4, 12, 1}));
  // A newly plugged joystick starts with all six axes at 32768, whatever its axis count.
  EXPECT_EQ(first.position, (std::array{32768, 32768, 32768, 32768, 32768, 32768}));
  EXPECT_EQ(first.pov, kPovCentred);

  script.Deliver({1, 1}, sink);
  // Axis 1 is index 0 and axis 6 is index 5, so every axis is counted from 1 in the script.
  EXPECT_EQ(script.Joystick(0)->position, (std::array{0, 32768, 32768, 32768, 32768, 65535}));
  EXPECT_EQ(script.Joystick(0)->pov, 9000);
  // Buttons 1 and 32 set bits 0 and 31: 0x00000001 | 0x80000000 = 0x80000001.
  EXPECT_EQ(script.Joystick(0)->buttonsDown, 0x80000001u);
  script.Deliver({2, 1}, sink);
  EXPECT_EQ(script.Joystick(0)->buttonsDown, 0x80000000u);
  EXPECT_EQ(script.Joystick(0)->pov, kPovCentred);
  ASSERT_TRUE(script.Joystick(1).has_value());
  EXPECT_EQ(script.Joystick(1)->name, "");
  script.Deliver({3, 1}, sink);
  EXPECT_FALSE(script.Joystick(0).has_value());
  // Joystick events change only the script's reports; none of them reaches the sink.
  EXPECT_TRUE(sink.log.empty());
}

TEST(InputScriptTest, AMissingFileIsNamedInTheError) {
  InputScript script;
  std::string error;
  // A file that cannot be read fails Load, and the error names its path.
  EXPECT_FALSE(script.Load("/nonexistent/input.txt", Keys, error));
  EXPECT_EQ(error, "/nonexistent/input.txt: cannot read the input script");
}

// Virtual time moves only by waiting, and every wait services the messages once.
TEST(ClockTest, VirtualTimeMovesOnlyByWaiting) {
  std::unique_ptr<Clock> clock = MakeVirtualClock();
  int serviced = 0;
  // This wait comes before StartTimer, yet its callback still counts toward the three services
  // checked below.
  clock->Wait(5000, [&] { ++serviced; });
  clock->StartTimer();
  EXPECT_EQ(clock->Now(), 0);
  const int64_t ticks = clock->TickMilliseconds();
  clock->Wait(33333, [&] { ++serviced; });
  clock->Wait(0, [&] { ++serviced; });
  EXPECT_EQ(clock->Now(), 33333);
  // A wait of 33333 moves Now by 33333 but the tick count by 33, so Now counts thousandths of a
  // millisecond and the tick count drops the remainder.
  EXPECT_EQ(clock->TickMilliseconds(), ticks + 33);
  EXPECT_EQ(serviced, 3);
}

// The clock is read against itself: a wait on a busy machine only lasts longer, so nothing here depends on
// how fast the machine is.
TEST(ClockTest, SystemWaitServicesMessagesUntilTheTimeHasPassed) {
  std::unique_ptr<Clock> clock = MakeSystemClock();
  clock->StartTimer();
  int serviced = 0;
  // Only lower bounds are checked, so a slow machine cannot make this fail.
  clock->Wait(3000, [&] { ++serviced; });
  EXPECT_GE(clock->Now(), 3000);
  EXPECT_GE(serviced, 1);
}

}  // namespace
