/*
 * Checks how file-filter text is parsed and how wildcard patterns match, then drives a FileBrowser
 * over a scratch folder tree that each test builds fresh. ParseFileFilter turns "name|patterns"
 * text into named pattern lists, and MatchesPattern matches one name against one pattern without
 * regard to case. The fixture builds folders and files under a temporary root. Names turns the
 * browser's entries into strings, with a slash after each folder, so a whole listing can be
 * compared at once. Each test makes a browser from a filter text, a default extension and a start
 * folder, then checks its listing, its navigation or what Accept returns.
 */
#include "platform/FileBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Names and patterns alternate, split by "|", and patterns are split by ";" with empty ones
// dropped. A name with no pattern, or an empty one, gets "*". A trailing "|" adds nothing, and
// empty text gives a single "All files" filter.
TEST(FileFilter, ParsesNamesAndPatterns) {
  const struct {
    std::string_view text;
    std::vector<std::pair<std::string, std::vector<std::string>>> expected;
  } cases[] = {
      {"Game files|*.exe|All|*.*", {{"Game files", {"*.exe"}}, {"All", {"*.*"}}}},
      {"Pictures|*.png;*.bmp;;", {{"Pictures", {"*.png", "*.bmp"}}}},
      {"Text|", {{"Text", {"*"}}}},
      {"Just a name", {{"Just a name", {"*"}}}},
      {"Sounds|*.wav|", {{"Sounds", {"*.wav"}}}},
      {"", {{"All files", {"*"}}}},
  };
  for (const auto& c : cases) {
    const auto filters = ParseFileFilter(c.text);
    ASSERT_EQ(filters.size(), c.expected.size()) << c.text;
    for (size_t i = 0; i < filters.size(); ++i) {
      EXPECT_EQ(filters[i].name, c.expected[i].first) << c.text;
      EXPECT_EQ(filters[i].patterns, c.expected[i].second) << c.text;
    }
  }
}

// "*.*" matches "game" even though it has no dot. The last case is a long run of a's against many
// stars and a final "c" that never occurs, so it must not match.
TEST(FileFilter, MatchesPatterns) {
  const struct { std::string_view name, pattern; bool match; } cases[] = {
      {"GAME.EXE", "*.exe", true},     {"game.exe.bak", "*.exe", false}, {"game", "*.*", true},
      {"x.exe", "?.exe", true},        {"xy.exe", "?.exe", false},       {"", "*", true},
      {"", "?", false},                {"abc", "a*c*", true},            {"abc", "a*d", false},
      {"level10.dat", "level*.dat", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

class FileBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps separate test processes out of each other's folders, and remove_all
    // clears whatever an earlier run left there.
    root_ = fs::temp_directory_path() / ("file_browser_test_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // The dotted folder and file are expected never to be listed; ".hidden.exe" matches "*.exe"
    // but is still absent from every expected listing.
    for (const char* folder : {"sub", "Alpha", ".config"}) fs::create_directories(root_ / folder);
    for (const char* file : {"b.exe", "Game.EXE", "notes.txt", ".hidden.exe", "readme", "sub/inner.exe"})
      std::ofstream(root_ / file) << "x";
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::vector<std::string> Names(const FileBrowser& b) {
    std::vector<std::string> names;
    // Each folder gets a trailing "/" so that a folder and a file of the same name stay distinct
    // in one flat list.
    for (const auto& e : b.Entries()) names.push_back(e.folder ? e.name + "/" : e.name);
    return names;
  }

  fs::path root_;
};

TEST_F(FileBrowserTest, ListsFoldersThenMatchingFiles) {
  FileBrowser b("Game files|*.exe|All|*.*", ".exe", root_.string());
  EXPECT_EQ(b.Folder(), root_.string());
  // Folders come before files, each group in order without regard to case: "b.exe" precedes
  // "Game.EXE", although 'G' sorts before 'b' in ASCII.
  EXPECT_EQ(Names(b), (std::vector<std::string>{"Alpha/", "sub/", "b.exe", "Game.EXE"}));
  b.SetFilter(1);
  EXPECT_EQ(Names(b), (std::vector<std::string>{"Alpha/", "sub/", "b.exe", "Game.EXE", "notes.txt", "readme"}));
  b.SetFilter(7);  // no such filter: nothing changes
  EXPECT_EQ(b.FilterIndex(), 1u);
}

TEST_F(FileBrowserTest, NavigatesFolders) {
  FileBrowser b("*.exe|*.exe", "", root_.string());
  ASSERT_TRUE(b.Enter("sub"));
  EXPECT_EQ(b.Folder(), (root_ / "sub").string());
  EXPECT_EQ(Names(b), std::vector<std::string>{"inner.exe"});
  EXPECT_FALSE(b.Enter("missing"));
  // "../notes.txt" names a file, not a folder, so Enter refuses it and the folder checked on the
  // next line stays "sub".
  EXPECT_FALSE(b.Enter("../notes.txt"));
  EXPECT_EQ(b.Folder(), (root_ / "sub").string());
  ASSERT_TRUE(b.Up());
  EXPECT_EQ(b.Folder(), root_.string());
  // An absolute path is entered as given, and Up at the file system root returns false and stays
  // there.
  ASSERT_TRUE(b.Enter("/"));
  EXPECT_FALSE(b.Up());
  EXPECT_EQ(b.Folder(), "/");
}

TEST_F(FileBrowserTest, StartsInTheCurrentFolderWhenTheGivenOneIsUnreadable) {
  const FileBrowser b("", "", (root_ / "missing").string());
  EXPECT_EQ(b.Folder(), fs::current_path().string());
}

TEST_F(FileBrowserTest, AcceptChoosesFilesAndEntersFolders) {
  const std::string dir = root_.string();
  // A typed name ending in a folder enters that folder and chooses nothing. Otherwise the result
  // is a path in the current folder, or the absolute path as typed. "sub/../other" becomes
  // dir/other.exe, so the path is normalised before the default ".exe" is added.
  const struct { std::string_view typed; std::optional<std::string> chosen; std::string folderAfter; } cases[] = {
      {"", std::nullopt, dir},
      {"b.exe", dir + "/b.exe", dir},
      {"game", dir + "/game.exe", dir},            // no extension, no such file: the default is added
      {"readme", dir + "/readme", dir},            // an existing file without extension is taken as it is
      {"new.dat", dir + "/new.dat", dir},          // need not exist
      {"sub/../other", dir + "/other.exe", dir},
      {"/abs/path.exe", "/abs/path.exe", dir},
      {"sub", std::nullopt, dir + "/sub"},
      {"sub/", std::nullopt, dir + "/sub"},
  };
  for (const auto& c : cases) {
    // A fresh browser for each case, because an Accept that enters a folder would change where the
    // next case starts.
    FileBrowser b("Game files|*.exe", ".exe", dir);
    EXPECT_EQ(b.Accept(c.typed), c.chosen) << c.typed;
    EXPECT_EQ(b.Folder(), c.folderAfter) << c.typed;
  }
}

}  // namespace
