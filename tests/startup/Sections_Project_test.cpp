// A project holding every resource kind gamepack can describe, packed and read back by the runner's section
// readers, field by field; and damaged sections of those kinds with the messages the loading sequence shows.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include "GamePack_Project.h"
#include "GamePack_Writer.h"
#include "resources/Background_Main.h"
#include "resources/Font_Main.h"
#include "resources/Library_Init.h"
#include "resources/Path_Main.h"
#include "resources/Room_Order.h"
#include "resources/Sprite_Main.h"
#include "sound/Sound_Class.h"
#include "startup/DataNew_Main.h"
#include "runtime/Extension_Main.h"
#include "runtime/Help_Main.h"
#include "startup/Runner_Load.h"
#include "base/Support_File.h"
#include "TestGameData.h"
#include "support/TestPlatform.h"

namespace fs = std::filesystem;
using namespace gamepack;

namespace {

constexpr char kResourceData[] = "Error: Error in resource data.";
constexpr char kCorrupted[] = "corrupted";  // a read past the end or a damaged block

// Succeeds only when the section's count Integer is 0; any other count fails the section, so a
// kind that gamepack writes empty must stay empty here.
bool ReadEmptyList(CStream& s) { return s.ReadInteger() == 0; }
// Reads a room count that must be 0 and then consumes the two id Integers after it; without those
// two reads the next section would start four bytes early and misread.
bool ReadEmptyRooms(CStream& s) {
  if (s.ReadInteger() != 0) return false;
  s.ReadInteger();  // last instance id
  s.ReadInteger();  // last tile id
  return true;
}
// Three rooms, 0 to 2, stand in for the room list.
bool ReadOrderOfThreeRooms(CStream& s) {
  // The predicate accepts only 0, 1 and 2; for example an index of 3 or of -1 makes ReadRoomOrder
  // fail the section.
  return ReadRoomOrder(s, [](int32_t room) { return room >= 0 && room < 3; });
}

// The runner's sections, where the kinds that gamepack writes empty and the runner cannot read yet are
// read as empty lists, and the room order is checked against three rooms.
std::vector<RGameSection> SectionsWithStandIns() {
  std::vector<RGameSection> sections(GameSections().begin(), GameSections().end());
  for (RGameSection& s : sections) {
    // Kept as a std::string so that the comparisons below compare text, whatever type the caption
    // field has.
    const std::string caption = s.caption;
    if (caption == "Loading room order") s.reader = ReadOrderOfThreeRooms;
    else if (caption == "Loading rooms" && !s.reader) s.reader = ReadEmptyRooms;
    else if (!s.reader) s.reader = ReadEmptyList;
  }
  // Returned by value; each call builds a fresh list from the runner's sections.
  return sections;
}

// Reads the sections of packed content as the loading sequence does. The messages shown go to `messages`, a
// read error as kCorrupted.
// `lastStep` receives the caption of the last progress step, that of the section where reading stopped.
bool ReadContent(std::vector<uint8_t> bytes, const GameProject& project, std::vector<std::string>& messages,
                 std::string* lastStep = nullptr) {
  // Message boxes shown while reading are recorded into `messages` in the order they appear, until
  // the default platform is installed again after the read.
  InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages));
  // The stream takes the packed bytes whole; SetPosition below moves past everything before the
  // sections.
  CStream content(std::move(bytes));
  const size_t plain = SectionsOffset(project) - 24;  // the fillers end before the unused Integer
  // Descrambling with the project's seed must happen before the position is set and any section is
  // read.
  content.DescramblePositional(project.seed, static_cast<int64_t>(plain) + 1, 0);
  content.SetPosition(SectionsOffset(project));
  bool ok = false;
  try {
    // ReadSections returns false on a failed section after its message was shown; a read past the
    // end throws instead and is caught below.
    ok = ReadSections(content, SectionsWithStandIns());
    if (ok) {
      // A successful read must consume every byte, so a reader that stops early or skips a field
      // fails here even when its values look right.
      EXPECT_EQ(content.Remaining(), 0u);
    }
  } catch (const CStreamError&) {
    // A read error shows no message box of its own, so it is recorded as kCorrupted to keep the
    // three kinds of failure apart in `messages`.
    messages.push_back(kCorrupted);
  }
  // The default platform is installed again before the load form is queried, on success and on a
  // caught read error alike.
  InstallTestPlatform();
  // The caption is left untouched when no step was recorded, so the caller's string stays as it
  // was.
  if (lastStep && !LoadForm().Steps().empty()) *lastStep = LoadForm().Steps().back().caption;
  // The load form is reset so that the next read starts with no steps from this one.
  LoadForm().Reset();
  return ok;
}

