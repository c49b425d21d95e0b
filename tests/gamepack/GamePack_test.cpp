// The game files gamepack writes, read back field by field with the stream primitives, and the JSON projects
// it reads.
#include <gtest/gtest.h>

#include <tuple>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GamePack_Project.h"
#include "GamePack_Writer.h"
#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"
#include "base/Support_Stream.h"

namespace fs = std::filesystem;
using namespace gamepack;

namespace {

// A pixel whose x + y is odd gets 0xFF123456 and every other pixel gets 0xFFABCDEF; for example
// (0,0) is ABCDEF and (1,0) is 123456. All pixels are opaque.
CBitmap32 Checkerboard(int32_t w, int32_t h) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) pixels.push_back((x + y) % 2 ? 0xFF123456u : 0xFFABCDEFu);
  return CBitmap32(w, h, std::move(pixels));
}

// Only the string's characters are copied, with no terminator.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// A stream positioned at the game data of a written game file.
CStream GameData(const GameProject& project, const Damage& damage = {}) {
  CStream s(WriteGameFile(project, damage));
  // Everything before kGameDataOffset is the stub and its padding, so the reading starts past it.
  s.SetPosition(kGameDataOffset);
  return s;
}

// Reads the settings record up to the constants and checks every field against the project.
void ExpectSettings(CStream& s, const RGameSettings& g) {
  // The settings version comes first. The loop then follows the order of GameSettingFields, so the
  // expected layout is whatever that table lists.
  EXPECT_EQ(s.ReadInteger(), kSettingsVersion);
  for (const RGameSettingField& field : GameSettingFields()) {
    SCOPED_TRACE(field.name);
    // Fields marked onlyWithProgressBar are absent from the stream when ShowProgressBar is false,
    // so reading them would misalign every later field.
    if (field.onlyWithProgressBar && !g.ShowProgressBar) continue;
    // The variant alternative held by the member pointer decides whether a Boolean, an Integer or
    // a picture is read.
    if (auto b = std::get_if<bool RGameSettings::*>(&field.member)) {
      EXPECT_EQ(s.ReadBoolean(), g.**b);
    } else if (auto i = std::get_if<int32_t RGameSettings::*>(&field.member)) {
      EXPECT_EQ(s.ReadInteger(), g.**i);
    } else if (auto p = std::get_if<Picture RGameSettings::*>(&field.member)) {
      const Picture& picture = g.**p;
      // A picture is a presence Boolean followed by a compressed block only when present. ASSERT
      // stops here because a wrong flag would misalign the rest of the stream.
      ASSERT_EQ(s.ReadBoolean(), picture.has_value());
      if (picture) {
        EXPECT_EQ(s.ReadCompressedBlock()->Bytes(), *picture);
      }
    }
  }
  // Constants are a count followed by name and value string pairs, in project order. FullProject
  // lists b_first before a_second, so sorting would fail the check.
  ASSERT_EQ(s.ReadInteger(), static_cast<int32_t>(g.Constants.size()));
  for (const auto& [name, value] : g.Constants) {
    EXPECT_EQ(s.ReadString(), name);
    EXPECT_EQ(s.ReadString(), value);
  }
}

// Most fields get values that differ from a fresh project, so each read in the tests below is
// checked against a real value.
GameProject FullProject() {
  GameProject p;
  p.stub = Bytes("MZ stub");
  p.debug = true;
  p.settings.Scaling = -1;
  p.settings.OutsideColor = 0x123456;
  p.settings.BackBarImage = EncodeBmp(Checkerboard(3, 2));
  p.settings.FrontBarImage = Bytes("not a picture");
  p.settings.LoadingImage = EncodeBmp(Checkerboard(1, 1));
  p.settings.ImageAlpha = 17;
  p.settings.Constants = {{"b_first", "1"}, {"a_second", "'two'"}};
  p.seed = -300;
  // Three leading fillers show up in the content as a count of 3 followed by the values 1, 2 and
  // 3.
  p.fillerBefore = {1, 2, 3};
  p.fillerAfter = {};
  p.gameId = 4711;
  for (int i = 0; i < 16; ++i) p.guid[i] = static_cast<uint8_t>(0xA0 + i);
  p.information.caption = "Help";
  p.information.text = "{\\rtf1 x}";
  p.roomOrder = {2, 0};
  return p;
}

