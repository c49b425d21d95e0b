/*
 * Tests the game loading sequence: ReadGameFile with its header checks, ReadGameContent with its
 * filler and descrambling, ReadSections walking the section table, PrepareGame's compile steps,
 * LoadAndRunGame's file opening and HasGameData's quick check. The fixture installs
 * RecordingDialogs so each error message lands in messages, and it resets the global load form so
 * its recorded progress steps start empty. Tests that loop call SetUp again for each case to start
 * from clean messages and steps. Game files are built by the TestGame helpers and read from memory
 * through a CStream.
 */
#include "startup/Runner_Load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestGameData.h"
#include "resources/Object_Main.h"
#include "resources/Script_Main.h"
#include "resources/TimeLine_Main.h"
#include "script/Code_Constant.h"
#include "script/Code_Error.h"
#include "base/Option_Main.h"
#include "base/Support_Stream.h"
#include "support/TestPlatform.h"

namespace {

// Given for a file that ends or is damaged after the data offset.
constexpr char kCorrupted[] = "Failed to load the game data. File seems corrupted.";
// Given when a section's stored version does not match or its reader fails or is absent.
constexpr char kResourceData[] = "Error: Error in resource data.";

// Every test starts from a fresh loading sequence with its messages recorded.
class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared here because tests call SetUp again inside their loops.
    messages.clear();
    auto dialogs = std::make_unique<RecordingDialogs>(&messages);
    dialogs_ = dialogs.get();
    // New dialogs replace those of any earlier SetUp and dialogs_ follows them, so chosenFile has
    // to be set after each SetUp.
    InstallTestPlatform(std::move(dialogs));
    // The load form is global, so steps from an earlier test would otherwise remain.
    LoadForm().Reset();
  }
  void TearDown() override {
    LoadForm().Reset();
  }

  // Reads from memory and skips the file opening done by LoadAndRunGame.
  bool ReadFile(const std::vector<uint8_t>& file) {
    CStream stream(file);
    return ReadGameFile(stream);
  }

  std::vector<std::string> messages;
  RecordingDialogs* dialogs_ = nullptr;
};

// A game whose content holds an empty extension packages section, then the sounds section with a version
// that no game has, so that reading stops there whichever sections can be read.
TestGame SmallGame() {
  TestGame game;
  // 700 is the extension packages version and the next 0 leaves that section empty. The last 0 is
  // read as the sounds version, which the table expects as 400.
  game.sections = IntegerBytes({700, 0, 0});
  return game;
}

std::vector<RLoadProgress> Steps(std::initializer_list<std::pair<int, const char*>> steps) {
  std::vector<RLoadProgress> out;
  for (const auto& [percent, caption] : steps) out.push_back({percent, caption});
  return out;
}

TEST_F(LoadingTest, ValidGameIsReadUpToTheFirstFailingSection) {
  TestGame game = SmallGame();
  game.debugMode = true;
  game.settings.constants = {{"speed", "4"}};
  EXPECT_FALSE(ReadFile(GameFile(GameData(game))));
  EXPECT_EQ(messages, std::vector<std::string>{kResourceData});
  // The header adds 0 "Loading" and 1 "Reading data", then each section adds its own step. The
  // walk ends at sounds (5 %), where the version fails.
  EXPECT_EQ(LoadForm().Steps(), Steps({{0, "Loading"}, {1, "Reading data"}, {0, "Loading extension packages"}, {5, "Loading sounds"}}));
  EXPECT_TRUE(LoadedGame().debugMode);
  EXPECT_EQ(LoadedGame().gameId, 4242);
  EXPECT_EQ(LoadedGame().guid, game.guid);
  // The constants reach the global settings before the failing section.
  ASSERT_EQ(GameSettings().Constants.size(), 1u);
  EXPECT_EQ(GameSettings().Constants[0].second, "4");
}