bool ReadProject(const GameProject& project, std::vector<std::string>& messages, std::string* lastStep = nullptr) {
  // Packs the project with the writer and reads it back at once; the helper is used for a whole
  // project and for a damaged one alike.
  return ReadContent(WriteContent(project), project, messages, lastStep);
}

class ProjectResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh folder per fixture, removed again in TearDown.
    dir_ = FreshTestFolder("gamepack_resources");
    // The temporary folder is required because package files are written out into it while
    // reading, as the extension test checks under TempDir().
    ASSERT_TRUE(CreateTempDirIn({dir_.string()}));
    // These four files are the ones kEveryKind names: the sound, the first sprite frame, the
    // included file and the package library.
    WriteFileBytes(dir_ / "click.wav", {'R', 'I', 'F', 'F', 0, 1, 2});
    WriteFileBytes(dir_ / "frame.bmp", EncodeBmp(CBitmap32(2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF})));
    WriteFileBytes(dir_ / "readme.txt", {'r', 'e', 'a', 'd'});
    WriteFileBytes(dir_ / "ext.so", {0x7F, 'E', 'L', 'F'});
  }
  void TearDown() override {
    // The runner's temporary folder goes first, then the fixture's own folder.
    RemoveTempDir();
    fs::remove_all(dir_);
  }

  GameProject Project(const std::string& json) {
    const fs::path path = dir_ / "project.json";
    // The unnamed stream is flushed and closed at the end of this statement, before LoadProject
    // opens the file.
    std::ofstream(path) << json;
    // The project file sits beside the files SetUp wrote.
    return LoadProject(path.string());
  }

  fs::path dir_;
};

// The null entries make empty slots (sound 1, sprite 1, background 0), which the tests check with
// Exists; the second sprite frame's pixels are given as decimals and compared in hexadecimal in
// SpritesAreReadBackFieldByField.
constexpr char kEveryKind[] = R"({
  "extensionPackages": [{"name": "Ext", "folder": "ext", "seed": 77, "files": [
    {"file": "ext.so", "kind": 1, "init": "ext_init", "functions": [
      {"name": "ext_init"},
      {"name": "ext_add", "externalName": "add", "callingConvention": 12, "argumentCount": 2,
       "argumentTypes": [1, 2], "resultType": 1}],
     "constants": [{"name": "EXT_MAX", "value": "10"}]},
    {"fileName": "ext.txt", "kind": 2, "text": "#define twice\r\nreturn argument0 * 2\r\n",
     "functions": [{"name": "ext_twice", "externalName": "twice", "id": 9}]},
    {"fileName": "notes", "kind": 3}]}],
  "sounds": [
    {"name": "snd_click", "file": "click.wav", "kind": 1, "effects": 3, "volume": 0.5, "pan": -0.25,
     "preload": false},
    null,
    {"name": "snd_silent", "fileType": ".mid"}],
  "sprites": [
    {"name": "spr_two", "frames": ["frame.bmp", {"width": 2, "height": 2,
                                                 "pixels": [0, 4278190335, 2164260863, 16777215]}],
     "xOrigin": 1, "yOrigin": -2, "precise": false, "transparent": false, "smooth": true, "preload": false,
     "boxMode": 2, "box": {"left": 0, "top": 1, "right": 1, "bottom": 1}},
    null,
    {"name": "spr_dot", "frames": [{"width": 1, "height": 1, "pixels": [4278190080]}]}],
  "backgrounds": [null, {"name": "bg_tall", "image": {"width": 1, "height": 2, "pixels": [4278190335, 0]},
                         "transparent": true, "smooth": true, "preload": true}],
  "paths": [{"name": "pth_line", "kind": 1, "closed": false, "precision": 3,
             "points": [{"x": 0, "y": 0}, {"x": 10.5, "y": -4, "speed": 50}]}],
  "fonts": [{"name": "fnt_ab", "fontName": "Sans", "size": 10, "bold": true, "italic": true, "first": 65,
             "last": 66, "glyphs": [{"char": 65, "width": 2, "height": 2, "advance": 3},
                                   {"char": 66, "x": 2, "width": 1, "height": 2, "advance": 2, "offset": 1}],
             "atlas": {"width": 3, "height": 2, "coverage": [0, 255, 128, 1, 2, 3]}}],
  "includedFiles": [{"file": "readme.txt", "exportMode": 1, "overwrite": true},
                    {"fileName": "later.dat", "hasData": true, "removeAtEnd": false}],
  "gameInformation": {"caption": "About", "width": 300, "freezeGame": false, "text": "{\\rtf1 hi}"},
  "libraryInitCode": ["global.ready = 1", ""],
  "roomOrder": [2, 0]
})";