TEST(GamePack, WritesEveryFieldInTheOrderTheLoaderReadsThem) {
  const GameProject p = FullProject();
  CStream s = GameData(p);
  // The stub bytes come first, and zeros fill the gap up to kGameDataOffset.
  EXPECT_TRUE(std::equal(p.stub.begin(), p.stub.end(), s.Memory()));
  EXPECT_TRUE(std::all_of(s.Memory() + p.stub.size(), s.Memory() + kGameDataOffset, [](uint8_t b) { return !b; }));

  EXPECT_EQ(s.ReadInteger(), kGameMagic);
  EXPECT_EQ(s.ReadInteger(), kGameVersion);
  // This Boolean reads true here, matching p.debug.
  EXPECT_TRUE(s.ReadBoolean());
  ExpectSettings(s, p.settings);
  // The library name falls back to D3DX8.dll when the project sets none.
  EXPECT_EQ(s.ReadString(), "D3DX8.dll");
  EXPECT_EQ(s.ReadCompressedBlock()->Bytes(), p.library);
  // The second compressed block is the content; its bytes move into a stream of their own, and
  // nothing may follow it.
  CStream c(s.ReadCompressedBlock()->TakeBytes());
  EXPECT_EQ(s.Remaining(), 0u);

  // The content block must hold exactly what WriteContent produces on its own.
  EXPECT_EQ(c.Bytes(), WriteContent(p));
  // The filler counts come first: 3 leading fillers, then 0 trailing ones.
  ASSERT_EQ(c.ReadInteger(), 3);
  ASSERT_EQ(c.ReadInteger(), 0);
  for (int32_t v : p.fillerBefore) EXPECT_EQ(c.ReadInteger(), v);
  EXPECT_EQ(c.ReadInteger(), p.seed);
  // Descrambling starts one byte past the seed's end, which leaves that first byte as written.
  c.DescramblePositional(p.seed, static_cast<int64_t>(c.Position()) + 1, 0);
  c.ReadInteger();  // not used
  EXPECT_EQ(c.ReadInteger(), 4711);
  std::array<uint8_t, 16> guid;
  c.ReadBytes(guid.data(), 16);
  EXPECT_EQ(guid, p.guid);
  // The game id and the 16 GUID bytes end exactly where SectionsOffset says the sections begin.
  EXPECT_EQ(c.Position(), SectionsOffset(p));

  // Versions of the sections in file order; the empty ones hold a count of 0.
  for (int32_t version : {700, 400, 400, 400, 420, 400, 540, 500, 400}) {
    EXPECT_EQ(c.ReadInteger(), version);
    EXPECT_EQ(c.ReadInteger(), 0);
  }
  // The room section keeps its counters even with no rooms.
  EXPECT_EQ(c.ReadInteger(), 420);  // rooms: no slots, last instance id, last tile id
  EXPECT_EQ(c.ReadInteger(), 0);
  EXPECT_EQ(c.ReadInteger(), 100000);
  EXPECT_EQ(c.ReadInteger(), 10000000);
  EXPECT_EQ(c.ReadInteger(), 620);
  EXPECT_EQ(c.ReadInteger(), 0);
  EXPECT_EQ(c.ReadInteger(), 600);  // game information: one record whose version is the section's
  EXPECT_EQ(c.ReadInteger(), 0xE1FFFF);
  EXPECT_FALSE(c.ReadBoolean());
  // The caption follows; after the four Integers and four Booleans comes the RTF text as a
  // compressed block of its raw bytes.
  EXPECT_EQ(c.ReadString(), "Help");
  for (int32_t v : {-1, -1, 600, 400}) EXPECT_EQ(c.ReadInteger(), v);
  for (bool v : {true, true, false, true}) EXPECT_EQ(c.ReadBoolean(), v);
  EXPECT_EQ(c.ReadCompressedBlock()->Bytes(), Bytes("{\\rtf1 x}"));
  EXPECT_EQ(c.ReadInteger(), 500);
  EXPECT_EQ(c.ReadInteger(), 0);
  // The room order holds its count, 2, followed by the ids from p.roomOrder, 2 and then 0.
  EXPECT_EQ(c.ReadInteger(), 700);  // room order
  EXPECT_EQ(c.ReadInteger(), 2);
  EXPECT_EQ(c.ReadInteger(), 2);
  EXPECT_EQ(c.ReadInteger(), 0);
  EXPECT_EQ(c.Remaining(), 0u);
}

