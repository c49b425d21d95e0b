/*
 * Tests the temporary folder, folder removal, command-line splitting and program launching against
 * the real file system and real `/bin/sh` child processes. Each fixture test gets its own scratch
 * folder and a dialog recorder, and `TearDown` deletes the folder. `TempDir` reports the folder
 * chosen by the latest `CreateTempDirIn`. After a failure it keeps the last name tried. Program
 * tests run shell scripts in a working folder and read back the files those scripts write.
 */
#include "base/Support_File.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "TestGameData.h"
#include "support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Waits for a file that a program started without waiting writes (a program that never writes it is caught
// by the test's time limit).
std::string ReadWhenWritten(const fs::path& path) {
  // A file counts as written only once it ends in a newline, so a line still being written is not
  // returned early. A missing file reads as empty and is polled again.
  for (;;) {
    const std::string text = ReadTextFile(path);
    if (!text.empty() && text.back() == '\n') return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A scratch folder per test, with the dialogs' messages recorded.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test name, so separate tests and parallel runs
    // never share a folder.
    scratch = FreshTestFolder("support_file");
    InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages));
  }
  void TearDown() override {
    fs::remove_all(scratch);
  }
  fs::path scratch;
  std::vector<std::string> messages;
};

TEST_F(FileTest, TempDirIsANewPrivateFolderUnderTheFirstBaseThatWorks) {
  const fs::path notAFolder = scratch / "plain_file";
  WriteText(notAFolder, "x");
  // The plain file cannot hold a folder and must be skipped. `base` does not exist yet, so its
  // missing parents must be created.
  const fs::path base = scratch / "missing" / "parents";
  std::set<std::string> made;
  for (int i = 0; i < 3; ++i) {
    // Three calls in a row must give three distinct folders named `pv_ttt_` plus a number of one
    // to five digits without leading zeros.
    ASSERT_TRUE(CreateTempDirIn({notAFolder.string(), base.string()}));
    const fs::path dir = TempDir();
    EXPECT_EQ(dir.parent_path(), base);
    EXPECT_TRUE(std::regex_match(dir.filename().string(), std::regex("pv_ttt_(0|[1-9][0-9]{0,4})"))) << dir;
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The 0777 mask drops the file-type bits, so the mode must be exactly owner read, write and
    // search, with nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    made.insert(dir.string());
  }
  EXPECT_EQ(made.size(), 3u) << "each run gets a folder of its own";
  // A trailing double slash on the base must not change the parent that the new folder reports.
  ASSERT_TRUE(CreateTempDirIn({base.string() + "//"}));
  EXPECT_EQ(fs::path(TempDir()).parent_path(), base) << TempDir();
  EXPECT_TRUE(messages.empty());
}

// The folders that killed runs left behind go at the next start: those whose lock nobody holds. A running
// runner's folder (its lock held) and a folder without the runner's lock stay.
TEST_F(FileTest, StaleTempFoldersOfRunsThatAreGoneAreRemovedAtStart) {
  const fs::path base = scratch / "stale";
  for (const char* name : {"pv_ttt_11", "pv_ttt_12", "pv_ttt_13"}) {
    fs::create_directories(base / name / "sub");
    WriteText(base / name / "sub" / "sound.wav", "left");
  }
  // `pv_ttt_11` has an unheld lock and must go. `pv_ttt_12`'s lock is held below and must stay.
  // `pv_ttt_13` has no lock file and must stay.
  WriteText(base / "pv_ttt_11.lock", "");
  WriteText(base / "pv_ttt_12.lock", "");
  const int held = open((base / "pv_ttt_12.lock").c_str(), O_RDWR | O_CLOEXEC);
  // `flock` locks belong to the open file description, so this lock blocks a separate open of the
  // same file even inside this process, as another runner's lock would.
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  ASSERT_TRUE(CreateTempDirIn({base.string()}));
  EXPECT_FALSE(fs::exists(base / "pv_ttt_11"));
  EXPECT_FALSE(fs::exists(base / "pv_ttt_11.lock"));
  EXPECT_TRUE(fs::exists(base / "pv_ttt_12" / "sub" / "sound.wav"));
  EXPECT_TRUE(fs::exists(base / "pv_ttt_13" / "sub" / "sound.wav"));
  // The new folder gets a lock file named after it plus `.lock`, and `RemoveTempDir` deletes that
  // file too.
  EXPECT_TRUE(fs::exists(TempDir() + ".lock"));
  RemoveTempDir();
  EXPECT_FALSE(fs::exists(TempDir() + ".lock"));
  close(held);
}

