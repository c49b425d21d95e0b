#include "base/Option_Main.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <variant>

#include "TestGameData.h"
#include "support/Niceness.h"
#include "base/Support_Stream.h"

namespace {

// A settings record with every field away from its default, written field by field in stream order.
CStream NonDefaultRecord(bool showProgressBar, const std::vector<uint8_t>& loadingPicture) {
  CStream s;
  for (int32_t v : {702, 1, 1, 1, 0, -1, 1, 1, 0x123456, 1, 2, 5, 3, 1, 1, 0, 0, 0, 0, 0, 0, 2, 1}) s.WriteInteger(v);
  s.WriteBoolean(showProgressBar);
  if (showProgressBar) {
    WriteBitmapField(s, TinyBmp(3, 2, 0x0000FF, 0x0000FF));
    WriteBitmapField(s, {});
  }
  WriteBitmapField(s, loadingPicture);
  for (int32_t v : {1, 77, 0, 0, 1, 1, 1}) s.WriteInteger(v);  // ImageTransparent .. UninitializedAsZero
  s.WriteInteger(2);
  s.WriteString("max_speed");
  s.WriteString("12");
  s.WriteString("title");
  s.WriteString("\"Hi\"");
  s.WriteInteger(-99);  // what follows the record
  s.SetPosition(0);
  return s;
}

TEST(GameSettings, EveryFieldIsReadInOrder) {
  CStream s = NonDefaultRecord(true, TinyBmp(5, 4, 0x00FF00, 0xFF0000));
  RGameSettings g;
  ASSERT_TRUE(ReadGameSettings(s, g));
  EXPECT_EQ(s.ReadInteger(), -99);

  EXPECT_TRUE(g.StartFullScreen);
  EXPECT_TRUE(g.InterpolatePixels);
  EXPECT_TRUE(g.NoBorder);
  EXPECT_FALSE(g.ShowCursor);
  EXPECT_EQ(g.Scaling, -1);
  EXPECT_TRUE(g.AllowResize);
  EXPECT_TRUE(g.StayOnTop);
  EXPECT_EQ(g.OutsideColor, 0x123456);
  EXPECT_TRUE(g.SetResolution);
  EXPECT_EQ(g.ColorDepth, 2);
  EXPECT_EQ(g.Resolution, 5);
  EXPECT_EQ(g.Frequency, 3);
  EXPECT_TRUE(g.NoButtons);
  EXPECT_TRUE(g.WaitVSync);
  EXPECT_FALSE(g.F4SwitchesScreen);
  EXPECT_FALSE(g.F1ShowsInfo);
  EXPECT_FALSE(g.EscEndsGame);
  EXPECT_FALSE(g.F5F6SaveLoad);
  EXPECT_FALSE(g.F9Screenshot);
  EXPECT_FALSE(g.CloseAsEsc);
  EXPECT_EQ(g.Priority, 2);
  EXPECT_TRUE(g.FreezeOnLoseFocus);
  EXPECT_TRUE(g.ShowProgressBar);
  // The pictures are kept as stored; the loading window decodes them.
  EXPECT_EQ(g.BackBarImage, TinyBmp(3, 2, 0x0000FF, 0x0000FF));
  EXPECT_FALSE(g.FrontBarImage);
  EXPECT_EQ(g.LoadingImage, TinyBmp(5, 4, 0x00FF00, 0xFF0000));
  EXPECT_TRUE(g.ImageTransparent);
  EXPECT_EQ(g.ImageAlpha, 77);
  EXPECT_FALSE(g.ScaleProgressBar);
  EXPECT_FALSE(g.ShowErrors);
  EXPECT_TRUE(g.LogErrors);
  EXPECT_TRUE(g.AbortOnErrors);
  EXPECT_TRUE(g.UninitializedAsZero);
  const std::vector<std::pair<std::string, std::string>> constants{{"max_speed", "12"}, {"title", "\"Hi\""}};
  EXPECT_EQ(g.Constants, constants);
}

// The fields before the pictures and after them, in stream order, as this test knows them.
using RSettingMember = std::variant<bool RGameSettings::*, int32_t RGameSettings::*>;
const RSettingMember kBeforePictures[] = {
    &RGameSettings::StartFullScreen, &RGameSettings::InterpolatePixels, &RGameSettings::NoBorder,
    &RGameSettings::ShowCursor, &RGameSettings::Scaling, &RGameSettings::AllowResize, &RGameSettings::StayOnTop,
    &RGameSettings::OutsideColor, &RGameSettings::SetResolution, &RGameSettings::ColorDepth,
    &RGameSettings::Resolution, &RGameSettings::Frequency, &RGameSettings::NoButtons, &RGameSettings::WaitVSync,
    &RGameSettings::F4SwitchesScreen, &RGameSettings::F1ShowsInfo, &RGameSettings::EscEndsGame,
    &RGameSettings::F5F6SaveLoad, &RGameSettings::F9Screenshot, &RGameSettings::CloseAsEsc,
    &RGameSettings::Priority, &RGameSettings::FreezeOnLoseFocus, &RGameSettings::ShowProgressBar};
const RSettingMember kAfterPictures[] = {
    &RGameSettings::ImageTransparent, &RGameSettings::ImageAlpha, &RGameSettings::ScaleProgressBar,
    &RGameSettings::ShowErrors, &RGameSettings::LogErrors, &RGameSettings::AbortOnErrors,
    &RGameSettings::UninitializedAsZero};

// Records with their Integer fields all distinct and one Boolean field at a time true (then none), so that
// two fields exchanged in the reader show. With the progress bar off the bar pictures are not in the stream.
TEST(GameSettings, EachFieldIsReadFromItsOwnPlace) {
  std::vector<RSettingMember> fields(std::begin(kBeforePictures), std::end(kBeforePictures));
  fields.insert(fields.end(), std::begin(kAfterPictures), std::end(kAfterPictures));
  for (size_t on = 0; on <= fields.size(); ++on) {
    SCOPED_TRACE("field " + std::to_string(on) + " true");
    CStream s;
    s.WriteInteger(702);
    const auto write = [&](size_t i) {
      if (std::holds_alternative<bool RGameSettings::*>(fields[i])) s.WriteBoolean(i == on);
      else s.WriteInteger(static_cast<int32_t>(1000 + i));
    };
    for (size_t i = 0; i < std::size(kBeforePictures); ++i) write(i);
    const bool progressBar = on == std::size(kBeforePictures) - 1;  // ShowProgressBar ends the first part
    if (progressBar) {
      WriteBitmapField(s, {'B', 'M', 1});
      WriteBitmapField(s, {'B', 'M', 2});
    }
    WriteBitmapField(s, {'B', 'M', 3});
    for (size_t i = std::size(kBeforePictures); i < fields.size(); ++i) write(i);
    s.WriteInteger(1);
    s.WriteString("k");
    s.WriteString("v");
    s.WriteInteger(-99);
    s.SetPosition(0);
    RGameSettings g;
    ASSERT_TRUE(ReadGameSettings(s, g));
    EXPECT_EQ(s.ReadInteger(), -99);
    for (size_t i = 0; i < fields.size(); ++i) {
      if (const auto* flag = std::get_if<bool RGameSettings::*>(&fields[i])) EXPECT_EQ(g.**flag, i == on) << i;
      else EXPECT_EQ(g.*std::get<int32_t RGameSettings::*>(fields[i]), static_cast<int32_t>(1000 + i)) << i;
    }
    EXPECT_EQ(g.BackBarImage, progressBar ? RStoredPicture(std::vector<uint8_t>{'B', 'M', 1}) : std::nullopt);
    EXPECT_EQ(g.FrontBarImage, progressBar ? RStoredPicture(std::vector<uint8_t>{'B', 'M', 2}) : std::nullopt);
    EXPECT_EQ(g.LoadingImage, RStoredPicture(std::vector<uint8_t>{'B', 'M', 3}));
    EXPECT_EQ(g.Constants, (std::vector<std::pair<std::string, std::string>>{{"k", "v"}}));
  }
}

TEST(GameSettings, WithoutProgressBarTheRecordHasNoBarPictures) {
  CStream s = NonDefaultRecord(false, {});
  RGameSettings g;
  ASSERT_TRUE(ReadGameSettings(s, g));
  EXPECT_EQ(s.ReadInteger(), -99);
  EXPECT_FALSE(g.ShowProgressBar);
  EXPECT_FALSE(g.BackBarImage || g.FrontBarImage || g.LoadingImage);
  EXPECT_EQ(g.ImageAlpha, 77);
  EXPECT_EQ(g.Constants.size(), 2u);
}

TEST(GameSettings, UndecodablePictureIsKeptAsStoredAndItsBlockConsumed) {
  const std::vector<uint8_t> notAPicture{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  CStream s = NonDefaultRecord(false, notAPicture);
  RGameSettings g;
  ASSERT_TRUE(ReadGameSettings(s, g));
  EXPECT_EQ(g.LoadingImage, notAPicture);  // the loading window shows no picture for it
  EXPECT_EQ(g.ImageAlpha, 77);
  EXPECT_EQ(s.ReadInteger(), -99);
}

TEST(GameSettings, WrongVersionReadsNothingMoreAndLeavesTheDefaults) {
  CStream s;
  for (int32_t v : {701, 1, 1, 1}) s.WriteInteger(v);
  s.SetPosition(0);
  RGameSettings g;
  g.Scaling = 5;
  g.ShowCursor = false;
  g.Constants = {{"a", "b"}};
  EXPECT_FALSE(ReadGameSettings(s, g));
  EXPECT_EQ(s.Position(), 4u);
  EXPECT_EQ(g.Scaling, 100);
  EXPECT_TRUE(g.ShowCursor);
  EXPECT_EQ(g.OutsideColor, 0xFFFFFF);
  EXPECT_EQ(g.ImageAlpha, 255);
  EXPECT_TRUE(g.Constants.empty());
}

TEST(GameSettings, ConstantCounts) {
  const struct {
    int32_t count;
    bool throws;
    size_t read;
  } cases[] = {{0, false, 0}, {-3, false, 0}, {1, false, 1}, {2, true, 0}, {0x7FFFFFFF, true, 0}};
  for (const auto& c : cases) {
    CStream s;
    TestSettings t;
    t.constants = {{"one", "1"}};
    WriteSettings(s, t);
    s.SetPosition(s.Size() - 4 - 4 - 3 - 4 - 1);  // back to the count
    s.WriteInteger(c.count);
    s.SetPosition(0);
    RGameSettings g;
    if (c.throws) {
      EXPECT_THROW(ReadGameSettings(s, g), CStreamError) << c.count;
    } else {
      EXPECT_TRUE(ReadGameSettings(s, g)) << c.count;
      EXPECT_EQ(g.Constants.size(), c.read) << c.count;
    }
  }
}

}  // namespace

namespace {

// Runs ApplyPriority in a child process (so that this one keeps its priority) and returns the niceness
// the child ended with, or -100 when the child did not end normally.
int NicenessAfterApplyPriority(int32_t priority) {
  const pid_t child = fork();
  if (child == 0) {
    RGameSettings settings;
    settings.Priority = priority;
    ApplyPriority(settings);
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    _exit(errno ? 200 : nice + 100);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) - 100 : -100;
}

// Priorities 1 and 2 give niceness -5 and -15 where the system permits it (a privilege or a nice limit), and
// leave it unchanged where it does not; other values never change it.
TEST(GameSettings, PriorityIsRaisedWherePermittedAndOtherwiseLeftAlone) {
  errno = 0;
  const int before = getpriority(PRIO_PROCESS, 0);
  const struct {
    int32_t priority;
    int raised;
  } cases[] = {{0, before}, {1, -5}, {2, -15}, {3, before}, {-1, before}};
  for (const auto& c : cases) {
    const int expected = NicenessPermitted(c.raised) ? c.raised : before;
    EXPECT_EQ(NicenessAfterApplyPriority(c.priority), expected) << "priority " << c.priority;
  }
}

}  // namespace
