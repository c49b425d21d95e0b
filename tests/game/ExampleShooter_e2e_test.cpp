// The shooter of examples/shooter, a game made of action records only, played headless with its input script:
// the greeting and the game-over message answered, rocks shot for points until the third ship is lost, and
// the name typed into the high-score table kept in the registry store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "GamePack_Project.h"
#include "GamePack_Writer.h"
#include "GameRun.h"
#include "runtime/Run_Score.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExample = fs::path(TEST_SOURCE_DIR) / ".." / "examples" / "shooter";
constexpr int32_t kShooterGameId = 270462;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ExampleShooter : public GameRunTest {};

TEST_F(ExampleShooter, IsMadeOfFunctionActionsOnly) {
  const std::string project = ReadText(kExample / "project.json");
  ASSERT_FALSE(project.empty());
  EXPECT_EQ(project.find("\"code\""), std::string::npos);
  EXPECT_FALSE(std::regex_search(project, std::regex("\"executionType\":\\s*2")));
  EXPECT_FALSE(std::regex_search(project, std::regex("\"kind\":\\s*[67],")));
}

TEST_F(ExampleShooter, APlayedSessionEndsInTheHighScoreTable) {
  const fs::path game = dir_ / "shooter.exe";
  gamepack::SaveGameFile(gamepack::LoadProject((kExample / "project.json").string()), game.string());
  environment_ = {{"XDG_CONFIG_HOME", (dir_ / "config").string()}};
  const GameRunResult r =
      Run(game, {"--seed", "7", "--steps", "2000", "--input", (kExample / "play.txt").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("[message] Rocks are falling!"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[message] Game over!"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Top Ten Players"), std::string::npos) << r.err;
  // The first place holds the name the script typed, with the points of the rocks shot.
  std::string rank1;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_ / "config")) {
    if (!entry.is_regular_file()) continue;
    std::smatch m;
    const std::string values = ReadText(entry.path());
    if (std::regex_search(values, m, std::regex("\"Rank1\"=\"([A-P]+)\""))) rank1 = m[1];
  }
  const std::optional<RHighscoreEntry> first = DecodeHighscore(rank1, kShooterGameId);
  ASSERT_TRUE(first.has_value()) << rank1;
  EXPECT_EQ(first->name, "ACE");
  EXPECT_GT(first->score, 0);
  EXPECT_EQ(first->score % 10, 0);
}

}  // namespace
