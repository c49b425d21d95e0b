// The readers of extension packages, included files, game information, library initialization code and room
// order, fed with records written by gamepack.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "GamePack_Extension.h"
#include "GamePack_IncludedFile.h"
#include "GamePack_LibraryInit.h"
#include "TestGameData.h"
#include "resources/Library_Init.h"
#include "resources/Room_Order.h"
#include "startup/DataNew_Main.h"
#include "runtime/Extension_Main.h"
#include "runtime/Help_Main.h"
#include "base/Support_File.h"
#include "base/Support_Sync.h"
#include "support/TestPlatform.h"

namespace fs = std::filesystem;
using namespace gamepack;

namespace {

// The single message the package reader reports through the dialogs, however many packages or
// files in the section are damaged.
constexpr char kPackageError[] = "Error in loading extension packages.";

// Each test reads packages into a temporary folder of its own, with the messages recorded.
class PackageTest : public ::testing::Test {
 protected:
  // Each test gets a fresh folder with the runner's temporary folder inside it, so package files
  // land there; dialog messages are captured in messages.
  void SetUp() override {
    base_ = FreshTestFolder("packages");
    ASSERT_TRUE(CreateTempDirIn({base_.string()}));
    InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages));
  }
  void TearDown() override {
    // The temporary folder is released first, then the whole test folder that held it is deleted.
    RemoveTempDir();
    fs::remove_all(base_);
  }

  // Writes the records with gamepack's writer, rewinds and reads them back; a successful read must
  // consume the whole section.
  bool Read(const std::vector<ExtensionPackageRecord>& packages) {
    CStream s;
    WriteExtensionPackages(s, packages);
    s.SetPosition(0);
    const bool ok = ReadExtensionPackages(s);
    if (ok) {
      EXPECT_EQ(s.Remaining(), 0u);
    }
    return ok;
  }

  fs::path base_;
  std::vector<std::string> messages;
};

ExtensionFunctionRecord Function(std::string name, std::string externalName, int32_t id) {
  ExtensionFunctionRecord f;
  f.name = std::move(name);
  f.externalName = std::move(externalName);
  f.id = id;
  return f;
}

// A package with a library, a code file, a file without contents and a plain file in a sub-folder.
ExtensionPackageRecord ToolsPackage() {
  ExtensionPackageRecord p;
  p.name = "Tools";
  // The backslash separates folder levels, so the files are expected under "tools/v1" (see the
  // folder checked further down).
  p.folderName = "tools\\v1";
  p.seed = -300;

  ExtensionFileRecord library;
  library.fileName = "tools.so";
  library.kind = 1;
  library.initFunction = "tools_init";
  library.contents = {0x7F, 'E', 'L', 'F', 0, 1, 2};
  // The padded name and empty external name show that the reader trims names and falls back to the
  // name when the external name is empty.
  ExtensionFunctionRecord add = Function("  tools_add ", "", 3);
  add.callingConvention = 12;
  // With five arguments every argument type is read as real (2), whatever is set here; result type
  // 7 is likewise read as 2.
  add.argumentCount = 5;
  add.argumentTypes[0] = add.argumentTypes[1] = 1;
  add.resultType = 7;  // neither string nor real
  // The external name is trimmed of both the space and the tab.
  ExtensionFunctionRecord name = Function("tools_name", " ToolsName\t", 4);
  name.argumentCount = 2;
  name.argumentTypes[1] = 1;
  name.resultType = 1;
  library.functions = {add, name};
  library.constants = {{700, "TOOLS_VERSION", "12"}, {700, "TOOLS_NAME", "'t'"}};

  ExtensionFileRecord code;
  code.fileName = "tools.txt";
  code.kind = 2;
  const std::string text =
      "ignored\r\n#define  a \r\nreturn 1\r\n#define b\r\nx = 1\r\ny = 2\r\n#define c\r\nlost";
  code.contents.assign(text.begin(), text.end());
  code.functions = {Function("fa", "a", 5), Function("fb", "b", 6), Function("fc", "c", 7), Function("fd", "d", 8)};

  ExtensionFileRecord none;
  none.fileName = "../not/written";
  // A kind-3 file carries no contents and nothing is written for it, so even this name with ".."
  // does not make the read fail.
  none.kind = 3;
  none.contents = {1, 2, 3};  // not in the contents block

  ExtensionFileRecord other;
  // Kind is left at its default, so this is a plain file written into the package folder.
  other.fileName = "readme.txt";
  other.contents = {'h', 'i'};
  p.files = {library, code, none, other};
  return p;
}