TEST_F(LoadingTest, EachHeaderFailureShowsItsOwnMessage) {
  const auto withGame = [](auto change) {
    TestGame game = SmallGame();
    change(game);
    return GameFile(GameData(game));
  };
  std::vector<uint8_t> damagedContent = GameFile(GameData(SmallGame()));
  damagedContent.back() ^= 0xFF;  // the content block's checksum no longer matches
  // The first two cases straddle kGameDataOffset: a file one byte short is not a game file, while
  // one that ends exactly there counts as corrupted. The loading window records steps only for the
  // block checks, which come later.
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    const char* message;
    bool loadingWindowShown;
  } cases[] = {
      {"shorter than the data offset", std::vector<uint8_t>(kGameDataOffset - 1, 0), "Error: Not a valid game file.", false},
      {"exactly the data offset", std::vector<uint8_t>(kGameDataOffset, 0), kCorrupted, false},
      {"wrong magic", withGame([](TestGame& g) { g.magic = 1234320; }), "Error: Not a valid game file.", false},
      {"wrong version", withGame([](TestGame& g) { g.version = 701; }), "Error: Wrong version number.", false},
      {"settings version 701", withGame([](TestGame& g) { g.settings.version = 701; }), kResourceData, false},
      {"damaged library block", withGame([](TestGame& g) { g.damagedLibrary = true; }), kCorrupted, true},
      {"damaged content block", damagedContent, kCorrupted, true},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_FALSE(ReadFile(c.file)) << c.what;
    EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(!LoadForm().Steps().empty(), c.loadingWindowShown) << c.what;
  }
}

TEST_F(LoadingTest, GameFileOnDiskIsOpenedOrAskedFor) {
  const std::string path = ::testing::TempDir() + "/runner_load_game_" + std::to_string(getpid()) + ".exe";
  WriteFileBytes(path, GameFile(GameData(SmallGame())));
  // The file on disk fails at the same sounds section, so the run ends as StartupFailed.
  EXPECT_EQ(LoadAndRunGame(path), GameOutcome::StartupFailed);
  EXPECT_EQ(messages, std::vector<std::string>{kResourceData});

  SetUp();
  EXPECT_EQ(LoadAndRunGame(path + ".missing"), GameOutcome::StartupFailed);
  EXPECT_EQ(messages, std::vector<std::string>{"Error: Cannot read the game file.\n" + path + ".missing: there is no such file"});

  SetUp();  // no game named: the open dialog chooses it
  dialogs_->chosenFile = path;
  // Set after SetUp, because SetUp installs new dialogs.
  EXPECT_EQ(LoadAndRunGame(""), GameOutcome::StartupFailed);
  EXPECT_EQ(messages, std::vector<std::string>{kResourceData});

  SetUp();  // the dialog is cancelled: no message, nothing loaded
  // This SetUp leaves chosenFile unset, and the open dialog then counts as cancelled.
  EXPECT_EQ(LoadAndRunGame(""), GameOutcome::Cancelled);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(LoadForm().Steps().empty());
  std::filesystem::remove(path);
}

TEST_F(LoadingTest, TruncatedGameDataIsReportedAsCorruptedAtEveryLength) {
  const std::vector<uint8_t> file = GameFile(GameData(SmallGame()));
  // Every length from the data offset to one byte short of the whole file must give the corrupted
  // message. ASSERT stops at the first length that does not.
  for (size_t length = kGameDataOffset; length < file.size(); ++length) {
    SetUp();
    EXPECT_FALSE(ReadFile(std::vector<uint8_t>(file.begin(), file.begin() + static_cast<ptrdiff_t>(length))));
    ASSERT_EQ(messages, std::vector<std::string>{kCorrupted}) << "length " << length;
  }
}

TEST_F(LoadingTest, TruncatedContentFailsAsCorruptedUntilTheFailingVersionIsComplete) {
  const TestGame game = SmallGame();
  const std::vector<uint8_t> content = ContentBytes(game);
  // Only the complete content reaches the sounds version, so only that length gives kResourceData
  // and every shorter cut gives kCorrupted.
  const size_t firstSectionEnd = content.size();  // after the version of the sounds section
  for (size_t length = 0; length <= content.size(); ++length) {
    SetUp();
    const std::vector<uint8_t> cut(content.begin(), content.begin() + static_cast<ptrdiff_t>(length));
    EXPECT_FALSE(ReadFile(GameFile(GameData(game, cut))));
    ASSERT_EQ(messages, std::vector<std::string>{length >= firstSectionEnd ? kResourceData : kCorrupted})
        << "length " << length;
  }
}

