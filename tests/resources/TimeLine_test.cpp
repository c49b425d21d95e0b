/*
 * Checks how a time line section is read and how CTimeLine keeps its moments. Records are written
 * with WriteSlotList into a stream and handed to ReadTimeLineSection, which fills the table that
 * FindTimeLine, GetTimeLine and TimeLineName read. A damaged record fails the whole section and
 * leaves that table empty, and each moment's actions are built as the moment is read. The last
 * test drives CTimeLine directly: moments stay sorted by time, and their event addresses survive
 * insertions and deletions.
 */
#include <gtest/gtest.h>

#include "GamePack_Scripts.h"
#include "resources/TimeLine_Main.h"
#include "startup/Runner_Init.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"

namespace {

using gamepack::MomentRecord;
using gamepack::TimeLineRecord;

CStream TimeLineSection(const std::vector<gamepack::Slot<TimeLineRecord>>& slots) {
  CStream section;
  gamepack::WriteSlotList(section, slots, gamepack::WriteTimeLineRecord);
  // Rewinds so that the reader starts at the first slot.
  section.SetPosition(0);
  return section;
}

TimeLineRecord Moments(std::initializer_list<int32_t> times) {
  TimeLineRecord record;
  // Each moment gets one code action that assigns its own time to x.
  for (int32_t t : times) record.moments.push_back({t, {.actions = {gamepack::CodeAction("x = " + std::to_string(t) + ";")}, .actionCount = {}}});
  return record;
}

class TimeLineTest : public ::testing::Test {
 protected:
  void SetUp() override { InitializeProgram(std::nullopt); }
};

TEST_F(TimeLineTest, SectionIsReadWithItsMoments) {
  CStream section = TimeLineSection({std::nullopt, {{"tl", Moments({10, 20, 30})}}});
  ASSERT_TRUE(ReadTimeLineSection(section));
  EXPECT_EQ(TimeLineName(0), "<undefined>");
  EXPECT_EQ(FindTimeLine("tl"), 1);
  const CTimeLine* line = GetTimeLine(1);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->MomentCount(), 3);
  EXPECT_EQ(line->MomentTime(2), 30);
  // A moment index past the end reads as time 0, and a negative index gives a null event.
  EXPECT_EQ(line->MomentTime(3), 0);
  ASSERT_NE(line->MomentEvent(1), nullptr);
  EXPECT_EQ(line->MomentEvent(1)->Count(), 1);
  EXPECT_EQ(line->MomentEvent(-1), nullptr);
  EXPECT_EQ(NewTimeLineSlot(), 2);
  EXPECT_EQ(TimeLineName(2), "__newtimeline2");
}

TEST_F(TimeLineTest, DamagedRecordsFailTheSection) {
  TimeLineRecord wrongVersion = Moments({1});
  wrongVersion.version = 501;
  TimeLineRecord wrongEvent = Moments({1});
  wrongEvent.moments[0].event.version = 401;
  TimeLineRecord huge = Moments({1});
  huge.moments[0].event.actionCount = 1 << 30;
  // {5, 5} repeats a time and {7, 3} runs backwards; both fail, so the reader wants strictly
  // increasing times.
  const TimeLineRecord cases[] = {wrongVersion, wrongEvent, Moments({5, 5}), Moments({7, 3}), huge};
  for (const TimeLineRecord& record : cases) {
    CStream section = TimeLineSection({{{"tl", record}}});
    EXPECT_FALSE(ReadTimeLineSection(section));
    // A failed read leaves the table empty rather than holding a partly read line.
    EXPECT_EQ(TimeLines().Count(), 0);
  }
  CStream cut = TimeLineSection({{{"tl", Moments({1, 2})}}});
  CStream shorter(std::vector<uint8_t>(cut.Bytes().begin(), cut.Bytes().end() - 3));
  // Dropping the last 3 bytes makes the reader run out of data, which throws instead of returning
  // false.
  EXPECT_ANY_THROW(ReadTimeLineSection(shorter));
  EXPECT_EQ(TimeLines().Count(), 0);
}

// Each moment's actions are made as it is read, so a moment before the damage has reported its unknown
// function and the damaged one has not.
TEST_F(TimeLineTest, UnknownFunctionsAreReportedAsReadUpToTheDamage) {
  std::vector<std::string> messages;
  InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages));
  auto call = [](const std::string& function) {
    gamepack::ActionRecord action;
    action.executionType = kExecuteFunction;
    action.functionName = function;
    return action;
  };
  TimeLineRecord record;
  // Time 2 after time 4 is out of order, so the second moment is the damaged one.
  record.moments = {{4, {.actions = {call("no_such_a")}, .actionCount = {}}},
                    {2, {.actions = {call("no_such_b")}, .actionCount = {}}}};
  CStream section = TimeLineSection({{{"tl", record}}});
  EXPECT_FALSE(ReadTimeLineSection(section));
  EXPECT_EQ(messages, std::vector<std::string>{"Failed to locate action function no_such_a"});
  // Puts back a platform without the recorder, so nothing keeps the address of the local messages
  // once the test ends.
  InstallTestPlatform();
}

TEST_F(TimeLineTest, MomentsStaySorted) {
  CTimeLine line;
  CEvent& at50 = line.AddMoment(50);
  CEvent& at10 = line.AddMoment(10);
  line.AddMoment(30);  // between the two
  // Adding a time that already exists returns that moment's event instead of adding a second one.
  EXPECT_EQ(&line.AddMoment(10), &at10);
  // at50 still refers to the moment at 50 after two insertions before it, which moved it to
  // position 2.
  EXPECT_EQ(line.MomentEvent(2), &at50);
  EXPECT_EQ(line.FindMoment(30), 1);
  EXPECT_EQ(line.FindMoment(31), -1);
  // FirstMomentFrom gives the position of the first moment at or after the time, or the count when
  // there is none: 10.5 gives 1 (the moment at 30), and 51 gives 3.
  const std::pair<double, int32_t> firstFrom[] = {{-5, 0}, {10, 0}, {10.5, 1}, {30, 1}, {50, 2}, {51, 3}};
  for (const auto& [time, position] : firstFrom) EXPECT_EQ(line.FirstMomentFrom(time), position) << time;
  // There is no moment at 15, so nothing is removed.
  line.DeleteMoment(15);
  EXPECT_EQ(line.MomentCount(), 3);
  line.DeleteMoment(10);
  ASSERT_EQ(line.MomentCount(), 2);
  EXPECT_EQ(line.MomentTime(0), 30);
  EXPECT_EQ(line.MomentEvent(1), &at50);
  EXPECT_EQ(CTimeLine().FirstMomentFrom(0), 0);
}

}  // namespace