TEST_F(PackageTest, RecordsAreReadTidiedAndTheirFilesWritten) {
  ASSERT_TRUE(Read({ToolsPackage()}));
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(ExtensionPackages().size(), 1u);
  const CExtensionPackage& p = *ExtensionPackages()[0];
  EXPECT_EQ(p.name, "Tools");
  EXPECT_EQ(p.folderName, "tools\\v1");
  ASSERT_EQ(p.files.size(), 4u);

  const CExtensionFile& library = *p.files[0];
  EXPECT_EQ(library.fileName, "tools.so");
  EXPECT_EQ(library.kind, CExtensionFile::kLibrary);
  EXPECT_EQ(library.initFunction, "tools_init");
  EXPECT_EQ(library.finalFunction, "");
  ASSERT_EQ(library.functions.size(), 2u);
  const CExtensionFunction& add = *library.functions[0];
  EXPECT_EQ(add.name, "tools_add");
  EXPECT_EQ(add.externalName, "tools_add");  // empty: the name
  EXPECT_EQ(add.callingConvention, 12);
  EXPECT_EQ(add.id, 3);
  EXPECT_EQ(add.argumentCount, 5);
  EXPECT_EQ(add.argumentTypes, (std::array<int32_t, 17>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}))
      << "more than 4 arguments are all real";
  EXPECT_EQ(add.resultType, 2);
  const CExtensionFunction& name = *library.functions[1];
  EXPECT_EQ(name.externalName, "ToolsName");
  EXPECT_EQ(name.argumentTypes[1], 1);
  EXPECT_EQ(name.resultType, 1);
  ASSERT_EQ(library.constants.size(), 2u);
  EXPECT_EQ(library.constants[1].name, "TOOLS_NAME");
  EXPECT_EQ(library.constants[1].value, "'t'");

  // Sections of the code file: lines end at CR, LF is dropped, the text after the last CR is no line.
  const CExtensionFile& code = *p.files[1];
  ASSERT_EQ(code.functions.size(), 4u);
  EXPECT_EQ(code.functions[0]->codeText, "return 1");
  EXPECT_EQ(code.functions[1]->codeText, "x = 1\r\ny = 2");
  EXPECT_EQ(code.functions[2]->codeText, "");
  EXPECT_EQ(code.functions[3]->codeText, "") << "no section of that name";

  // The folder name "tools\v1" becomes nested folders under the temporary folder.
  const fs::path folder = fs::path(TempDir()) / "tools" / "v1";
  EXPECT_EQ(ReadTextFile(folder / "tools.so"), std::string("\x7F" "ELF\0\1\2", 7));
  EXPECT_EQ(ReadTextFile(folder / "readme.txt"), "hi");
  EXPECT_FALSE(fs::exists(folder / "tools.txt")) << "code files are kept as function bodies";
  // Only the library and the plain file appear: the code file is kept as function bodies and the
  // kind-3 file is never written.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// The one description of the package record loads what gamepack writes: the contents block gives each file
