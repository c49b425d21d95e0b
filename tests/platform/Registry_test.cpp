// The registry store kept in files: keys and values that outlive the store that wrote them, names that stay
// inside the store's folder, damaged files read as far as they can be, and writes that fail leaving the old
// values in place.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FileReplace.h"
#include "platform/Registry.h"

namespace fs = std::filesystem;

namespace {

class FileRegistry : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("registry_test_" + std::to_string(getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static RRegistryKey Values(std::initializer_list<RRegistryValue> values) { return RRegistryKey{values}; }

  fs::path folder_;
};

TEST_F(FileRegistry, KeysAndValuesOutliveTheStoreThatWroteThem) {
  const std::string eight("\x00\x00\x00\x00\x00\x00\xf0\x3f", 8);
  {
    auto store = MakeFileRegistryStore(folder_.string());
    EXPECT_FALSE(store->Read(RegistryRoot::CurrentUser, "\\Software\\Game").has_value());
    ASSERT_TRUE(store->Write(RegistryRoot::CurrentUser, "\\Software\\Game",
                             Values({{"Name", RegistryKind::String, std::string("a \"b\"\\\n\x01\xe9 c")},
                                     {"Best", RegistryKind::Binary, eight},
                                     {"Flag", RegistryKind::Dword, std::string("\x01\x00\x00\x80", 4)}})));
  }
  auto store = MakeFileRegistryStore(folder_.string());
  // Keys and value names ignore letter case; empty components do not count.
  const std::optional<RRegistryKey> key = store->Read(RegistryRoot::CurrentUser, "software\\\\GAME\\");
  ASSERT_TRUE(key.has_value());
  ASSERT_EQ(key->values.size(), 3u);
  EXPECT_EQ(key->Find("name")->data, std::string("a \"b\"\\\n\x01\xe9 c"));
  EXPECT_EQ(key->Find("BEST")->kind, RegistryKind::Binary);
  EXPECT_EQ(key->Find("best")->data, eight);
  EXPECT_EQ(key->Find("flag")->data, std::string("\x01\x00\x00\x80", 4));
  // The parent exists as a key without values; the roots are apart.
  EXPECT_TRUE(store->Read(RegistryRoot::CurrentUser, "\\Software").has_value());
  EXPECT_FALSE(store->Read(RegistryRoot::LocalMachine, "\\Software").has_value());
  // The file reads as a registry export.
  std::ifstream file(folder_ / "registry/HKEY_CURRENT_USER/software/game/@values");
  std::string line;
  std::getline(file, line);
  EXPECT_EQ(line, "\"Name\"=\"a \\\"b\\\"\\\\\\x0a\\x01\xe9 c\"");
  std::getline(file, line);
  EXPECT_EQ(line, "\"Best\"=hex:00,00,00,00,00,00,f0,3f");
  std::getline(file, line);
  EXPECT_EQ(line, "\"Flag\"=dword:80000001");
}

TEST_F(FileRegistry, KeyNamesNeverLeadOutOfTheStore) {
  auto store = MakeFileRegistryStore(folder_.string());
  for (const char* key : {"..\\..\\escape", "a/../../b", "@values", ".", "x\\..", "\x01"}) {
    ASSERT_TRUE(store->Write(RegistryRoot::Users, key, Values({{"v", RegistryKind::String, key}}))) << key;
    EXPECT_EQ(store->Read(RegistryRoot::Users, key)->Find("v")->data, key);
  }
  for (const auto& entry : fs::recursive_directory_iterator(folder_))
    EXPECT_EQ(entry.path().string().rfind(folder_.string(), 0), 0u);
  EXPECT_FALSE(fs::exists(folder_ / "escape"));
  EXPECT_FALSE(fs::exists(folder_ / "registry" / "b"));
  // Ten thousand characters make no folder: the key cannot be made.
  EXPECT_FALSE(store->Write(RegistryRoot::Users, std::string(10000, 'k'), Values({})));
}

TEST(RegistryText, DamagedLinesAreSkippedAndTheRestRead) {
  const RRegistryKey key = ParseRegistryKeyText(
      "\"a\"=\"1\"\n"
      "garbage\n"
      "\"b\"=hex:0\n"
      "\"c\"=dword:123\n"
      "\"d\"=\"unterminated\n"
      "\"e\"=\"bad \\q escape\"\n"
      "\"f\"=hex:\r\n"
      "\"A\"=\"2\"");
  ASSERT_EQ(key.values.size(), 2u);
  EXPECT_EQ(key.Find("a")->data, "2");  // the later line of the same name wins, as written later
  EXPECT_EQ(key.Find("f")->kind, RegistryKind::Binary);
  EXPECT_EQ(key.Find("f")->data, "");
}

// A write that runs out of room partway (the file size limit stands in for a full disk) leaves the file as it
// was, and no new file behind.
TEST_F(FileRegistry, AFailedWriteLeavesTheOldValues) {
  auto store = MakeFileRegistryStore(folder_.string());
  ASSERT_TRUE(store->Write(RegistryRoot::CurrentUser, "k", Values({{"v", RegistryKind::String, "old"}})));
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  const rlimit small{64, saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written =
      store->Write(RegistryRoot::CurrentUser, "k", Values({{"v", RegistryKind::String, std::string(1000, 'n')}}));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(store->Read(RegistryRoot::CurrentUser, "k")->Find("v")->data, "old");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_ / "registry/HKEY_CURRENT_USER/k")) ++files;
  EXPECT_EQ(files, 1u);
}

TEST(MemoryRegistry, KeepsKeysAndParentsLikeTheFileStore) {
  auto store = MakeMemoryRegistryStore();
  EXPECT_FALSE(store->Read(RegistryRoot::CurrentUser, "a\\b").has_value());
  store->Create(RegistryRoot::CurrentUser, "A\\B");
  EXPECT_TRUE(store->Read(RegistryRoot::CurrentUser, "a").has_value());
  EXPECT_TRUE(store->Read(RegistryRoot::CurrentUser, "\\a\\b").has_value());
  store->Write(RegistryRoot::CurrentUser, "a\\b", RRegistryKey{{{"x", RegistryKind::String, "1"}}});
  EXPECT_EQ(store->Read(RegistryRoot::CurrentUser, "A\\B")->Find("X")->data, "1");
  EXPECT_FALSE(store->Read(RegistryRoot::ClassesRoot, "a").has_value());
}

}  // namespace
