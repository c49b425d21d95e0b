// Games that keep their data, played headless in a fresh folder: the files they write byte for byte, an INI
// file written by a person, registry values that outlive the run, and secure mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameRun.h"

namespace fs = std::filesystem;

namespace {

// The registry store and the drive folders of the runs are the test's own.
class Files : public GameRunTest {
 protected:
  // GameRunTest::SetUp must run first, since it sets dir_; the assignment then replaces any
  // variables set before.
  void SetUp() override {
    GameRunTest::SetUp();
    environment_ = {{"XDG_CONFIG_HOME", (dir_ / "config").string()}, {"XDG_DATA_HOME", (dir_ / "data").string()}};
  }
};

// Read in binary, so \r\n comes back as written; a file that does not exist reads as the empty
// string.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One instance in one room, so the create code runs once in the first step.
std::string OneRoom(const std::string& code) { return Game({Obj("o", {Ev(kCreate, 0, code)})}, {Room("r", {At(0)})}); }

TEST_F(Files, TextAndBinaryFilesHoldExactlyWhatTheGameWrote) {
  const GameRunResult r = Play(OneRoom(R"(
    var i, f, g;
    for (i = 1; i <= 32; i += 1) f = file_bin_open('bin' + string(i), 1);
    show_debug_message(string(file_bin_open('bin33', 1)));
    file_bin_close(5);
    show_debug_message(string(file_bin_open('bin5', 1)));
    file_bin_write_byte(5, 72); file_bin_write_byte(5, 256 + 105); file_bin_write_byte(5, -1);
    for (i = 1; i <= 32; i += 1) file_bin_close(i);
    f = file_text_open_write('numbers.txt');
    file_text_write_real(f, 2); file_text_write_real(f, 3); file_text_writeln(f);
    file_text_write_string(f, 'one line'); file_text_writeln(f);
    file_text_write_real(f, -1.25);
    file_text_close(f);
    g = file_text_open_read('numbers.txt');
    show_debug_message(string(file_text_read_real(g) + file_text_read_real(g) * 10));
    file_text_readln(g);
    show_debug_message('[' + file_text_read_string(g) + '][' + file_text_read_string(g) + ']');
    file_text_close(g);
    file_text_close(40);
    file_text_close(7);
    show_debug_message(filename_name('a/b.txt') + '|' + filename_ext('dir.old\file') + '|' + filename_path('C:\x\y.z'));
  )"),
                               {"--steps", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Traced: with 32 files open, bin33 gives -1; closing 5 lets bin5 take handle 5 again; 2 + 3 *
  // 10 = 32; the second read_string stops at the line end and gives nothing; the filename
  // functions split only at backslashes.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"-1", "5", "32", "[one line][]", "a/b.txt||C:\\x\\"}));
  EXPECT_NE(r.err.find("Cannot open another file (maximum exceeded)."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Trying to close unexisting text file."), std::string::npos) << r.err;
  // Each real gets a leading space and four decimals, writeln adds \r\n, and the last value has no
  // line end after it.
  EXPECT_EQ(Bytes(dir_ / "numbers.txt"), " 2.0000 3.0000\r\none line\r\n -1.2500");
  // Only the low eight bits are kept: 72 is H, 256 + 105 is i, and -1 is 0xff.
  EXPECT_EQ(Bytes(dir_ / "bin5"), "Hi\xff");
  EXPECT_FALSE(fs::exists(dir_ / "bin33"));
}

TEST_F(Files, AnIniFileWrittenByAPersonKeepsItsCommentsAndOrder) {
  WriteFile("settings.ini",
            "; Settings, edit with care\r\n"
            "[Display]\r\n"
            "FullScreen = 0\r\n"
            "\r\n"
            "; keys by number\r\n"
            "[keys]\r\n"
            "Left=37\r\n"
            "[Texts]\r\n"
            "a=1,5\r\nb=12abc\r\nc=\" 3\"\r\nd=2e-3\r\ne=1e+5\r\n");
  // The open in sub is refused; SETTINGS.INI finds settings.ini, and sections and keys match in
  // any case.
  const GameRunResult r = Play(OneRoom(R"(
    ini_open('sub\settings.ini');
    ini_open('SETTINGS.INI');
    show_debug_message(string(ini_read_real('display', 'fullscreen', 5)) + ' ' + ini_read_string('KEYS', 'left', ''));
    show_debug_message(string(ini_read_real('texts', 'a', 0)) + ' ' + string(ini_read_real('texts', 'b', 0)) + ' ' +
                       string(ini_read_real('texts', 'c', 9)) + ' ' + string(ini_read_real('texts', 'd', 0) * 1000) +
                       ' ' + string(ini_read_real('texts', 'e', 0)));
    ini_write_real('Display', 'FullScreen', 1);
    ini_write_string('Keys', 'Right', '39');
    ini_section_delete('texts');
    ini_write_real('Game', 'Best', 0.25);
    ini_close();
  )"),
                               {"--steps", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Traced: the spaces around = are skipped, a=1,5 reads 1.5 shown as 1.50, b=12abc gives its
  // leading 12, the quoted c gives 0 and not the default 9, and 0.002 * 1000 = 2.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"0 37", "1.50 12 0 2 1"}));
  EXPECT_NE(r.err.find("INI files must be located in the same directory as the program"), std::string::npos);
  // Comments, the blank line and [keys] in its own case are kept; FullScreen changes in place with
  // its spacing, Right follows Left, [Texts] goes with all its keys, and [Game] is added at the
  // end after a blank line.
  EXPECT_EQ(Bytes(dir_ / "settings.ini"),
            "; Settings, edit with care\r\n"
            "[Display]\r\n"
            "FullScreen = 1\r\n"
            "\r\n"
            "; keys by number\r\n"
            "[keys]\r\n"
            "Left=37\r\n"
            "Right=39\r\n"
            "\r\n"
            "[Game]\r\n"
            "Best=0.25\r\n");
}

TEST_F(Files, RegistryValuesOutliveTheRun) {
  const std::string code = R"(
    show_debug_message(string(registry_exists('runs')) + ' ' + string(registry_read_real('runs')) + ' ' +
                       registry_read_string('name') + ' ' + registry_read_string_ext('\Software\Other', 'x'));
    registry_write_real('runs', registry_read_real('runs') + 1);
    registry_write_string('name', 'Ann');
    registry_set_root(7);
    registry_write_string_ext('\Software\Other', 'x', 'y');
  )";
  const fs::path game = Pack(OneRoom(code));
  GameRunResult r = Run(game, {"--steps", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Nothing is stored yet: 0, 0 and two empty texts, hence the trailing spaces.
  EXPECT_EQ(Lines(r.out), std::vector<std::string>{"0 0  "});
  r = Run(game, {"--steps", "1"});
  EXPECT_EQ(Lines(r.out), std::vector<std::string>{"1 1 Ann y"});
  r = Run(game, {"--steps", "1"});
  // Each run adds one to runs.
  EXPECT_EQ(Lines(r.out), std::vector<std::string>{"1 2 Ann y"});
  // After three runs, runs is 3, kept as the little-endian bytes of the double 3.0; 4711 is the
  // gameId that Game writes, and the _ext value is not in this file.
  EXPECT_EQ(Bytes(dir_ / "config/runner/registry/HKEY_CURRENT_USER/software/parvane/4711/@values"),
            "\"runs\"=hex:00,00,00,00,00,00,08,40\n\"name\"=\"Ann\"\n");
}

TEST_F(Files, SecureModeRefusesWritesElsewhereAndPrograms) {
  WriteFile("job.sh", "#!/bin/sh\ntouch ran\n");
  // Executable so that the run without --secure can start it; the file ran shows that it was run.
  fs::permissions(dir_ / "job.sh", fs::perms::owner_exec, fs::perm_options::add);
  const std::string code = R"(
    var f;
    f = file_text_open_write('C:\x.txt'); show_debug_message(string(f));
    f = file_text_open_write('save.txt'); show_debug_message(string(f)); file_text_close(f);
    execute_program('job.sh', '', true);
    show_debug_message(string(secure_mode));
  )";
  const fs::path game = Pack(OneRoom(code));
  GameRunResult r = Run(game, {"--secure", "--steps", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Secure: the path outside the working folder gives -1, save.txt in it opens as 1, and
  // secure_mode is 1.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"-1", "1", "1"}));
  EXPECT_NE(r.err.find("In secure mode you cannot write file C:\\x.txt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("In Secure mode you cannot execute program job.sh"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "ran"));
  EXPECT_FALSE(fs::exists(dir_ / "data"));
  EXPECT_TRUE(fs::exists(dir_ / "save.txt"));
  // Without --secure the same game writes to the drive folder and runs the program, waiting for it.
  r = Run(game, {"--steps", "1"});
  // C:\x.txt stays open as 1, so save.txt gets 2, and secure_mode is 0.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"1", "2", "0"}));
  EXPECT_TRUE(fs::exists(dir_ / "data/runner/drive_c/x.txt"));
  // Because the run waited for the program, ran exists once the run ends.
  EXPECT_TRUE(fs::exists(dir_ / "ran"));
  // The authoring tool's preferences in the registry ask for secure mode too.
  fs::create_directories(dir_ / "config/runner/registry/HKEY_CURRENT_USER/software/parvane/version 7/preferences");
  WriteFile("config/runner/registry/HKEY_CURRENT_USER/software/parvane/version 7/preferences/@values",
            "\"Warning\"=dword:00000001\n");
  r = Run(game, {"--steps", "1"});
  EXPECT_EQ(Lines(r.out).back(), "1");
}

// A string of the full 1 GiB is written whole; a line one character longer reads as "String too long." and
// the game goes on.
TEST_F(Files, AGigabyteLineIsWrittenAndReadWithinTheStringLimit) {
  if (kSanitized) GTEST_SKIP() << "gigabyte strings under a sanitizer";
  // Writing 'b' right after the gigabyte string adds no line end, so the file holds one line of
  // 2^30 + 1 characters.
  const GameRunResult r = Play(OneRoom(R"(
    var f, s;
    f = file_text_open_write('big.txt');
    s = string_repeat('a', 1 << 30);
    file_text_write_string(f, s);
    file_text_write_string(f, 'b');
    file_text_close(f);
    s = '';
    f = file_text_open_read('big.txt');
    s = file_text_read_string(f);
    show_debug_message(string(string_length(s)) + ' ' + file_text_read_string(f));
    file_text_close(f);
  )"),
                               {"--steps", "1"});
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  // The over-long line reads as an empty string, yet the next read still gives b.
  EXPECT_EQ(Lines(r.out), std::vector<std::string>{"0 b"});
  EXPECT_EQ(fs::file_size(dir_ / "big.txt"), (uint64_t{1} << 30) + 1);
  EXPECT_NE(r.err.find("String too long."), std::string::npos);
}

}  // namespace