// with contents its bytes back, and the record keeps the values the runner's classes tidy.
TEST(ExtensionPackageRecord, LoadsWhatItSaves) {
  // Unlike the runner's classes, the record keeps values as written, e.g. the padded name and
  // result type 7; only kind-3 contents come back empty because they are not saved.
  const ExtensionPackageRecord saved = ToolsPackage();
  CStream s;
  SaveRecord(s, saved);
  s.SetPosition(0);
  ExtensionPackageRecord loaded;
  ASSERT_TRUE(LoadRecord(s, loaded));
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_EQ(loaded.name, saved.name);
  EXPECT_EQ(loaded.folderName, saved.folderName);
  ASSERT_EQ(loaded.files.size(), saved.files.size());
  for (size_t i = 0; i < saved.files.size(); ++i) {
    SCOPED_TRACE(i);
    const ExtensionFileRecord& file = loaded.files[i];
    EXPECT_EQ(file.fileName, saved.files[i].fileName);
    EXPECT_EQ(file.kind, saved.files[i].kind);
    EXPECT_EQ(file.initFunction, saved.files[i].initFunction);
    EXPECT_EQ(file.functions.size(), saved.files[i].functions.size());
    EXPECT_EQ(file.constants.size(), saved.files[i].constants.size());
    EXPECT_EQ(file.contents, file.kind == 3 ? std::vector<uint8_t>{} : saved.files[i].contents);
  }
  const ExtensionFunctionRecord& add = loaded.files[0].functions[0];
  EXPECT_EQ(add.name, "  tools_add ");
  EXPECT_EQ(add.callingConvention, 12);
  EXPECT_EQ(add.argumentTypes, saved.files[0].functions[0].argumentTypes);
  EXPECT_EQ(add.resultType, 7);
  EXPECT_EQ(loaded.files[0].constants[1].value, "'t'");
}