TEST(GamePack, ScramblesEverythingAfterTheFillersExceptTheFirstByte) {
  GameProject p;
  // All four bytes are 1, so scrambled bytes that still read 01 01 01 01 would be unlikely.
  p.gameId = 0x01010101;
  const std::vector<uint8_t> content = WriteContent(p);
  // This is the offset of the unused Integer: two counts and the seed, plus the filler values.
  // With FullProject's 3 leading fillers it would be 4 * 6 = 24.
  const size_t from = 4 * (3 + p.fillerBefore.size() + p.fillerAfter.size());
  // The unused Integer is 0: its first byte stays 0, the rest would read 0 only by chance of the table.
  EXPECT_EQ(content[from], 0);
  CStream plain(content);
  // The stream is descrambled in place from the byte after `from`, the same as the loader does.
  plain.DescramblePositional(p.seed, static_cast<int64_t>(from) + 1, 0);
  plain.SetPosition(from + 4);
  EXPECT_EQ(plain.ReadInteger(), 0x01010101);
  // The raw bytes of the game id must differ from plain 01 01 01 01, which proves they were
  // scrambled.
  EXPECT_NE(std::vector<uint8_t>(content.begin() + from + 4, content.begin() + from + 8),
            std::vector<uint8_t>(4, 1));
}

TEST(GamePack, BarPicturesAreWrittenOnlyWithTheProgressBar) {
  for (bool bar : {true, false}) {
    SCOPED_TRACE(bar);
    GameProject p;
    p.settings.ShowProgressBar = bar;
    p.settings.BackBarImage = EncodeBmp(Checkerboard(2, 2));
    p.settings.FrontBarImage = EncodeBmp(Checkerboard(2, 2));
    CStream s = GameData(p);
    // The 12 skipped bytes are the magic, the version and the debug Boolean, so a Boolean takes 4
    // bytes.
    s.SkipBytes(12);
    ExpectSettings(s, p.settings);
    // Reading the library name right after the settings proves that no bar picture bytes were left
    // behind when the bar is off.
    EXPECT_EQ(s.ReadString(), "D3DX8.dll");
  }
}

TEST(GamePack, DamagesTheGameOnPurpose) {
  GameProject p;
  const size_t plainSize = WriteGameFile(p).size();
  struct Case {
    const char* name;
    Damage damage;
    // Offsets 0, 4 and 12 are the magic, the version and the settings version; the 4-byte Boolean
    // sits at 8.
    size_t offset;  // of the Integer that must differ, from the game data
    int32_t value;
  } cases[] = {
      {"magic", Damaged([](Damage& d) { d.magic = 7; }), 0, 7},
      {"version", Damaged([](Damage& d) { d.version = 600; }), 4, 600},
      {"settings version", Damaged([](Damage& d) { d.settingsVersion = 701; }), 12, 701},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CStream s = GameData(p, k.damage);
    s.SetPosition(kGameDataOffset + k.offset);
    EXPECT_EQ(s.ReadInteger(), k.value);
    // Damaging a value changes bytes but never the file's size.
    EXPECT_EQ(s.Size(), plainSize);
  }

  // The library block is the first compressed block after the settings and the name, and the
  // content block is the second. Only the damaged one must throw.
  for (DamagedBlock block : {DamagedBlock::Library, DamagedBlock::Content}) {
    CStream s = GameData(p, Damaged([&](Damage& d) { d.damagedBlock = block; }));
    s.SkipBytes(12);
    ExpectSettings(s, p.settings);
    s.ReadString();
    if (block == DamagedBlock::Content) s.ReadCompressedBlock();
    EXPECT_THROW(s.ReadCompressedBlock(), CStreamError);
  }

  // With contentLength 5, the content block reads as just the first 5 bytes of the real content.
  CStream cut = GameData(p, Damaged([](Damage& d) { d.contentLength = 5; }));
  cut.SkipBytes(12);
  ExpectSettings(cut, p.settings);
  cut.ReadString();
  cut.ReadCompressedBlock();
  const std::vector<uint8_t> content = WriteContent(p);
  EXPECT_EQ(cut.ReadCompressedBlock()->Bytes(), std::vector<uint8_t>(content.begin(), content.begin() + 5));

  // fileLength cuts the written file to exactly that many bytes.
  EXPECT_EQ(WriteGameFile(p, Damaged([](Damage& d) { d.fileLength = kGameDataOffset + 3; })).size(), kGameDataOffset + 3);
}