// The project of every kind, read back one kind per test so that a fault in one kind hides none of the others.
class EveryKindRead : public ProjectResources {
 protected:
  void SetUp() override {
    // The base SetUp must run first; it writes the files and makes the temporary folder that
    // reading needs.
    ProjectResources::SetUp();
    std::vector<std::string> messages;
    // An ASSERT in SetUp ends the test before its body runs, so no test reads the state of a
    // failed load.
    ASSERT_TRUE(ReadProject(Project(kEveryKind), messages));
    EXPECT_TRUE(messages.empty());
  }
};

TEST_F(EveryKindRead, ExtensionPackagesAreReadBackFieldByField) {
  ASSERT_EQ(ExtensionPackages().size(), 1u);
  const CExtensionPackage& package = *ExtensionPackages()[0];
  EXPECT_EQ(package.name, "Ext");
  ASSERT_EQ(package.files.size(), 3u);
  const CExtensionFile& library = *package.files[0];
  EXPECT_EQ(library.fileName, "ext.so");
  EXPECT_EQ(library.initFunction, "ext_init");
  ASSERT_EQ(library.functions.size(), 2u);
  // A function without an id in the JSON takes its position in the file, 0 and 1 here; the code
  // file's function keeps its given id 9.
  EXPECT_EQ(library.functions[0]->id, 0);
  EXPECT_EQ(library.functions[0]->externalName, "ext_init");
  const CExtensionFunction& add = *library.functions[1];
  EXPECT_EQ(add.id, 1);
  EXPECT_EQ(add.externalName, "add");
  EXPECT_EQ(add.callingConvention, 12);
  EXPECT_EQ(add.argumentCount, 2);
  EXPECT_EQ(add.argumentTypes[0], 1);
  EXPECT_EQ(add.argumentTypes[16], 2);
  EXPECT_EQ(add.resultType, 1);
  ASSERT_EQ(library.constants.size(), 1u);
  EXPECT_EQ(library.constants[0].value, "10");
  EXPECT_EQ(package.files[1]->functions[0]->id, 9);
  // The code text holds only what follows the #define line, without the line break that ends it.
  EXPECT_EQ(package.files[1]->functions[0]->codeText, "return argument0 * 2");
  EXPECT_EQ(package.files[2]->kind, CExtensionFile::kNoContents);
  // Reading the package writes the library's bytes out to a folder named after the package's
  // "folder", under the temporary folder.
  EXPECT_EQ(ReadTextFile(fs::path(TempDir()) / "ext" / "ext.so"), "\x7F" "ELF");
}

