#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestGameData.h"
#include "platform/GamePath.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "startup/DataNew_Main.h"
#include "base/Option_Main.h"
#include "base/Support_File.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a scratch folder of its own as the working folder, with errors recorded.
class IncludedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = FreshTestFolder("included_files");
    previous = fs::current_path();
    fs::current_path(scratch);
    InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages));
    GameSettings().ShowErrors = true;
  }
  void TearDown() override {
    fs::current_path(previous);
  }
  static CDataFile File(std::string name, int32_t mode, std::string contents = "data") {
    CDataFile file;
    file.fileName = std::move(name);
    file.hasData = true;
    file.stored = true;
    file.data.assign(contents.begin(), contents.end());
    file.exportMode = mode;
    return file;
  }

  fs::path scratch, previous;
  std::vector<std::string> messages;
};

TEST_F(IncludedFileTest, ExportWritesByModeAndKeepsAnExistingFileUnlessOverwriting) {
  CDataFile working = File("level.txt", CDataFile::kToWorkingFolder, "new");
  std::ofstream("level.txt") << "old";
  working.freeAfterExport = false;
  EXPECT_FALSE(working.Export());  // a file is there and overwrite is off
  EXPECT_EQ(ReadTextFile("level.txt"), "old");
  working.overwrite = true;
  EXPECT_TRUE(working.Export());
  EXPECT_EQ(ReadTextFile("level.txt"), "new");

  CDataFile exported = File("music.mid", CDataFile::kToExportFolder, "midi");
  exported.exportFolder = "sub\\deeper";
  EXPECT_TRUE(exported.Export());
  EXPECT_EQ(ReadTextFile(scratch / "sub/deeper/music.mid"), "midi");
  EXPECT_FALSE(exported.hasData);  // freed after the export
  EXPECT_FALSE(exported.Export());  // nothing left to write

  CDataFile none = File("notes.txt", CDataFile::kNoExport);
  EXPECT_TRUE(none.Export());
  EXPECT_FALSE(fs::exists("notes.txt"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(IncludedFileTest, AFailedExportStillFreesTheContents) {
  std::ofstream("taken.dat") << "first run";
  CDataFile file = File("taken.dat", CDataFile::kToWorkingFolder);
  EXPECT_FALSE(file.Export());
  EXPECT_FALSE(file.hasData);
  EXPECT_EQ(ReadTextFile("taken.dat"), "first run");
}

TEST_F(IncludedFileTest, SecureModeRefusesFolderPartsAndTheExportFolder) {
  LoadedGame().secureMode = true;
  CDataFile folder = File("sub\\file.txt", CDataFile::kToWorkingFolder);
  EXPECT_FALSE(folder.Export());
  EXPECT_TRUE(folder.hasData);  // refused before the contents are looked at
  CDataFile located = File("file.txt", CDataFile::kToExportFolder);
  located.exportFolder = "out";
  EXPECT_FALSE(located.Export());
  EXPECT_FALSE(fs::exists("out"));
  EXPECT_EQ(messages, (std::vector<std::string>{"In secure mode you cannot export a data file to sub\\file.txt",
                                                "In secure mode you cannot export a data file to an indicated directory."}));
}

// Every file under `folder`, as paths relative to it.
// The files below `folder` but the temporary folder's lock beside it, which is the runner's own.
std::vector<std::string> FilesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path() != TempDir() + ".lock")
      files.push_back(fs::relative(entry.path(), folder).string());
  return files;
}

// Names holding folders, "..", a drive or an absolute path, exported to the temporary folder (under
// scratch/base; the runner's data folder, where drives lead, under scratch too): the file lands inside the
// folder under the name's last component and nowhere else, and goes at the end. In secure mode a name with a
// folder part is refused with its message instead; one with only a drive lands inside too.
TEST_F(IncludedFileTest, ATemporaryFolderExportStaysInsideTheFolder) {
  setenv("XDG_DATA_HOME", scratch.c_str(), 1);
  const struct {
    std::string name;
    std::string leaf;  // empty: the name names no file
  } cases[] = {
      {"..\\..\\up.txt", "up.txt"},
      {"..\\beside.txt", "beside.txt"},
      {"sub\\inner.txt", "inner.txt"},
      {"a/b/slash.txt", "slash.txt"},
      {"C:drive.txt", "drive.txt"},
      {"C:\\rooted.txt", "rooted.txt"},
      {(scratch / "abs.txt").string(), "abs.txt"},
      {"..", ""},
      {"..\\..", ""},
      {"folder\\", ""},
  };
  for (const bool secure : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + (secure ? " in secure mode" : ""));
      ASSERT_TRUE(CreateTempDirIn({(scratch / "base").string()}));
      LoadedGame().secureMode = secure;
      messages.clear();
      CDataFile file = File(c.name, CDataFile::kToTempFolder, "in");
      file.removeAtEnd = true;
      const bool refused = secure && c.name.find_first_of("\\/") != std::string::npos;
      const bool written = !refused && !c.leaf.empty();
      EXPECT_EQ(file.Export(), written);
      const std::string inside = fs::relative(fs::path(TempDir()) / c.leaf, scratch).string();
      EXPECT_EQ(FilesUnder(scratch), written ? std::vector<std::string>{inside} : std::vector<std::string>{});
      EXPECT_EQ(messages.size(), refused ? 1u : 0u);
      file.Remove();
      EXPECT_EQ(FilesUnder(scratch), std::vector<std::string>{});
      RemoveTempDir();
      fs::remove_all(scratch / "base");
    }
  }
  unsetenv("XDG_DATA_HOME");
}