TEST_F(FileTest, NoWorkingBaseFailsAndKeepsTheLastName) {
  const fs::path notAFolder = scratch / "plain_file";
  WriteText(notAFolder, "x");
  // Both bases fail: a plain file, and a path beneath that file.
  EXPECT_FALSE(CreateTempDirIn({notAFolder.string(), (notAFolder / "below").string()}));
  EXPECT_TRUE(messages.empty()) << "the runner shows kTempDirFailedMessage itself";
  EXPECT_EQ(fs::path(TempDir()).parent_path(), notAFolder / "below");
}

TEST_F(FileTest, RemovalTakesTheTreeButNeverFollowsLinks) {
  const fs::path outside = scratch / "outside";
  fs::create_directories(outside / "deep");
  WriteText(outside / "keep.txt", "keep");
  WriteText(outside / "deep" / "keep2.txt", "keep");
  ASSERT_TRUE(CreateTempDirIn({(scratch / "base").string()}));
  const fs::path temp = TempDir();
  fs::create_directories(temp / "a" / "b");
  WriteText(temp / "file.wav", "x");
  WriteText(temp / "a" / "b" / "deep.txt", "x");
  // Links to a folder, to a file and to nothing must be removed as links, leaving their targets
  // untouched.
  fs::create_directory_symlink(outside, temp / "link_to_folder");
  fs::create_directory_symlink(outside, temp / "a" / "link_to_folder");
  fs::create_symlink(outside / "keep.txt", temp / "link_to_file");
  fs::create_symlink(scratch / "nothing", temp / "dangling");

  DeleteFolderTree((temp / "a" / "link_to_folder").string());  // a link named as the folder: left alone
  EXPECT_TRUE(fs::exists(outside / "deep" / "keep2.txt"));

  RemoveTempDir();
  // `symlink_status` tests the entry itself without following links, so any leftover entry counts.
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
  EXPECT_EQ(ReadTextFile(outside / "keep.txt"), "keep");
  EXPECT_EQ(ReadTextFile(outside / "deep" / "keep2.txt"), "keep");
}

TEST_F(FileTest, FoldersOutsideTheTempDirKeepTheirFiles) {
  ASSERT_TRUE(CreateTempDirIn({(scratch / "base").string()}));
  // A sibling whose name merely begins with the temporary folder's name is outside it too, and so is a
  // path that climbs out of it.
  fs::create_directories(scratch / "climbed");
  // For a temporary folder `scratch/base/pv_ttt_3`, the second path is `pv_ttt_37`, a sibling, and
  // the third resolves through `..` twice to `scratch/climbed`.
  for (const fs::path& folder :
       {scratch / "elsewhere", fs::path(TempDir() + "7"), fs::path(TempDir() + "/../../climbed")}) {
    fs::create_directories(folder / "empty" / "empty_too");
    fs::create_directories(folder / "full");
    WriteText(folder / "full" / "data.txt", "x");
    WriteText(folder / "top.txt", "x");
    DeleteFolderTree(folder.string());
    EXPECT_TRUE(fs::exists(folder / "top.txt")) << folder;
    EXPECT_TRUE(fs::exists(folder / "full" / "data.txt")) << folder;
    EXPECT_FALSE(fs::exists(folder / "empty")) << "empty folders still go: " << folder;
  }
  // A folder that does not exist must be handled without failing.
  DeleteFolderTree((scratch / "never_made").string());
  RemoveTempDir();
}