TEST_F(EveryKindRead, SoundsAreReadBackFieldByField) {
  ASSERT_EQ(Sounds().Count(), 3);
  EXPECT_FALSE(Sounds().Exists(1));
  // An empty slot still counts towards Count() and has the name "<undefined>".
  EXPECT_EQ(Sounds().Name(1), "<undefined>");
  const CSound& click = *Sounds().Get(0);
  EXPECT_EQ(Sounds().Name(0), "snd_click");
  // The sound's kind 1 in the JSON is read back as kBackgroundMusic.
  EXPECT_EQ(click.Kind(), CSound::kBackgroundMusic);
  EXPECT_EQ(click.FileName(), "click.wav");
  EXPECT_EQ(click.FileType(), ".wav");
  EXPECT_EQ(click.Data(), (std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 1, 2}));
  EXPECT_EQ(click.Effects(), 3);
  EXPECT_EQ(click.Volume(), 0.5);
  EXPECT_EQ(click.Pan(), -0.25);
  EXPECT_FALSE(click.Preload());
  // A sound with no file has no data but keeps the file type given in the JSON.
  EXPECT_FALSE(Sounds().Get(2)->HasData());
  EXPECT_EQ(Sounds().Get(2)->FileType(), ".mid");
}

TEST_F(EveryKindRead, SpritesAreReadBackFieldByField) {
  ASSERT_EQ(Sprites().Count(), 3);
  EXPECT_FALSE(Sprites().Exists(1));
  const CSprite& two = *Sprites().Get(0);
  EXPECT_EQ(two.Width(), 2);
  EXPECT_EQ(two.Height(), 2);
  ASSERT_EQ(two.ImageCount(), 2);
  EXPECT_EQ(two.Images()[0].Pixels(), (std::vector<uint32_t>{0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF}));
  // The inline frame keeps its pixels exactly as given in the JSON, transparent ones included.
  EXPECT_EQ(two.Images()[1].Pixels(), (std::vector<uint32_t>{0, 0xFF0000FF, 0x80FFFFFF, 0x00FFFFFF}));
  EXPECT_EQ(two.BoundingBox(), (RRect{0, 1, 1, 1}));
  EXPECT_EQ(two.BoundingBoxMode(), 2);
  EXPECT_EQ(two.XOrigin(), 1);
  EXPECT_EQ(two.YOrigin(), -2);
  EXPECT_FALSE(two.Precise());
  EXPECT_FALSE(two.Transparent());
  EXPECT_TRUE(two.Smooth());
  EXPECT_FALSE(two.Preload());
  // With no box given, every side is read as 0.
  EXPECT_EQ(Sprites().Get(2)->BoundingBox(), (RRect{0, 0, 0, 0})) << "the whole frame by default";
}

TEST_F(EveryKindRead, BackgroundsAreReadBackFieldByField) {
  ASSERT_EQ(Backgrounds().Count(), 2);
  EXPECT_FALSE(Backgrounds().Exists(0));
  const CBackground& tall = *Backgrounds().Get(1);
  EXPECT_EQ(Backgrounds().Name(1), "bg_tall");
  EXPECT_EQ(tall.Width(), 1);
  EXPECT_EQ(tall.Height(), 2);
  EXPECT_TRUE(tall.Transparent() && tall.Smooth() && tall.Preload());
  ASSERT_NE(tall.Image(), nullptr);
  EXPECT_EQ(tall.Image()->Pixels(), (std::vector<uint32_t>{0xFF0000FF, 0}));
}

TEST_F(EveryKindRead, PathsAreReadBackFieldByField) {
  ASSERT_EQ(Paths().Count(), 1);
  const CPath& line = *Paths().Get(0);
  EXPECT_EQ(line.Kind(), 1);
  EXPECT_FALSE(line.Closed());
  EXPECT_EQ(line.Precision(), 3);
  // A point given without a speed gets 100, as the first point shows.
  EXPECT_EQ(line.Points(), (std::vector<RPathPoint>{{0, 0, 100}, {10.5, -4, 50}}));
}