TEST_F(IncludedFileTest, RemoveAtEndDeletesOnlyFilesMarkedForIt) {
  IncludedFiles().push_back(File("gone.txt", CDataFile::kToWorkingFolder));
  IncludedFiles().push_back(File("kept.txt", CDataFile::kToWorkingFolder));
  IncludedFiles().back().removeAtEnd = false;
  ExportAtStart();
  ASSERT_TRUE(fs::exists("gone.txt") && fs::exists("kept.txt"));
  RemoveAtEnd();
  EXPECT_FALSE(fs::exists("gone.txt"));
  EXPECT_TRUE(fs::exists("kept.txt"));
}

TEST_F(IncludedFileTest, AFileThatWasThereBeforeTheRunAndWasNotOverwrittenSurvivesItsEnd) {
  std::ofstream("saved.dat") << "the player's";
  IncludedFiles().push_back(File("saved.dat", CDataFile::kToWorkingFolder, "blank"));
  // Overwritten by this run's export, so this run's to remove.
  std::ofstream("config.ini") << "old";
  IncludedFiles().push_back(File("config.ini", CDataFile::kToWorkingFolder, "fresh"));
  IncludedFiles().back().overwrite = true;
  // Never exported (mode 0): a file of that name is not this run's.
  std::ofstream("notes.txt") << "mine";
  IncludedFiles().push_back(File("notes.txt", CDataFile::kNoExport));
  ExportAtStart();
  EXPECT_EQ(ReadTextFile("config.ini"), "fresh");
  RemoveAtEnd();
  EXPECT_EQ(ReadTextFile("saved.dat"), "the player's");
  EXPECT_FALSE(fs::exists("config.ini"));
  EXPECT_EQ(ReadTextFile("notes.txt"), "mine");
}

// The export folder and its parents that the export made go at the end once empty; folders that were there,
// or that hold something else by then, stay.
TEST_F(IncludedFileTest, TheFoldersAnExportMadeGoWithItsFile) {
  fs::create_directories("kept");
  IncludedFiles().push_back(File("a.txt", CDataFile::kToExportFolder, "a"));
  IncludedFiles().back().exportFolder = "kept\\made\\deeper";
  IncludedFiles().push_back(File("b.txt", CDataFile::kToExportFolder, "b"));
  IncludedFiles().back().exportFolder = "other\\made";
  ExportAtStart();
  EXPECT_EQ(ReadTextFile("kept/made/deeper/a.txt"), "a");
  std::ofstream("other/made/player.sav") << "saved";
  RemoveAtEnd();
  EXPECT_TRUE(fs::exists("kept"));
  EXPECT_FALSE(fs::exists("kept/made"));
  EXPECT_FALSE(fs::exists("other/made/b.txt"));
  EXPECT_EQ(ReadTextFile("other/made/player.sav"), "saved");
}

TEST_F(IncludedFileTest, GamePathsFindEntriesWhateverTheirLetterCase) {
  fs::create_directories("Data/Levels");
  std::ofstream("Data/Levels/One.txt") << "1";
  EXPECT_EQ(NativePath("data\\LEVELS\\one.TXT"), "Data/Levels/One.txt");
  EXPECT_EQ(NativePath("data\\new\\file.txt"), "Data/new/file.txt");  // missing parts stay as written
  EXPECT_EQ(NativePath(scratch.string() + "/DATA"), (scratch / "Data").string());
  setenv("XDG_DATA_HOME", scratch.c_str(), 1);
  EXPECT_EQ(NativePath("C:\\Games\\x.sav"), (scratch / "runner/drive_c/Games/x.sav").string());
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