// Absolute names point into the test's own folder, so that a reader that wrongly followed them could only
// write there, where the test looks for what it wrote.
TEST_F(PackageTest, DamagedPackagesFailWithTheirMessage) {
  const std::string outside = (base_ / "outside").string();
  std::string outsideWithBackslashes = outside;
  // The same absolute path in backslash form, checking that backslashes are taken as separators
  // before the absolute-path test.
  std::replace(outsideWithBackslashes.begin(), outsideWithBackslashes.end(), '/', '\\');
  const struct {
    const char* what;
    std::function<void(ExtensionPackageRecord&)> damage;
  } cases[] = {
      {"package version", [](ExtensionPackageRecord& p) { p.version = 600; }},
      {"file version", [](ExtensionPackageRecord& p) { p.files[3].version = 701; }},
      {"function version", [](ExtensionPackageRecord& p) { p.files[1].functions[2].version = 0; }},
      {"constant version", [](ExtensionPackageRecord& p) { p.files[0].constants[1].version = 699; }},
      {"huge file count", [](ExtensionPackageRecord& p) { p.fileCount = INT32_MAX; }},
      {"negative file count", [](ExtensionPackageRecord& p) { p.fileCount = -1; }},
      {"huge function count", [](ExtensionPackageRecord& p) { p.files[0].functionCount = 0x10000000; }},
      {"folder with ..", [](ExtensionPackageRecord& p) { p.folderName = "a\\..\\..\\outside"; }},
      {"folder that is ..", [](ExtensionPackageRecord& p) { p.folderName = ".."; }},
      {"absolute folder", [&](ExtensionPackageRecord& p) { p.folderName = outside; }},
      {"absolute folder with backslashes", [&](ExtensionPackageRecord& p) { p.folderName = outsideWithBackslashes; }},
      {"folder on a drive", [](ExtensionPackageRecord& p) { p.folderName = "C:\\x"; }},
      {"file name with ..", [](ExtensionPackageRecord& p) { p.files[0].fileName = "..\\..\\..\\outside"; }},
      {"absolute file name", [&](ExtensionPackageRecord& p) { p.files[3].fileName = outside; }},
      {"file in a missing sub-folder", [](ExtensionPackageRecord& p) { p.files[3].fileName = "sub/readme.txt"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    ExtensionPackageRecord damaged = ToolsPackage();
    c.damage(damaged);
    // The damaged package follows an intact one, so the checks below also show that a failure
    // discards the packages already read instead of leaving them in the list.
    EXPECT_FALSE(Read({ToolsPackage(), damaged}));
    EXPECT_EQ(messages, std::vector<std::string>{kPackageError});
    EXPECT_TRUE(ExtensionPackages().empty());
    // No case may write outside the temporary folder, whichever way the name tries to escape.
    EXPECT_FALSE(fs::exists(outside));
  }
}

TEST_F(PackageTest, SectionCountsTheDataCannotHoldAreRefusedWithoutThePackageMessage) {
  // The stream holds only the count and one zero integer; counts of -1, of 2 (more than follow)
  // and of INT32_MAX are all refused.
  for (int32_t count : {-1, 2, INT32_MAX}) {
    CStream s;
    s.WriteInteger(count);
    s.WriteInteger(0);
    s.SetPosition(0);
    EXPECT_FALSE(ReadExtensionPackages(s)) << count;
  }
  // These are refused as section-level errors, with no package message shown.
  EXPECT_TRUE(messages.empty());
}

TEST(ContainedName, StaysInsideTheFolderItIsJoinedTo) {
  const struct {
    const char* name;
    bool contained;
  } cases[] = {
      {"lib.so", true},     {"a\\b\\c.dll", true}, {"a..b.txt", true}, {"..x", true},  {"", true},
      {"..", false},        {"a/../b", false},     {"a\\..", false},   {"/a", false},  {"\\a", false},
      {"c:\\win", false},   {"Z:", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsContainedName(c.name), c.contained) << c.name;
}

TEST(IncludedFiles, RecordsAreReadWithContentsOnlyWhenStored) {
  IncludedFileRecord stored;
  stored.fileName = "levels.dat";
  stored.sourcePath = "C:\\game\\levels.dat";
  stored.hasData = stored.stored = true;
  stored.size = 3;
  stored.data = {9, 0, 7};
  // Every flag is set away from what the default record holds, so each field is seen to be read.
  stored.exportMode = 3;
  stored.exportFolder = "data";
  stored.overwrite = true;
  stored.freeAfterExport = false;
  stored.removeAtEnd = false;
  IncludedFileRecord notStored;
  notStored.fileName = "empty.txt";
  notStored.hasData = true;
  notStored.data = {1};  // not written: the file was not stored
  CStream s;
  // The third, default record shows the default export mode of 2 checked below.
  WriteIncludedFiles(s, {stored, notStored, IncludedFileRecord{}});
  s.SetPosition(0);
  ASSERT_TRUE(ReadIncludedFiles(s));
  EXPECT_EQ(s.Remaining(), 0u);
  ASSERT_EQ(IncludedFiles().size(), 3u);
  const CDataFile& f = IncludedFiles()[0];
  EXPECT_EQ(f.fileName, "levels.dat");
  EXPECT_EQ(f.sourcePath, "C:\\game\\levels.dat");
  EXPECT_TRUE(f.hasData && f.stored);
  EXPECT_EQ(f.size, 3);
  EXPECT_EQ(f.data, (std::vector<uint8_t>{9, 0, 7}));
  EXPECT_EQ(f.exportMode, 3);
  EXPECT_EQ(f.exportFolder, "data");
  EXPECT_TRUE(f.overwrite);
  EXPECT_FALSE(f.freeAfterExport);
  EXPECT_FALSE(f.removeAtEnd);
  EXPECT_TRUE(IncludedFiles()[1].hasData);
  // The flag says there is data, but nothing was stored, so none is read.
  EXPECT_TRUE(IncludedFiles()[1].data.empty());
  EXPECT_EQ(IncludedFiles()[2].exportMode, 2);
  EXPECT_EQ(FindIncludedFile("empty.txt"), 1);
  // Lookup returns the file's index and is case-sensitive, giving -1 when no name matches exactly.
  EXPECT_EQ(FindIncludedFile("Empty.txt"), -1);
}

TEST(IncludedFiles, DamagedSectionsAreRefusedAndLeaveTheListEmpty) {
  IncludedFileRecord wrongVersion;
  wrongVersion.version = 600;
  const struct {
    const char* what;
    std::vector<IncludedFileRecord> files;
    std::optional<int32_t> count;
  } cases[] = {
      {"wrong version", {IncludedFileRecord{}, wrongVersion}, std::nullopt},
      {"huge count", {IncludedFileRecord{}}, INT32_MAX},
      {"negative count", {}, -2},
  };
  for (const auto& c : cases) {
    CStream s;
    WriteIncludedFiles(s, c.files);
    if (c.count) {
      s.SetPosition(0);
      // Overwrites the count at the start of an otherwise valid section.
      s.WriteInteger(*c.count);
    }
    s.SetPosition(0);
    EXPECT_FALSE(ReadIncludedFiles(s)) << c.what;
    // A refused section leaves no partly read list behind.
    EXPECT_TRUE(IncludedFiles().empty()) << c.what;
  }
}

TEST(GameInformation, RecordIsReadAfterItsVersion) {
  CStream s;
  // The stream starts at the background color, so the reader expects its version to have been read
  // already. The layout that follows is: shown-in-window flag, caption, left, top, width, height,
  // four flags, then the RTF text in a compressed block.
  s.WriteInteger(0x123456);
  s.WriteBoolean(true);
  s.WriteString("About");
  for (int32_t v : {-1, 20, 3000, 200}) s.WriteInteger(v);
  for (bool v : {false, true, true, false}) s.WriteBoolean(v);
  const std::string rtf = "{\\rtf1 hello}";
  s.WriteCompressedBlock(std::span(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size()));
  s.SetPosition(0);
  ASSERT_TRUE(ReadGameInformation(s));
  EXPECT_EQ(s.Remaining(), 0u);
  const RGameInformation& info = GameInformation();
  EXPECT_EQ(info.backgroundColor, 0x123456);
  EXPECT_TRUE(info.showInGameWindow);
  EXPECT_EQ(info.caption, "About");
  EXPECT_EQ(info.left, -1);
  EXPECT_EQ(info.top, 20);
  EXPECT_EQ(info.width, 3000);
  EXPECT_EQ(info.height, 200);
  EXPECT_FALSE(info.showBorder);
  EXPECT_TRUE(info.allowResize);
  EXPECT_TRUE(info.stayOnTop);
  EXPECT_FALSE(info.freezeGame);
  EXPECT_EQ(info.text, rtf);
}

TEST(LibraryInitCode, TextsAreKeptInOrderAndHugeCountsRefused) {
  CStream s;
  WriteLibraryInitCode(s, {"a = 1", "", "show_message('x')"});
  s.SetPosition(0);
  ASSERT_TRUE(ReadLibraryInitCode(s));
  EXPECT_EQ(LibraryInitCode(), (std::vector<std::string>{"a = 1", "", "show_message('x')"}));
  // A count of 1 with no text after it fails just like counts the data cannot hold, and every
  // failure empties the list.
  for (int32_t count : {-1, 1, INT32_MAX}) {
    CStream bad;
    bad.WriteInteger(count);
    bad.SetPosition(0);
    EXPECT_FALSE(ReadLibraryInitCode(bad)) << count;
    EXPECT_TRUE(LibraryInitCode().empty()) << count;
  }
}

TEST(RoomOrder, NeedsAtLeastOneIndexAndEveryIndexNamingARoom) {
  const auto roomsZeroToFour = [](int32_t room) { return room >= 0 && room <= 4; };
  const struct {
    std::vector<int32_t> section;
    bool ok;
  } cases[] = {
      {{3, 2, 0, 4}, true}, {{1, 0}, true},     {{0}, false},         {{-1}, false},
      {{2, 1, 5}, false},   {{1, -1}, false},   {{INT32_MAX, 1}, false}, {{3, 1, 2}, false},  // ends early
  };
  for (const auto& c : cases) {
    CStream s(IntegerBytes(c.section));
    bool ok = false;
    try {
      ok = ReadRoomOrder(s, roomsZeroToFour);
    } catch (const CStreamError&) {
    }
    EXPECT_EQ(ok, c.ok) << ::testing::PrintToString(c.section);
    // On success the order is the section without its leading count, e.g. {3, 2, 0, 4} gives {2,
    // 0, 4}.
    if (ok) EXPECT_EQ(RoomOrder(), std::vector<int32_t>(c.section.begin() + 1, c.section.end()));
    else EXPECT_TRUE(RoomOrder().empty());
  }
}

}  // namespace