TEST_F(EveryKindRead, FontsAreReadBackFieldByField) {
  ASSERT_EQ(Fonts().Count(), 1);
  const CFont& font = *Fonts().Get(0);
  EXPECT_EQ(Fonts().Name(0), "fnt_ab");
  EXPECT_EQ(font.Name(), "Sans");
  EXPECT_EQ(font.Size(), 10);
  EXPECT_TRUE(font.Bold() && font.Italic());
  EXPECT_EQ(font.First(), 65);
  EXPECT_EQ(font.Last(), 66);
  // The glyph fields are in the order x, y, width, height, advance, offset; for 'B' the JSON's x
  // 2, width 1, height 2, advance 2 and offset 1 give {2, 0, 1, 2, 2, 1}, with y left at 0.
  EXPECT_EQ(font.Glyphs()[65], (RGlyph{0, 0, 2, 2, 3, 0}));
  EXPECT_EQ(font.Glyphs()[66], (RGlyph{2, 0, 1, 2, 2, 1}));
  EXPECT_EQ(font.AtlasWidth(), 3);
  EXPECT_EQ(font.AtlasHeight(), 2);
  EXPECT_EQ(font.Atlas(), (std::vector<uint8_t>{0, 255, 128, 1, 2, 3}));
}

TEST_F(EveryKindRead, IncludedFilesAreReadBackFieldByField) {
  ASSERT_EQ(IncludedFiles().size(), 2u);
  const CDataFile& readme = IncludedFiles()[0];
  EXPECT_EQ(readme.fileName, "readme.txt");
  // A file given by "file" takes that name both as its file name and as its source path.
  EXPECT_EQ(readme.sourcePath, "readme.txt");
  EXPECT_TRUE(readme.hasData && readme.stored);
  EXPECT_EQ(readme.size, 4);
  EXPECT_EQ(readme.data, (std::vector<uint8_t>{'r', 'e', 'a', 'd'}));
  EXPECT_EQ(readme.exportMode, 1);
  EXPECT_TRUE(readme.overwrite);
  EXPECT_TRUE(IncludedFiles()[1].hasData);
  // A file marked as having data but given no file on disk is not stored.
  EXPECT_FALSE(IncludedFiles()[1].stored);
  EXPECT_FALSE(IncludedFiles()[1].removeAtEnd);
}

TEST_F(EveryKindRead, InformationInitCodeAndRoomOrderAreReadBack) {
  // Qualified with :: so that the name is looked up at global scope.
  EXPECT_EQ(::GameInformation().caption, "About");
  EXPECT_EQ(::GameInformation().width, 300);
  EXPECT_FALSE(::GameInformation().freezeGame);
  EXPECT_EQ(::GameInformation().text, "{\\rtf1 hi}");
  // The empty second piece of init code is kept as an empty string, not dropped.
  EXPECT_EQ(LibraryInitCode(), (std::vector<std::string>{"global.ready = 1", ""}));
  EXPECT_EQ(RoomOrder(), (std::vector<int32_t>{2, 0}));
}