TEST(GamePack, StubIsPaddedAndMayNotReachIntoTheGameData) {
  GameProject p;
  // A stub exactly kGameDataOffset bytes long fills the padding completely, with its last byte
  // right before the game data; one more byte makes WriteGameFile throw.
  p.stub.assign(kGameDataOffset, 0x4D);
  EXPECT_EQ(WriteGameFile(p)[kGameDataOffset - 1], 0x4D);
  p.stub.push_back(0);
  EXPECT_THROW(WriteGameFile(p), GamePackError);
}

TEST(GamePack, BmpFilesDecodeToTheSamePixels) {
  // Widths 1 to 5 cover every amount of row padding.
  for (int32_t w = 1; w <= 5; ++w) {
    const CBitmap32 image = Checkerboard(w, 3);
    const std::vector<uint8_t> bmp = EncodeBmp(image);
    ASSERT_EQ(bmp[0], 'B');
    ASSERT_EQ(bmp[1], 'M');
    const auto decoded = DecodePictureFile(bmp);
    ASSERT_TRUE(decoded) << w;
    EXPECT_EQ(decoded->Width(), w);
    EXPECT_EQ(decoded->Pixels(), image.Pixels()) << w;
  }
}

class ProjectFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing a folder.
    dir_ = fs::temp_directory_path() / ("gamepack_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // bar.bmp is written first because projects name it by a path relative to this folder.
    std::ofstream(dir_ / "bar.bmp", std::ios::binary).write(
        reinterpret_cast<const char*>(EncodeBmp(Checkerboard(4, 2)).data()),
        static_cast<std::streamsize>(EncodeBmp(Checkerboard(4, 2)).size()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Each call overwrites the same project.json, so each case replaces the one before.
  std::string Write(const std::string& json) {
    const fs::path path = dir_ / "project.json";
    std::ofstream(path) << json;
    return path.string();
  }

  fs::path dir_;
};

TEST_F(ProjectFiles, ReadsEveryPartOfAProject) {
  const GameProject p = LoadProject(Write(R"({
    "debug": true, "gameId": 99, "guid": "{00112233-4455-6677-8899-AABBCCDDEEFF}",
    "libraryName": "lib.dll",
    "scramble": {"seed": -64251, "fillerBefore": 0, "fillerAfter": 4},
    "settings": {"ShowProgressBar": true, "BackBarImage": "bar.bmp", "Scaling": 0, "OutsideColor": 16711935,
                 "UninitializedAsZero": true},
    "constants": [{"name": "z", "value": 1.5}, {"name": "a", "value": "\"d\u00e9j\u00e0 \u2013\""}],
    "gameInformation": {"caption": "Info", "left": 10, "text": "a{b}\\c\nnext"},
    "roomOrder": [3, 1]
  })"));
  EXPECT_TRUE(p.debug);
  EXPECT_EQ(p.gameId, 99);
  // The braces and dashes of the GUID text are ignored, so its first byte is 0x00 and its last is
  // 0xFF.
  EXPECT_EQ(p.guid[0], 0x00);
  EXPECT_EQ(p.guid[15], 0xFF);
  EXPECT_EQ(p.libraryName, "lib.dll");
  EXPECT_EQ(p.seed, -64251);
  EXPECT_TRUE(p.fillerBefore.empty());
  EXPECT_EQ(p.fillerAfter.size(), 4u);
  EXPECT_EQ(p.settings.Scaling, 0);
  // 16711935 is 0xFF00FF.
  EXPECT_EQ(p.settings.OutsideColor, 0xFF00FF);
  EXPECT_TRUE(p.settings.UninitializedAsZero);
  ASSERT_TRUE(p.settings.BackBarImage);
  EXPECT_EQ(DecodePictureFile(*p.settings.BackBarImage)->Pixels(), Checkerboard(4, 2).Pixels());
  EXPECT_FALSE(p.settings.FrontBarImage);
  // The number 1.5 becomes the text "1.5", and the UTF-8 text moves to the game code page: é
  // becomes E9, à becomes E0 and the en dash becomes 96.
  const std::vector<std::pair<std::string, std::string>> constants = {{"z", "1.5"}, {"a", "\"d\xE9j\xE0 \x96\""}};
  EXPECT_EQ(p.settings.Constants, constants);
  EXPECT_EQ(p.information.caption, "Info");
  EXPECT_EQ(p.information.left, 10);
  // Plain text is wrapped into RTF: braces and backslashes are escaped, and a newline becomes \par
  // followed by the newline.
  EXPECT_EQ(p.information.text, "{\\rtf1\\ansi a\\{b\\}\\\\c\\par\nnext}");
  EXPECT_EQ(p.roomOrder, (std::vector<int32_t>{3, 1}));
  // The same project always packs to the same bytes.
  EXPECT_EQ(WriteGameFile(p), WriteGameFile(LoadProject((dir_ / "project.json").string())));
}

TEST_F(ProjectFiles, ReportsWhatIsWrongWithAProject) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"settings": {"Scalling": 5}})", "settings.Scalling is not a known key"},
      {R"({"settings": {"Scaling": true}})", "settings.Scaling must be an integer"},
      {R"({"settings": {"ShowCursor": 1}})", "settings.ShowCursor must be true or false"},
      {R"({"gameId": 2147483648})", "gameId does not fit in 32 bits"},
      {R"({"gameId": -2147483649})", "gameId does not fit in 32 bits"},
      {R"({"settings": {"LoadingImage": "missing.png"}})", "cannot read the picture"},
      {R"({"settings": {"LoadingImage": "project.json"}})", "cannot read the picture"},
      {R"({"constants": [{"value": "1"}]})", "constants[0].name is missing"},
      {R"({"constants": {"a": "1"}})", "constants must be a list"},
      {R"({"gameInformation": {"caption": "\u4e00"}})", "gameInformation.caption: the text has a character"},
      {R"({"guid": "0011"})", "guid must have 32 hexadecimal digits"},
      {R"({"guid": "zz112233445566778899aabbccddeeff"})", "guid must have 32 hexadecimal digits"},
      {R"({"scramble": {"fillerBefore": -1}})", "filler counts must be between"},
      {R"({"roomOrder": [0, "1"]})", "roomOrder[1] must be an integer"},
      {R"({"stub": "nothing.bin"})", "cannot read"},
      {R"({"sounds": {"name": "a"}})", "sounds must be a list"},
      {R"({"sounds": [null, {"name": "a", "volum": 1}]})", "sounds[1].volum is not a known key"},
      {R"({"sounds": [{"file": "missing.wav"}]})", "cannot read"},
      {R"({"sprites": [{"frames": ["bar.bmp", {"width": 1, "height": 1, "pixels": [0]}]}]})",
       "sprites[0].frames[1] differs in size from the first frame"},
      {R"({"sprites": [{"frames": [{"width": 2, "height": 1, "pixels": [0]}]}]})", "pixels must be a list"},
      {R"({"backgrounds": [{"image": {"width": 1, "height": 1, "pixels": [-1]}}]})", "must be a colour"},
      {R"({"backgrounds": [{"image": {"width": 0, "height": 1, "pixels": []}}]})", "between 1 and 16384"},
      {R"({"paths": [{"points": [{"x": "1"}]}]})", "paths[0].points[0].x must be a number"},
      {R"({"fonts": [{"glyphs": [{"char": 256}]}]})", "fonts[0].glyphs[0].char must be a character code"},
      {R"({"fonts": [{"atlas": {"width": 1, "height": 1, "coverage": [256]}}]})", "between 0 and 255"},
      {R"({"fonts": [{"atlas": {"width": 2, "height": 1, "coverage": [1]}}]})", "width x height values"},
      {R"({"includedFiles": [{"file": "missing.dat"}]})", "cannot read"},
      {R"({"extensionPackages": [{"files": [{"functions": [{"argumentTypes": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}]}]}]})",
       "at most 17 types"},
      {R"({"libraryInitCode": "x = 1"})", "libraryInitCode must be a list"},
      {R"({"debug": true,})", "parse error"},
      {R"([1, 2])", "project must be an object"},
  };
  // Every case must throw a GamePackError whose message contains the given fragment. A project
  // that loads is reported as accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      LoadProject(Write(c.json));
      ADD_FAILURE() << "accepted";
    } catch (const GamePackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(GameText, ConvertsUtf8ToTheGameCodePage) {
  EXPECT_EQ(Utf8ToGameText("abc"), "abc");
  // The euro sign maps to 0x80, ÿ to 0xFF and Ÿ to 0x9F.
  EXPECT_EQ(Utf8ToGameText("\u20AC\u00FF\u0178"), "\x80\xFF\x9F");
  // The cases are a truncated sequence, a bad continuation byte, a lone continuation byte, a
  // character outside the code page and U+0081, which has no place in it.
  for (const char* bad : {"\xC3", "\xC3(", "\x80", "\xF0\x9F\x98\x80", "\u0081"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Utf8ToGameText(bad), GamePackError);
  }
  // A character the code page lacks is named by its code point in hexadecimal.
  try {
    Utf8ToGameText("a\xF0\x9F\x98\x80");
  } catch (const GamePackError& e) {
    EXPECT_STREQ(e.what(), "the text has a character that games cannot hold: U+1F600");
  }
}

// The tool's standard error and status for its arguments.
std::pair<int, std::string> RunToolForError(const std::string& arguments, const std::filesystem::path& err) {
  // Standard error goes to the file, and standard output is then pointed at that same descriptor,
  // so the file holds both streams.
  const int status = std::system((std::string(GAMEPACK_EXE) + " " + arguments + " 2>" + err.string() + " >&2").c_str());
  std::ifstream in(err);
  // A tool ended by a signal reports -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
}

int RunTool(const std::string& arguments) {
  // Both streams are discarded; only the exit status counts.
  const int status = std::system((std::string(GAMEPACK_EXE) + " " + arguments + " 2>/dev/null >/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Without a room order the rooms are played as listed, and packing says so; an empty order is warned of.
TEST_F(ProjectFiles, ARoomOrderLeftOutIsTheRoomsAsListed) {
  const std::string project = Write(R"({"rooms": [{"name": "a"}, null, {"name": "c"}]})");
  // A null room is skipped, so the rooms at indexes 0 and 2 give the order {0, 2}.
  EXPECT_EQ(LoadProject(project).roomOrder, (std::vector<int32_t>{0, 2}));
  const std::filesystem::path err = dir_ / "err.txt";
  auto [status, text] = RunToolForError(project + " -o " + (dir_ / "g.exe").string(), err);
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("gamepack: warning: "), std::string::npos) << text;
  EXPECT_NE(text.find("gives no roomOrder: the rooms are played in the order listed"), std::string::npos) << text;
  // An empty roomOrder is only warned of: packing still succeeds with status 0.
  std::tie(status, text) = RunToolForError(Write(R"({"roomOrder": []})") + " -o " + (dir_ / "g.exe").string(), err);
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("holds no room: the game will not start"), std::string::npos) << text;
  std::tie(status, text) = RunToolForError("--version", err);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(text.starts_with("gamepack ")) << text;
}

TEST_F(ProjectFiles, ToolPacksAProjectAndReportsFailures) {
  const std::string project = Write(R"({"gameId": 5})");
  const std::string out = (dir_ / "game.exe").string();
  EXPECT_EQ(RunTool(project + " -o " + out), 0);
  CStream written;
  ASSERT_TRUE(written.LoadFromFile(out));
  // The tool's output must match, byte for byte, what packing the same project in process gives.
  EXPECT_EQ(written.Bytes(), WriteGameFile(LoadProject(project)));

  // One byte more than kGameDataOffset is too long for a stub, so that case ends with status 1.
  std::ofstream(dir_ / "big.bin", std::ios::binary) << std::string(kGameDataOffset + 1, 'x');
  const struct {
    std::string arguments;
    int status;
  } cases[] = {
      {"", 2},
      {project, 2},
      {project + " -o", 2},
      {project + " -o " + out + " --bogus", 2},
      {project + " " + project + " -o " + out, 2},
      {(dir_ / "none.json").string() + " -o " + out, 1},
      {project + " -o " + out + " --stub " + (dir_ / "big.bin").string(), 1},
      {project + " -o " + (dir_ / "no" / "such" / "folder.exe").string(), 1},
      {"--help", 0},
  };
  // Status 2 marks a wrong command line, 1 marks a failure to read or write, and 0 marks success,
  // including --help.
  for (const auto& c : cases) EXPECT_EQ(RunTool(c.arguments), c.status) << c.arguments;
}

}  // namespace