TEST_F(LoadingTest, ContentIsDescrambledAfterTheFillerAndOneByteLater) {
  const struct {
    int32_t fillerBefore, fillerAfter, seed;
  } cases[] = {{0, 0, 0}, {3, 2, -1}, {1, 7, -300}, {2, 0, 1000}, {0, 4, -1000000}, {-4, -1, 734281}};
  for (const auto& c : cases) {
    SetUp();
    TestGame game = SmallGame();
    game.fillerBefore = c.fillerBefore;
    game.fillerAfter = c.fillerAfter;
    game.seed = c.seed;
    // A different id for each case, so an id left from an earlier case cannot pass.
    game.gameId = 900 + c.fillerAfter;
    // ContentBytes sets this to the index of the byte just after the filler, which the reader
    // leaves as stored.
    size_t plain = 0;
    CStream content(ContentBytes(game, &plain));
    EXPECT_FALSE(ReadGameContent(content));  // stops at the sounds section, whose version is wrong
    EXPECT_EQ(messages, std::vector<std::string>{kResourceData}) << c.seed;
    EXPECT_EQ(LoadedGame().gameId, game.gameId) << c.seed;
    EXPECT_EQ(LoadedGame().guid, game.guid) << c.seed;
    EXPECT_EQ(content.Bytes()[plain], 0x44) << "the byte after the filler stays as stored, seed " << c.seed;
  }
}

TEST_F(LoadingTest, FillerCountsBeyondTheContentAreAReadError) {
  // Each head claims a filler far longer than the bytes that follow.
  for (const std::vector<int32_t>& head : {std::vector<int32_t>{0x7FFFFFFF, 0, 1},
                                           std::vector<int32_t>{0, 0x40000000, 5, 1, 2}}) {
    CStream content(IntegerBytes(head));
    EXPECT_THROW(ReadGameContent(content), CStreamError);
  }
}

// The sections and their progress steps as the loading sequence defines them.
const struct {
  int32_t version;
  int percent;
  const char* caption;
} kExpectedSections[] = {
    {700, 0, "Loading extension packages"}, {400, 5, "Loading sounds"},      {400, 10, "Loading sprites"},
    {400, 23, "Loading backgrounds"},       {420, 30, "Loading paths"},      {400, 32, "Loading scripts"},
    {540, 34, "Loading fonts"},             {500, 36, "Loading time lines"}, {400, 38, "Loading objects"},
    {420, 40, "Loading rooms"},             {620, 43, "Loading included files"}, {600, 45, "Loading help"},
    {500, 47, "Loading library init code"}, {700, 49, "Loading room order"},
};

// Accepts a section without reading its bytes, so a stream of bare versions is consumed exactly.
bool ReadNothing(CStream&) { return true; }
bool Refuse(CStream&) { return false; }

// Copies the real table, keeping versions, percents and captions, and swaps only the readers.
std::vector<RGameSection> SectionsReadBy(SectionReader reader) {
  std::vector<RGameSection> sections(GameSections().begin(), GameSections().end());
  for (RGameSection& s : sections) s.reader = reader;
  return sections;
}

std::vector<int32_t> ExpectedVersions() {
  std::vector<int32_t> versions;
  for (const auto& s : kExpectedSections) versions.push_back(s.version);
  return versions;
}

TEST_F(LoadingTest, SectionsAreWalkedInOrderWithTheirProgressSteps) {
  CStream stream(IntegerBytes(ExpectedVersions()));
  EXPECT_TRUE(ReadSections(stream, SectionsReadBy(ReadNothing)));
  EXPECT_TRUE(messages.empty());
  // Nothing left shows that the 14 versions were each read once, one for each of the 14 sections.
  EXPECT_EQ(stream.Remaining(), 0u);
  std::vector<RLoadProgress> expected;
  for (const auto& s : kExpectedSections) expected.push_back({s.percent, s.caption});
  EXPECT_EQ(LoadForm().Steps(), expected);
}

TEST_F(LoadingTest, FirstFailingSectionStopsTheWalk) {
  // Version 540 in kExpectedSections.
  const size_t failing = 6;  // the fonts section
  const struct {
    const char* what;
    int32_t storedVersion;
    SectionReader reader;
  } cases[] = {{"wrong version", 541, ReadNothing}, {"reader fails", 540, Refuse}, {"no reader", 540, nullptr}};
  for (const auto& c : cases) {
    SetUp();
    std::vector<int32_t> versions = ExpectedVersions();
    versions[failing] = c.storedVersion;
    std::vector<RGameSection> sections = SectionsReadBy(ReadNothing);
    sections[failing].reader = c.reader;
    CStream stream(IntegerBytes(versions));
    EXPECT_FALSE(ReadSections(stream, sections)) << c.what;
    EXPECT_EQ(messages, std::vector<std::string>{kResourceData}) << c.what;
    // Seven steps: six for the sections before fonts and one for fonts itself, recorded before its
    // version or reader is checked.
    ASSERT_EQ(LoadForm().Steps().size(), failing + 1) << c.what;
    EXPECT_EQ(LoadForm().Steps().back().caption, "Loading fonts") << c.what;
  }
}