// Damaged sections of the kinds read here: loading stops at the damaged section with the message it shows.
TEST_F(ProjectResources, DamagedSectionsStopTheLoadingWithTheirMessage) {
  // Loaded once; each case below damages its own copy, so the cases do not affect one another.
  const GameProject good = Project(kEveryKind);
  constexpr char kPackages[] = "Loading extension packages";
  const struct {
    const char* what;
    std::function<void(GameProject&)> damage;
    // Compared with the last progress step, so a case also fails when loading stops at another
    // section.
    const char* section;  // the caption of the section that fails
  } cases[] = {
      {"package version", [](GameProject& p) { p.extensionPackages[0].version = 701; }, kPackages},
      {"package file version", [](GameProject& p) { p.extensionPackages[0].files[1].version = 1; }, kPackages},
      {"package function version",
       [](GameProject& p) { p.extensionPackages[0].files[0].functions[1].version = 600; }, kPackages},
      {"package constant version",
       [](GameProject& p) { p.extensionPackages[0].files[0].constants[0].version = 0; }, kPackages},
      {"package folder with ..", [](GameProject& p) { p.extensionPackages[0].folderName = "..\\up"; }, kPackages},
      {"package file with ..", [](GameProject& p) { p.extensionPackages[0].files[0].fileName = "../x.so"; }, kPackages},
      {"huge package file count", [](GameProject& p) { p.extensionPackages[0].fileCount = 0x7FFFFFF0; }, kPackages},
      {"sound version", [](GameProject& p) { p.sounds[2]->second.version = 601; }, "Loading sounds"},
      {"sprite version", [](GameProject& p) { p.sprites[0]->second.version = 541; }, "Loading sprites"},
      {"huge sprite image count", [](GameProject& p) { p.sprites[2]->second.imageCount = INT32_MAX; }, "Loading sprites"},
      {"background version", [](GameProject& p) { p.backgrounds[1]->second.version = 540; }, "Loading backgrounds"},
      {"path version", [](GameProject& p) { p.paths[0]->second.version = 520; }, "Loading paths"},
      {"huge path point count", [](GameProject& p) { p.paths[0]->second.pointCount = 0x20000000; }, "Loading paths"},
      {"font version", [](GameProject& p) { p.fonts[0]->second.version = 541; }, "Loading fonts"},
      {"font atlas of a huge size",
       [](GameProject& p) { p.fonts[0]->second.atlasWidth = p.fonts[0]->second.atlasHeight = 0x10000; },
       "Loading fonts"},
      {"included file version", [](GameProject& p) { p.includedFiles[1].version = 600; }, "Loading included files"},
      {"no room in the order", [](GameProject& p) { p.roomOrder.clear(); }, "Loading room order"},
      {"a room order index naming no room", [](GameProject& p) { p.roomOrder = {0, 3}; }, "Loading room order"},
      {"a negative room order index", [](GameProject& p) { p.roomOrder = {-1}; }, "Loading room order"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy of the good project for each case.
    GameProject project = good;
    c.damage(project);
    std::vector<std::string> messages;
    std::string section;
    // Every damage must make the read fail; ReadProject also fills in the section where it
    // stopped.
    EXPECT_FALSE(ReadProject(project, messages, &section));
    EXPECT_EQ(section, c.section);
    // A failed package shows its own message before the resource-data one; every other section
    // shows only the resource-data message.
    if (section == kPackages) {
      EXPECT_EQ(messages, (std::vector<std::string>{"Error in loading extension packages.", kResourceData}));
    } else {
      EXPECT_EQ(messages, std::vector<std::string>{kResourceData});
    }
  }
}

// Content that ends anywhere inside the sections fails: as a read error, or as damaged resource data where a
// count no longer fits in what is left (for a package, a failed package). Never a crash or a huge allocation.
TEST_F(ProjectResources, ContentEndingAnywhereInTheSectionsFails) {
  // Packed once; every truncated length below is a prefix of these same bytes.
  const GameProject project = Project(kEveryKind);
  const std::vector<uint8_t> content = WriteContent(project);
  // A step of 5 bytes meets every Integer of the sections at each of its offsets somewhere.
  for (size_t length = SectionsOffset(project); length < content.size(); length += 5) {
    std::vector<std::string> messages;
    // ASSERT stops at the first length that reads successfully, and the length is printed with the
    // failure.
    ASSERT_FALSE(ReadContent({content.begin(), content.begin() + static_cast<ptrdiff_t>(length)}, project, messages))
        << length;
    const std::vector<std::string> failedPackage = {"Error in loading extension packages.", kResourceData};
    // Any of the three outcomes is accepted, because which one comes depends on where the cut
    // falls in an Integer or a count.
    ASSERT_TRUE(messages == std::vector<std::string>{kCorrupted} ||
                messages == std::vector<std::string>{kResourceData} || messages == failedPackage)
        << "length " << length << ": " << ::testing::PrintToString(messages);
  }
}

}  // namespace
