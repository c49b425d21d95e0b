// The runner program's start and end, run as a separate process: exit statuses, messages on standard
// error, and the temporary folder gone afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GamePack_Project.h"
#include "GamePack_Writer.h"
#include "TestGameData.h"
#include "startup/Runner_Load.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int status = -1;
  std::string out, err;
};

class RunnerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = FreshTestFolder("runner_program");
    fs::create_directories(scratch / "tmp");
  }
  void TearDown() override { fs::remove_all(scratch); }

  // Runs `program` with `args` (already quoted for the shell) and its own $TMPDIR.
  RunResult Run(const std::string& program, const std::string& args) {
    const std::string command = "cd '" + scratch.string() + "' && TMPDIR='" + (scratch / "tmp").string() + "' '" +
                                program + "' " + args + " >'" + (scratch / "out").string() + "' 2>'" +
                                (scratch / "err").string() + "'";
    const int raw = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadTextFile(scratch / "out");
    r.err = ReadTextFile(scratch / "err");
    return r;
  }
  bool TempFolderLeft() const { return !fs::is_empty(scratch / "tmp"); }

  fs::path scratch;
};

TEST_F(RunnerProgramTest, CommandLineOnly) {
  const struct {
    const char* args;
    int status;
    const char* inOut;
    const char* inErr;
  } cases[] = {
      {"--help", 0, "Usage: runner [options] GAME [game arguments...]", ""},
      {"--version", 0, "runner ", ""},
      {"--headless", 2, "", "Usage: runner [options] GAME [game arguments...]"},
      {"--bogus game.exe", 2, "", "runner: unknown option '--bogus'\nTry 'runner --help' for more information.\n"},
      {"--steps x game.exe", 2, "", "--steps needs a whole number"},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(RUNNER_EXE, c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.out.find(c.inOut), std::string::npos) << c.args << ": " << r.out;
    EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << ": " << r.err;
    EXPECT_FALSE(TempFolderLeft()) << c.args;
  }
}

TEST_F(RunnerProgramTest, StartupFailuresExitWithStatusOneAndLeaveNoTempFolder) {
  TestGame game;
  game.sections = IntegerBytes({700, 0, 0});  // the sounds section has a wrong version
  WriteFileBytes(scratch / "game.exe", GameFile(GameData(game)));
  WriteFileBytes(scratch / "short.exe", std::vector<uint8_t>(1000, 0));
  fs::create_directories(scratch / "folder.exe");
  WriteFileBytes(scratch / "locked.exe", std::vector<uint8_t>(10, 0));
  fs::permissions(scratch / "locked.exe", fs::perms::none);
  const bool rootReadsAnyway = access((scratch / "locked.exe").c_str(), R_OK) == 0;
  const std::string cannotRead = "[error] Error: Cannot read the game file.\\n" + (scratch / "").string();
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--headless game.exe arg1", "[error] Error: Error in resource data.\n"},
      {"--headless --steps 5 missing.exe", cannotRead + "missing.exe: there is no such file\n"},
      {"--headless folder.exe", cannotRead + "folder.exe: it is a folder\n"},
      {"--headless locked.exe", rootReadsAnyway ? "[error] Error: Not a valid game file.\n"
                                                : cannotRead + "locked.exe: Permission denied\n"},
      {"--headless short.exe", "[error] Error: Not a valid game file.\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(RUNNER_EXE, c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err, c.message) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_FALSE(TempFolderLeft()) << c.args;
  }
}

// A runner with game data at the game data offset of its own file plays that game when it is given only game
// arguments: the runner is copied, cut at the offset and a game's data appended. The runner of a normal build
// is larger than the offset; scripts/test.sh builds a size-optimised one (RUNNER_SMALL_EXE) for this test.
TEST_F(RunnerProgramTest, RunnerCarryingGameDataPlaysItsOwnGame) {
  const char* small = std::getenv("RUNNER_SMALL_EXE");
  if (small == nullptr) GTEST_SKIP() << "RUNNER_SMALL_EXE does not name a size-optimised runner";
  ASSERT_LT(fs::file_size(small), kGameDataOffset) << small << " is too large to carry game data";
  const fs::path own = scratch / "mygame";
  fs::copy_file(small, own);
  gamepack::GameProject project;
  project.gameId = 31;
  gamepack::RoomRecord room;
  room.code = "show_debug_message('carried ' + string(game_id));";
  project.rooms = {{{"rm", room}}};
  project.roomOrder = {0};
  const std::vector<uint8_t> file = gamepack::WriteGameFile(project);
  fs::resize_file(own, kGameDataOffset);
  std::ofstream(own, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(file.data() + kGameDataOffset), file.size() - kGameDataOffset);
  const RunResult r = Run(own.string(), "--headless --steps 1 level2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "carried 31\n");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(TempFolderLeft());
}

}  // namespace