// After loading, the constants are defined, every script, time line and object compiled and the graphics
// prepared, each behind its progress step, and the window ends at 100 % "Ready". The first failing step stops the rest.
TEST_F(LoadingTest, PreparationStepsRunInOrder) {
  // Emptied so that only the constant, and later the bad time line, affect preparation.
  Objects().Clear();
  TimeLines().Clear();
  Scripts().Clear();
  GameSettings().Constants = {{"PREPARED_LIMIT", "6 * 7"}};
  EXPECT_TRUE(PrepareGame());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(LoadForm().Steps(), Steps({{50, "Extracting included files"}, {54, "Preparing extension pacakges"},
                                       {56, "Preparing constants"},
                                       {58, "Compiling scripts"},
                                       {70, "Compiling time line actions"},
                                       {72, "Compiling object actions"}, {80, "Preparing sounds"},
                                       {90, "Preparing graphics"}, {100, "Ready"}}));
  RValue limit;
  ASSERT_TRUE(FindConstant("PREPARED_LIMIT", limit));
  // The constant's text "6 * 7" is evaluated when it is defined, giving 42.
  EXPECT_EQ(limit.real, 42);

  // A step that fails stops there. The compile error shown in the error window is all the player sees: the
  // step's own message follows only where errors are not shown, as the one word of the failure.
  GetTimeLine(NewTimeLineSlot())->AddMoment(0).AddCodeAction("x = = 1");
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "errors shown" : "errors not shown");
    LoadForm().Reset();
    messages.clear();
    // Reset so that a compile error recorded in the previous round does not carry into this one.
    CurrentErrorState() = ErrorState();
    GameSettings().ShowErrors = shown;
    EXPECT_FALSE(PrepareGame());
    ASSERT_EQ(messages.size(), 1u);
    if (shown) EXPECT_TRUE(messages[0].starts_with("COMPILATION ERROR in code action")) << messages[0];
    else EXPECT_EQ(messages[0], "Failed to compile the actions in the time lines.");
    EXPECT_EQ(LoadForm().Steps().back().caption, "Compiling time line actions");
  }
  // Restores ShowErrors and removes the bad time line and its recorded error, so later tests do
  // not meet them.
  GameSettings().ShowErrors = true;
  TimeLines().Clear();
  CurrentErrorState() = ErrorState();
}

TEST(GameSectionTable, MatchesTheSectionsOfTheGameContent) {
  // The table must list the sections in the order the content stores them; any reordering fails
  // here.
  ASSERT_EQ(GameSections().size(), std::size(kExpectedSections));
  for (size_t i = 0; i < GameSections().size(); ++i) {
    EXPECT_EQ(GameSections()[i].version, kExpectedSections[i].version) << i;
    EXPECT_EQ(GameSections()[i].percent, kExpectedSections[i].percent) << i;
    EXPECT_STREQ(GameSections()[i].caption, kExpectedSections[i].caption) << i;
  }
}

TEST(HasGameData, LooksForTheMagicNumberAtTheDataOffset) {
  const std::string path = ::testing::TempDir() + "/runner_has_game_data";
  // The magic must be at kGameDataOffset. A file of offset + 3 zero bytes is too short to hold it
  // there, and a file that starts with the magic has it in the wrong place.
  const struct {
    std::vector<uint8_t> file;
    bool expected;
  } cases[] = {
      {GameFile(IntegerBytes({kGameMagic})), true},
      {GameFile(IntegerBytes({kGameMagic + 1})), false},
      {std::vector<uint8_t>(kGameDataOffset + 3, 0), false},
      {IntegerBytes({kGameMagic}), false},
  };
  for (const auto& c : cases) {
    WriteFileBytes(path, c.file);
    EXPECT_EQ(HasGameData(path), c.expected) << c.file.size();
  }
  std::filesystem::remove(path);
  // Once the file is removed, the check gives false and does not throw.
  EXPECT_FALSE(HasGameData(path));
}

}  // namespace