TEST_F(FileTest, UniqueTempFileNamesAreFreeNamesInTheTempDir) {
  ASSERT_TRUE(CreateTempDirIn({scratch.string()}));
  std::set<std::string> names;
  for (int i = 0; i < 40; ++i) {
    // Each name must be the temporary folder plus `/a`, a number and the extension. Writing the
    // file before the next call checks that later names skip taken ones.
    const std::string name = UniqueTempFileName(".mid");
    const std::string prefix = TempDir() + "/a";
    ASSERT_EQ(name.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(std::regex_match(name.substr(prefix.size()), std::regex("(0|[1-9][0-9]{0,4})\\.mid"))) << name;
    EXPECT_FALSE(fs::exists(name));
    WriteText(name, "x");
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 40u);
  RemoveTempDir();
}

TEST(CommandArguments, SplitLikeACommandLine) {
  const struct {
    const char* text;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  lead  trail  ", {"lead", "trail"}},
      {"\"two words\" x", {"two words", "x"}},
      {"pre\"fix mid\"post", {"prefix midpost"}},
      {"\"\"", {""}},
      {"say \\\"hi\\\"", {"say", "\"hi\""}},
      {"C:\\games\\my\\ x", {"C:\\games\\my\\", "x"}},
      {"\"unclosed quote", {"unclosed quote"}},
  };
  // Cases: spaces and tabs separate. Quotes group and can join text on either side. Empty quotes
  // give one empty argument. A backslash before a quote gives a literal quote. Other backslashes
  // stay as written. An unclosed quote runs to the end.
  for (const auto& c : cases) EXPECT_EQ(SplitCommandArguments(c.text), c.args) << c.text;
}

TEST_F(FileTest, RunProgramWaitsInItsWorkingFolderWithItsArguments) {
  // `sh` gives `$0` the first argument after the script, so the two quoted words must arrive as
  // one argument.
  ASSERT_TRUE(RunProgram("/bin/sh", "-c \"pwd > out.txt; echo \\\"$0\\\" >> out.txt\" \"two words\"", scratch.string(), true));
  // The working folder is expected as the canonical path of scratch, with any links resolved.
  EXPECT_EQ(ReadTextFile(scratch / "out.txt"), fs::canonical(scratch).string() + "\ntwo words\n");
}

// The program ends only once the message handler, run between the polls of the wait, has let it go: a wait
// that does not handle messages never returns, and one that does not wait returns before the program wrote.
TEST_F(FileTest, RunProgramHandlesMessagesWhileItWaits) {
  int polls = 0;
  const fs::path go = scratch / "go";
  SetPendingMessageHandler([&] {
    // The third handler call creates `go`, which the child needs before it can finish.
    if (++polls == 3) WriteText(go, "");
  });
  EXPECT_TRUE(RunProgram("/bin/sh", "-c \"while [ ! -e go ]; do sleep 0.01; done; echo done > out.txt\"",
                         scratch.string(), true));
  // The lambda captures locals by reference, so it is cleared before they go out of scope.
  SetPendingMessageHandler(nullptr);
  EXPECT_EQ(ReadTextFile(scratch / "out.txt"), "done\n");
  EXPECT_GE(polls, 3);
}

// The program waits for a file that the test writes only after RunProgram has returned.
TEST_F(FileTest, RunProgramWithoutWaitingReturnsAtOnce) {
  EXPECT_TRUE(RunProgram("/bin/sh", "-c \"while [ ! -e go ]; do sleep 0.01; done; echo done > late.txt\"",
                         scratch.string(), false));
  // The script cannot have written yet, because `go` does not exist until the next line.
  EXPECT_FALSE(fs::exists(scratch / "late.txt"));
  WriteText(scratch / "go", "");
  EXPECT_EQ(ReadWhenWritten(scratch / "late.txt"), "done\n");
}

TEST_F(FileTest, ProgramsThatCannotStartFail) {
  EXPECT_FALSE(RunProgram((scratch / "no_such_program").string(), "", "", true));
  // A name that is not on the search path must fail even when the caller does not wait.
  EXPECT_FALSE(RunProgram("no-such-program-anywhere", "a b", "", false));
  EXPECT_FALSE(RunProgram("/bin/sh", "-c true", (scratch / "no_such_folder").string(), true));
  WriteText(scratch / "not_executable", "#!/bin/sh\n");
  // The file lacks the execute bit, so starting it must fail.
  EXPECT_FALSE(RunProgram((scratch / "not_executable").string(), "", "", true));
}

TEST_F(FileTest, OpenWithShellStartsProgramsDirectlyWithTheirParameters) {
  const fs::path script = scratch / "tool.sh";
  WriteText(script, "#!/bin/sh\necho \"$1|$2|$(pwd)\" > opened.txt\n");
  // `owner_all` replaces the permissions with read, write and execute for the owner only.
  fs::permissions(script, fs::perms::owner_all);
  fs::create_directory(scratch / "work");
  // The relative program path is resolved from the working folder. The arguments split like a
  // command line, so `a b` arrives as `$1`. There is no wait, hence `ReadWhenWritten`.
  EXPECT_TRUE(OpenWithShell("../tool.sh", "\"a b\" c", (scratch / "work").string()));
  EXPECT_EQ(ReadWhenWritten(scratch / "work" / "opened.txt"),
            "a b|c|" + fs::canonical(scratch / "work").string() + "\n");
}

TEST_F(FileTest, OpenWithShellFailures) {
  EXPECT_FALSE(OpenWithShell((scratch / "missing.txt").string(), "", ""));
  EXPECT_FALSE(OpenWithShell("missing.txt", "", scratch.string()));
  // A document needs the desktop's opener; without one on the search path nothing can open it.
  WriteText(scratch / "readme.txt", "x");
  const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  // The folder on `PATH` does not exist, so no opener can be found for a document or for an
  // address.
  setenv("PATH", (scratch / "empty_path").c_str(), 1);
  const bool opened = OpenWithShell((scratch / "readme.txt").string(), "", "");
  const bool openedAddress = OpenWithShell("https://example.org/", "", "");
  // `PATH` is restored before checking so that later tests see the normal environment.
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(openedAddress);
}

}  // namespace
