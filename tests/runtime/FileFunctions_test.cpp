// The file, folder, name, program, registry and INI functions as game code calls them, in a fresh working
// folder of their own: exact bytes written, the slot tables, messages, secure mode, and bad arguments.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "platform/Platform.h"
#include "base/Option_Main.h"
#include "base/Support_Reset.h"
#include "runtime/Function_File.h"
#include "script/Code_Function.h"
#include "support/GameFixture.h"
#include "support/TextFile.h"

namespace fs = std::filesystem;

namespace {

// Wraps a C string as a string RValue, so argument lists can mix texts with plain numbers, which
// become RValues on their own.
RValue S(const char* s) { return RValue(std::string(s)); }
// A non-number, passed as a file id and as a parameter index to see how the functions treat it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reads the whole file in binary mode, so "\r\n" line ends and high bytes are compared exactly; a
// file that cannot be opened reads as an empty string.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs each test in a fresh folder under the system temp folder, made the working folder, so the
// relative names game code passes land there.
class FileFunctions : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    previous_ = fs::current_path();
    // The process id in the folder name keeps test processes running at the same time apart.
    dir_ = fs::temp_directory_path() / ("file_functions_" + std::to_string(getpid()));
    // Clears whatever an earlier run that ended before TearDown left in the folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The steps undo SetUp in reverse order: runner state first, then the working folder, then the
    // temp folder, then the base fixture.
    ResetRunnerState();  // closes what a test left open
    fs::current_path(previous_);
    fs::remove_all(dir_);
    GameFixture::TearDown();
  }

  // Calls a builtin as game code would, with no self or other instance, the arguments copied into
  // a fixed array of kMaxArguments slots and their count passed alongside; an unknown name fails
  // the test and gives a default RValue.
  RValue Call(const std::string& name, std::vector<RValue> args = {}) {
    int id = -1;
    RValue result;
    if (!FindFunction(name, id)) {
      ADD_FAILURE() << name << " is not registered";
      return result;
    }
    // A mismatch is recorded but the call still goes on, so a wrong argument list shows up as its
    // own failure.
    EXPECT_EQ(FunctionArgumentCount(id), static_cast<int>(args.size())) << name;
    RValue slots[kMaxArguments];
    std::copy(args.begin(), args.end(), slots);
    BuiltinFunctionAt(id)(nullptr, nullptr, static_cast<int>(args.size()), result, slots);
    return result;
  }
  // Takes the real field without checking the kind; Text below does check that the result is a
  // string.
  double Real(const std::string& name, std::vector<RValue> args = {}) { return Call(name, std::move(args)).real; }
  std::string Text(const std::string& name, std::vector<RValue> args = {}) {
    const RValue r = Call(name, std::move(args));
    EXPECT_TRUE(r.IsString()) << name;
    return r.string;
  }
  // The messages shown since the last look.
  std::vector<std::string> Shown() { return std::exchange(messages, {}); }

  // The working folder from before SetUp, and the temp folder each test runs in.
  fs::path previous_, dir_;
};

// Binary slots start at 1; with 32 open the next open gives -1 and a message and creates no file,
// and closing slot 5 makes it the lowest free one again.
TEST_F(FileFunctions, BinarySlotsTakeTheLowestFreeOneUpToThirtyTwo) {
  // ASSERT stops at the first wrong slot, since every later number depends on the table being
  // filled in order.
  for (int i = 1; i <= 32; ++i) ASSERT_EQ(Real("file_bin_open", {S(("b" + std::to_string(i)).c_str()), 2}), i);
  EXPECT_EQ(Real("file_bin_open", {S("b33"), 2}), -1);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Cannot open another file (maximum exceeded)."});
  EXPECT_FALSE(fs::exists("b33"));
  Call("file_bin_close", {5});
  EXPECT_EQ(Real("file_bin_open", {S("again"), 1}), 5);
  // The text table is apart from the binary one.
  EXPECT_EQ(Real("file_text_open_write", {S("t")}), 1);
  EXPECT_TRUE(Shown().empty());
}

// As this test uses the modes, 0 refuses writes and rewrites, 1 allows a rewrite and writes, and 2
// reads and writes without shortening the file.
TEST_F(FileFunctions, BinaryFilesReadAndWriteBytesInPlace) {
  std::ofstream("data.bin", std::ios::binary) << "abcdef";
  const double f = Real("file_bin_open", {S("DATA.BIN"), 2});  // any letter case finds the file
  ASSERT_EQ(f, 1);
  EXPECT_EQ(Real("file_bin_size", {f}), 6);  // opened without being shortened
  Call("file_bin_seek", {f, 2});
  // 256 + 'X' is 344; its low 8 bits give back 'X', written over the 'c' at position 2.
  Call("file_bin_write_byte", {f, 256 + 'X'});  // the low 8 bits
  // -1 keeps the low 8 bits 0xff and overwrites the 'd', leaving the position at 4.
  Call("file_bin_write_byte", {f, -1});
  EXPECT_EQ(Real("file_bin_position", {f}), 4);
  // Reading goes on from the same position, so it gets the untouched 'e' at index 4.
  EXPECT_EQ(Real("file_bin_read_byte", {f}), 'e');
  // Position 6 is the end of the six bytes; writing there grows the file to seven, and the read at
  // the new end gives 0 with "Error reading byte.".
  Call("file_bin_seek", {f, 6});
  Call("file_bin_write_byte", {f, 'g'});  // extends
  EXPECT_EQ(Real("file_bin_read_byte", {f}), 0);
  // A negative seek is refused with "Error seeking." and the file keeps its seven bytes.
  Call("file_bin_seek", {f, -3});
  Call("file_bin_close", {f});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Error reading byte.", "Error seeking."}));
  EXPECT_EQ(Bytes("data.bin"), "abX\xff" "efg");

  // Opened with mode 0, both the byte write and the rewrite are refused with messages and the file
  // is left as it was.
  const double r = Real("file_bin_open", {S("data.bin"), 0});
  Call("file_bin_write_byte", {r, 1});
  Call("file_bin_rewrite", {r});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Error writing byte.", "Error rewriting file."}));
  Call("file_bin_close", {r});
  // Opened with mode 1, file_bin_rewrite empties the file, so the one byte written after it is all
  // that remains.
  const double w = Real("file_bin_open", {S("data.bin"), 1});
  Call("file_bin_rewrite", {w});
  Call("file_bin_write_byte", {w, 'z'});
  Call("file_bin_close", {w});
  EXPECT_EQ(Bytes("data.bin"), "z");
  // A missing file is made empty, also for reading.
  EXPECT_EQ(Real("file_bin_open", {S("new.bin"), 0}), 1);
  EXPECT_EQ(Bytes("new.bin"), "");
  EXPECT_TRUE(Shown().empty());
}

// Reals go out with a leading space and four decimals, writeln adds "\r\n", and strings go out as
// they are, with no space.
TEST_F(FileFunctions, TextFilesWriteTheirExactFormat) {
  const double f = Real("file_text_open_write", {S("out.txt")});
  for (double x : {2.0, 3.0}) Call("file_text_write_real", {f, x});
  Call("file_text_writeln", {f});
  Call("file_text_write_string", {f, S("a b")});
  Call("file_text_writeln", {f});
  // From the expected text: -0.00001 rounds to zero and loses its sign, 123456789.123 keeps ten
  // significant digits padded with zeros, 12345678901 switches to exponent form, and 0.00005
  // rounds up to 0.0001.
  for (double x : {3.5, -0.00001, -2.5, 123456789.123, 12345678901.0, 0.00005}) Call("file_text_write_real", {f, x});
  Call("file_text_close", {f});
  EXPECT_EQ(Bytes("out.txt"),
            " 2.0000 3.0000\r\n"
            "a b\r\n"
            " 3.5000 0.0000 -2.5000 123456789.1000 1.23456789E10 0.0001");
  // Append opens at the end, so the "!" lands after the existing text rather than over it.
  const double a = Real("file_text_open_append", {S("out.txt")});
  Call("file_text_write_string", {a, S("!")});
  Call("file_text_close", {a});
  EXPECT_EQ(Bytes("out.txt").back(), '!');
  EXPECT_TRUE(Shown().empty());
}

// The input mixes "\r\n", "\n" and "\r" line ends, and readln treats each one as the end of a
// line.
TEST_F(FileFunctions, TextFilesReadNumbersStringsAndEveryLineEnd) {
  std::ofstream("in.txt", std::ios::binary) << " 2.0000 3.0000\r\nfirst\nsecond\rthird\r\n\r\n  -1.5e2 x 7";
  const double f = Real("file_text_open_read", {S("in.txt")});
  // The real reader skips leading spaces and stops at the next space, so " 2.0000 3.0000" gives 2
  // and then 3.
  EXPECT_EQ(Real("file_text_read_real", {f}), 2);
  EXPECT_EQ(Real("file_text_read_real", {f}), 3);
  EXPECT_EQ(Text("file_text_read_string", {f}), "");  // the rest of the line
  Call("file_text_readln", {f});
  EXPECT_EQ(Text("file_text_read_string", {f}), "first");
  EXPECT_EQ(Text("file_text_read_string", {f}), "");  // the line end is not consumed
  Call("file_text_readln", {f});
  EXPECT_EQ(Text("file_text_read_string", {f}), "second");
  Call("file_text_readln", {f});
  EXPECT_EQ(Text("file_text_read_string", {f}), "third");
  Call("file_text_readln", {f});
  // After readln passed "third\r\n", what is left starts "\r\n  -1.5e2", and the real reader skips
  // both the line end and the spaces to reach the number.
  EXPECT_EQ(Real("file_text_read_real", {f}), -150);  // across an empty line
  // "x" is no number: the read gives 0 with one message, and the next read still finds the 7 after
  // it.
  EXPECT_EQ(Real("file_text_read_real", {f}), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Error reading real."});
  EXPECT_EQ(Real("file_text_read_real", {f}), 7);
  // eof is 1 right after the last number, with no line end following.
  EXPECT_EQ(Real("file_text_eof", {f}), 1);
  EXPECT_EQ(Real("file_text_read_real", {f}), 0);  // the end reads as 0
  Call("file_text_close", {f});
  // Reading at the end gave 0 without a message, so nothing has been shown since the check above.
  EXPECT_TRUE(Shown().empty());
  // A missing file is -1 without a message.
  EXPECT_EQ(Real("file_text_open_read", {S("missing.txt")}), -1);
  EXPECT_TRUE(Shown().empty());
}

// The legacy functions take no id and work on one file of their own, apart from the numbered text
// table.
TEST_F(FileFunctions, TheLegacyFileIsSlotZero) {
  Call("file_open_write", {S("old.txt")});
  Call("file_write_real", {1});
  Call("file_writeln");
  Call("file_write_string", {S("x")});
  Call("file_open_write", {S("second.txt")});  // closes the first
  Call("file_close");
  Call("file_close");  // closed already: no error
  // The first file kept its real and its string; "second.txt" was opened and closed without
  // writes.
  EXPECT_EQ(Bytes("old.txt"), " 1.0000\r\nx");
  EXPECT_EQ(Real("file_text_open_write", {S("numbered.txt")}), 1);  // slot 0 is not handed out
  Call("file_open_read", {S("old.txt")});
  EXPECT_EQ(Real("file_read_real"), 1);
  Call("file_readln");
  EXPECT_EQ(Text("file_read_string"), "x");
  EXPECT_EQ(Real("file_eof"), 1);
  // Writing to a file opened for reading is refused, giving the first of the four messages checked
  // at the end.
  Call("file_write_string", {S("no")});
  Call("file_close");
  // Opening a missing file shows nothing itself; the read and the eof after it each report that no
  // file is open, in their own wording.
  Call("file_open_read", {S("missing")});
  Call("file_read_string");
  Call("file_eof");
  // "abc" holds no number, so file_read_real on it gives the last message.
  std::ofstream("bad.txt") << "abc";
  Call("file_open_read", {S("bad.txt")});
  Call("file_read_real");
  // The messages come in the order of the calls above and are matched word for word.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"File not opened for writing.", "File not opened for reading.",
                                               "File is not opened for reading.", "Error reading read."}));
}

// Each id is out of range, a non-number, a string, slot 0 or an unopened slot, and each of the six
// functions reports it by message.
TEST_F(FileFunctions, IdsOutsideTheTablesOrClosedAreReportedNeverACrash) {
  for (const RValue& id : {RValue(-1), RValue(1e9), RValue(kNaN), RValue(0), RValue(7), S("1"), RValue(-1e300)}) {
    Call("file_bin_read_byte", {id});
    Call("file_bin_close", {id});
    Call("file_bin_rewrite", {id});
    Call("file_text_read_string", {id});
    Call("file_text_write_real", {id, 1});
    Call("file_text_close", {id});
  }
  const std::vector<std::string> shown = Shown();
  // 7 ids times 6 calls, minus the one silent close, gives 41 messages.
  ASSERT_EQ(shown.size(), 7u * 6 - 1);  // closing the existing, closed text slot 7 is silent
  // The first six messages come from id -1, one per function in the loop's order.
  EXPECT_EQ(shown[0], "File is not opened.");
  EXPECT_EQ(shown[1], "Trying to close unopened file.");
  EXPECT_EQ(shown[2], "Trying to rewrite unopened file.");
  EXPECT_EQ(shown[3], "File is not opened for reading.");
  EXPECT_EQ(shown[4], "File not opened for writing.");
  EXPECT_EQ(shown[5], "Trying to close unexisting text file.");
}

// Folder functions take backslashes and any letter case in names.
TEST_F(FileFunctions, FilesAndFolders) {
  std::ofstream("a.txt") << "A";
  std::ofstream("b.txt") << "B";
  // Every missing folder on the way is made, so the middle folder exists afterwards.
  Call("directory_create", {S("one\\two\\three")});
  EXPECT_EQ(Real("directory_exists", {S("ONE\\Two")}), 1);
  EXPECT_EQ(Real("file_exists", {S("one")}), 0);
  EXPECT_EQ(Real("file_exists", {S("A.TXT")}), 1);
  // The refused rename leaves a.txt in place too, which is why it can be renamed again below.
  Call("file_rename", {S("a.txt"), S("b.txt")});  // an existing target is kept
  EXPECT_EQ(Bytes("b.txt"), "B");
  Call("file_rename", {S("a.txt"), S("one\\c.txt")});
  EXPECT_EQ(Bytes("one/c.txt"), "A");
  // "C.txt" finds the existing "c.txt", whose content is replaced by that of b.txt.
  Call("file_copy", {S("b.txt"), S("one\\C.txt")});  // replaces
  EXPECT_EQ(Bytes("one/c.txt"), "B");
  Call("file_delete", {S("one\\c.txt")});
  Call("file_delete", {S("one")});  // a folder is no file
  EXPECT_FALSE(fs::exists("one/c.txt"));
  EXPECT_TRUE(fs::exists("one"));
  // Taking away the owner's write permission is what file_attributes reports as read-only.
  fs::permissions("b.txt", fs::perms::owner_write, fs::perm_options::remove);
  // Attributes are asked for as bits, 1 for read-only and 16 for a directory, and the result is 1
  // when the file has the one asked for.
  EXPECT_EQ(Real("file_attributes", {S("b.txt"), 1}), 1);   // read-only
  EXPECT_EQ(Real("file_attributes", {S("one"), 16}), 1);    // directory
  // b.txt is neither a directory nor has bit 2, so asking for 16 + 2 gives 0 although it is
  // read-only.
  EXPECT_EQ(Real("file_attributes", {S("b.txt"), 16 + 2}), 0);
  // A missing name gives -1 whatever bits are asked for.
  EXPECT_EQ(Real("file_attributes", {S("nothing"), 63}), -1);
  EXPECT_TRUE(Shown().empty());
}

// Names starting with a dot are listed only when 2 is among the asked attributes, and folders only
// with 16; masks match letters in any case.
TEST_F(FileFunctions, SearchesMatchWildcardsAndTheAttributesAskedFor) {
  for (const char* name : {"b.txt", "A.dat", ".hidden", "c.TXT", "noext"}) std::ofstream(name) << name;
  fs::create_directory("sub");
  fs::create_directory(".secret");
  auto search = [&](const char* mask, double attributes) {
    std::vector<std::string> names;
    // file_find_first starts the search and file_find_next continues it; an empty string ends the
    // list.
    for (std::string n = Text("file_find_first", {S(mask), attributes}); !n.empty(); n = Text("file_find_next"))
      names.push_back(n);
    return names;
  };
  using Names = std::vector<std::string>;
  // "*.*" also matches "noext", a name without a dot.
  EXPECT_EQ(search("*.*", 0), (Names{"A.dat", "b.txt", "c.TXT", "noext"}));
  EXPECT_EQ(search("*.txt", 0), (Names{"b.txt", "c.TXT"}));
  // "?" stands for exactly one character, so only the one-letter stems match.
  EXPECT_EQ(search("?.*", 2), (Names{"A.dat", "b.txt", "c.TXT"}));
  EXPECT_EQ(search("*", 2), (Names{".hidden", "A.dat", "b.txt", "c.TXT", "noext"}));
  // With 16, "." and ".." are listed along with "sub", but ".secret" also needs 2.
  EXPECT_EQ(search("*", 16), (Names{".", "..", "A.dat", "b.txt", "c.TXT", "noext", "sub"}));
  EXPECT_EQ(search("*", 16 + 2), (Names{".", "..", ".hidden", ".secret", "A.dat", "b.txt", "c.TXT", "noext", "sub"}));
  // The mask may hold a folder part; "sub" is empty, so nothing is found.
  EXPECT_EQ(search(".\\SUB\\*", 0), Names{});
  EXPECT_EQ(search("nothing*", 63), Names{});
  // A new search ends the one running; a closed search has nothing more.
  EXPECT_EQ(Text("file_find_first", {S("*.txt"), 0}), "b.txt");
  Call("file_find_close");
  EXPECT_EQ(Text("file_find_next"), "");
}

// A forward slash separates nothing, so it stays inside a name or an extension.
TEST_F(FileFunctions, FileNamesSplitAtBackslashAndColonOnly) {
  const struct {
    const char* function;
    const char* name;
    const char* expected;
  } cases[] = {
      {"filename_name", "a/b.txt", "a/b.txt"},
      {"filename_name", "C:\\dir\\file.txt", "file.txt"},
      {"filename_name", "C:file", "file"},
      {"filename_path", "C:\\dir\\file.txt", "C:\\dir\\"},
      {"filename_path", "file.txt", ""},
      {"filename_dir", "C:\\dir\\file.txt", "C:\\dir"},
      {"filename_dir", "C:\\file.txt", "C:\\"},
      {"filename_dir", "\\\\server\\\\x", "\\\\server\\\\"},
      {"filename_dir", "\\x", "\\"},
      {"filename_drive", "C:\\dir\\file.txt", "C:"},
      {"filename_drive", "\\\\server\\share\\dir\\f", "\\\\server\\share"},
      {"filename_drive", "\\\\server", "\\\\server"},
      {"filename_drive", "dir\\file", ""},
      {"filename_ext", "dir.old\\file", ""},
      {"filename_ext", "a.tar.gz", ".gz"},
      {"filename_ext", "a/b.c/d", ".c/d"},
      {"filename_ext", "", ""},
  };
  // filename_dir drops the last backslash only when the character before it is neither a backslash
  // nor a colon: "C:\\dir\\file.txt" gives "C:\\dir", while "C:\\", "\\" and the doubled backslash
  // after "server" stay.
  for (const auto& c : cases) EXPECT_EQ(Text(c.function, {S(c.name)}), c.expected) << c.function << " " << c.name;
  // "dir.old\\file" has no dot after its last backslash, so ".txt" is appended rather than
  // replacing ".old\\file".
  EXPECT_EQ(Text("filename_change_ext", {S("dir.old\\file"), S(".txt")}), "dir.old\\file.txt");
  // With an extension present, only that extension is replaced.
  EXPECT_EQ(Text("filename_change_ext", {S("save.dat"), S(".bak")}), "save.bak");
}

// The fixed form matches what text files get; the general form here keeps up to 15 significant
// digits.
TEST(RealTexts, FixedGeneralAndIniReadings) {
  const struct {
    double x;
    const char *fixed, *general;
  } formats[] = {
      {3.5, "3.5000", "3.5"},
      {0, "0.0000", "0"},
      {-0.0, "0.0000", "0"},
      {1.0 / 3, "0.3333", "0.333333333333333"},
      {1e15, "1E15", "1E15"},
      {123456789012345.0, "1.23456789E14", "123456789012345"},
      {0.00001, "0.0000", "1E-5"},
      {-1.5e-20, "0.0000", "-1.5E-20"},
      {9999999999.99, "1E10", "9999999999.99"},
      {std::numeric_limits<double>::infinity(), "INF", "INF"},
      {kNaN, "NAN", "NAN"},
  };
  // 9999999999.99 rounded to ten significant digits is 10000000000, so the fixed form gives
  // "1E10", while the general form with 15 digits keeps it whole.
  for (const auto& f : formats) {
    EXPECT_EQ(FixedRealText(f.x), f.fixed) << f.x;
    EXPECT_EQ(GeneralRealText(f.x, 15), f.general) << f.x;
  }
  const struct {
    const char* text;
    double value;
  } readings[] = {
      {"1,5", 1.5}, {"12abc", 12}, {" 3", 0}, {"2e-3", 0.002}, {"1e+5", 1}, {"-2.5", -2.5}, {"2-", -2},
      {"1e-2-", 100}, {"1.2.3", 1.2}, {"1e2e3", 100}, {"+4", 0}, {"", 0}, {"0e99999999999", 0},
      {"1e99999999999", std::numeric_limits<double>::infinity()}, {"1E15", 1e15}, {"1.5E-5", 1.5e-5},
  };
  // Per the table, a comma is the decimal point, reading stops at the first character that does
  // not fit, a leading space or plus gives 0, a plus in the exponent ends the number, and a minus
  // after the number flips the last part read: "2-" gives -2 and "1e-2-" gives 100.
  for (const auto& r : readings) EXPECT_EQ(ReadIniReal(r.text), r.value) << r.text;
}

// File operations on names with a folder or drive part are refused, and programs and ext registry
// writes whatever the name, each with one message matched exactly.
TEST_F(FileFunctions, SecureModeRefusesBeforeTouchingAnything) {
  LoadedGame().secureMode = true;
  std::ofstream("keep.txt") << "k";
  const struct {
    const char* function;
    std::vector<RValue> args;
    const char* message;
  } cases[] = {
      {"file_bin_open", {S("C:\\x.txt"), 1}, "In secure mode you cannot write file C:\\x.txt"},
      {"file_text_open_write", {S("sub\\x.txt")}, "In secure mode you cannot write file sub\\x.txt"},
      {"file_text_open_write", {S("C:x.txt")}, "In secure mode you cannot write file C:x.txt"},
      {"file_text_open_append", {S("../x.txt")}, "In secure mode you cannot append to file ../x.txt"},
      {"file_open_write", {S("/tmp/x")}, "In secure mode you cannot write file /tmp/x"},
      {"file_open_append", {S("a\\x")}, "In secure mode you cannot append to file a\\x"},
      {"file_delete", {S(".\\keep.txt")}, "In Secure mode you cannot delete file .\\keep.txt"},
      {"file_rename", {S("keep.txt"), S("..\\k")}, "In Secure mode you cannot rename file keep.txt into ..\\k"},
      {"file_copy", {S("keep.txt"), S("d/k")}, "In Secure mode you cannot copy file keep.txt to d/k"},
      {"directory_create", {S("a\\b")}, "In Secure mode you cannot create directory a\\b"},
      {"execute_program", {S("true"), S(""), 1}, "In Secure mode you cannot execute program true"},
      {"execute_shell", {S("keep.txt"), S("")}, "In Secure mode you cannot execute program keep.txt"},
      {"registry_write_string_ext", {S("k"), S("n"), S("v")}, "In Secure mode you cannot write registry entries in k"},
      {"registry_write_real_ext", {S("k"), S("n"), 1}, "In Secure mode you cannot write registry entries in k"},
  };
  for (const auto& c : cases) {
    Call(c.function, c.args);
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message}) << c.function;
  }
  // keep.txt is the only entry left, so none of the refused calls created, moved or deleted
  // anything.
  EXPECT_EQ(fs::directory_iterator(dir_)->path().filename(), "keep.txt");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // Nor did the refused registry writes create the key "k".
  EXPECT_FALSE(Platform().Registry().Read(RegistryRoot::CurrentUser, "k").has_value());
  // Names without a folder are written; reading anywhere is allowed; the game's own registry key is written.
  EXPECT_EQ(Real("file_text_open_write", {S("save.txt")}), 1);
  std::ofstream("sub.txt") << "1";
  // A ".\\" name is read in secure mode; it gets slot 2 because save.txt, opened for writing,
  // holds slot 1 of the same table.
  EXPECT_EQ(Real("file_text_open_read", {S(".\\sub.txt")}), 2);
  // Unlike a missing file opened outside secure mode, this one is not created, so the open fails
  // with the one message checked below.
  EXPECT_EQ(Real("file_bin_open", {S("..\\missing-anywhere"), 0}), -1);  // no empty file made elsewhere
  // The non-ext functions write under the game's own key and are allowed.
  Call("registry_write_string", {S("n"), S("v")});
  EXPECT_EQ(Text("registry_read_string", {S("n")}), "v");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Error opening binary file."});
}

// Values keep their kind: a real read as a string gives "", a string read as a real gives 0,
// registry_exists finds either, and value names match in any case.
TEST_F(FileFunctions, RegistryValuesKeepTheirKinds) {
  SetRegistryGameId(4711);
  Call("registry_write_string", {S("Name"), S("Ann")});
  Call("registry_write_real", {S("best"), 12.5});
  EXPECT_EQ(Text("registry_read_string", {S("name")}), "Ann");
  EXPECT_EQ(Real("registry_read_real", {S("BEST")}), 12.5);
  EXPECT_EQ(Text("registry_read_string", {S("best")}), "");  // another kind
  EXPECT_EQ(Real("registry_read_real", {S("name")}), 0);
  EXPECT_EQ(Real("registry_exists", {S("name")}), 1);
  EXPECT_EQ(Real("registry_exists", {S("none")}), 0);
  // SetRegistryGameId puts the game's values under a key ending in the id 4711.
  const std::optional<RRegistryKey> key = Platform().Registry().Read(RegistryRoot::CurrentUser, "\\Software\\Parvane\\4711");
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->Find("best")->data, std::string("\x00\x00\x00\x00\x00\x00\x29\x40", 8));
  // Ext functions go under the root chosen; 7 chooses the current user.
  Call("registry_set_root", {1});
  // Key and value names match in any case here too.
  Call("registry_write_string_ext", {S("\\Software\\Other"), S("v"), S("machine")});
  EXPECT_EQ(Text("registry_read_string_ext", {S("\\software\\other"), S("V")}), "machine");
  Call("registry_set_root", {7});
  // Under root 7 the key written under root 1 is not found.
  EXPECT_EQ(Text("registry_read_string_ext", {S("\\Software\\Other"), S("v")}), "");
  EXPECT_EQ(Text("registry_read_string_ext", {S("\\Software\\Parvane\\4711"), S("name")}), "Ann");
  Call("registry_write_real_ext", {S("x"), S("r"), -3});
  EXPECT_EQ(Real("registry_read_real_ext", {S("X"), S("r")}), -3);
  // The lookup gives 0 for the missing value yet leaves the key behind, as the next line shows.
  EXPECT_EQ(Real("registry_exists_ext", {S("new\\key"), S("r")}), 0);
  EXPECT_TRUE(Platform().Registry().Read(RegistryRoot::CurrentUser, "new\\key").has_value());
  // The non-ext functions ignore the root.
  Call("registry_set_root", {2});
  EXPECT_EQ(Text("registry_read_string", {S("name")}), "Ann");
  EXPECT_TRUE(Shown().empty());
}

// Per the cases, secure mode needs a dword "Warning" that is on; a second dword flag, when
// present, must be on too, and a string "1" does not count.
TEST_F(FileFunctions, SecureModeIsReadFromThePreferencesKey) {
  const std::string on("\x01\x00\x00\x00", 4), off(4, '\0');
  const struct {
    std::vector<RRegistryValue> values;
    bool secure;
  } cases[] = {
      {{}, false},
      {{{"Warning", RegistryKind::Dword, on}}, true},
      {{{"warning", RegistryKind::Dword, off}}, false},
      {{{"Warning", RegistryKind::Dword, on}, {"ParvaneRunning", RegistryKind::Dword, on}}, true},
      {{{"Warning", RegistryKind::Dword, on}, {"ParvaneRunning", RegistryKind::Dword, off}}, false},
      {{{"Warning", RegistryKind::Dword, off}, {"ParvaneRunning", RegistryKind::Dword, on}}, false},
      {{{"Warning", RegistryKind::String, "1"}}, false},
  };
  for (const auto& c : cases) {
    // Each case gets its own in-memory store, so one case's values cannot reach the next.
    auto store = MakeMemoryRegistryStore();
    store->Write(RegistryRoot::CurrentUser, "\\Software\\Parvane\\Version 7\\Preferences", RRegistryKey{c.values});
    EXPECT_EQ(ReadSecureMode(*store), c.secure) << c.values.size();
  }
  // A store with no preferences key at all gives false.
  EXPECT_FALSE(ReadSecureMode(*MakeMemoryRegistryStore()));
}

// The hand-made file has a comment line, spaces around "=" and a blank line before "[Keys]"; the
// checks below show writes keep that layout.
TEST_F(FileFunctions, IniFilesAreWrittenAtOnceAndKeepTheirLayout) {
  std::ofstream("game.ini", std::ios::binary) << "; made by hand\r\n[Options]\r\nSound = 1\r\n\r\n[Keys]\r\nUp=38\r\n";
  // Before ini_open, reads, writes and deletes are refused, each with its own message.
  Call("ini_read_string", {S("a"), S("b"), S("c")});
  Call("ini_write_real", {S("a"), S("b"), 1});
  Call("ini_key_delete", {S("a"), S("b")});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Trying to read from undefined INI file", "Trying to write to undefined INI file",
                                               "Trying to change undefined INI file"}));
  // A name with a folder part is refused.
  Call("ini_open", {S("sub\\settings.ini")});
  EXPECT_EQ(Shown(), std::vector<std::string>{"INI files must be located in the same directory as the program"});
  Call("ini_open", {S("GAME.INI")});
  // Sections and keys match in any case, and spaces around "=" are skipped.
  EXPECT_EQ(Real("ini_read_real", {S("options"), S("SOUND"), 0}), 1);
  EXPECT_EQ(Real("ini_read_real", {S("options"), S("missing"), 2.5}), 2.5);
  EXPECT_EQ(Text("ini_read_string", {S("keys"), S("up"), S("")}), "38");
  // The value is replaced in place keeping " = ", a new section goes at the end after a blank
  // line, and each write reaches the file at once.
  Call("ini_write_real", {S("Options"), S("sound"), 0.5});
  Call("ini_write_string", {S("Player"), S("Name"), S("Ann")});
  EXPECT_EQ(Bytes("game.ini"), "; made by hand\r\n[Options]\r\nSound = 0.5\r\n\r\n[Keys]\r\nUp=38\r\n\r\n[Player]\r\nName=Ann\r\n");
  // Deleting a section takes its header, keys and the blank line before the next section; deleting
  // the last key leaves "[Player]", which still exists.
  Call("ini_section_delete", {S("KEYS")});
  Call("ini_key_delete", {S("player"), S("name")});
  EXPECT_EQ(Real("ini_key_exists", {S("Player"), S("Name")}), 0);
  EXPECT_EQ(Real("ini_section_exists", {S("player")}), 1);
  EXPECT_EQ(Bytes("game.ini"), "; made by hand\r\n[Options]\r\nSound = 0.5\r\n\r\n[Player]\r\n");
  // A change made by someone else is seen at the next call.
  std::ofstream("game.ini", std::ios::binary) << "[x]\ny=12abc\n";
  // "12abc" reads as 12, as ReadIniReal does above, and "\n" line ends are read too.
  EXPECT_EQ(Real("ini_read_real", {S("x"), S("y"), 0}), 12);
  // A second close shows no message.
  Call("ini_close");
  Call("ini_close");
  EXPECT_TRUE(Shown().empty());
}

// A write that fails partway (the file size limit stands in for a full disk) leaves the INI file as it was.
TEST_F(FileFunctions, AFailedIniWriteLeavesTheOldFile) {
  const std::string before = "[a]\r\nb=1\r\n";
  std::ofstream("s.ini", std::ios::binary) << before;
  Call("ini_open", {S("s.ini")});
  // Lowers the file size limit around one write; the old limits are kept to be put back.
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
  // process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit shrinks, to 16 bytes; the hard limit stays, so the saved soft limit can be
  // set again.
  const rlimit small{16, saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  // "c=" with 100 x's goes well past 16 bytes, so this write fails partway.
  Call("ini_write_string", {S("a"), S("c"), S(std::string(100, 'x').c_str())});
  // Limit and signal handling are restored before any check, so a failing expectation cannot leave
  // them changed.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(Bytes("s.ini"), before);
  // The folder holds only s.ini, so no partial or extra file was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // The failed value is not seen either: the object reads the file again.
  EXPECT_EQ(Real("ini_key_exists", {S("a"), S("c")}), 0);
  EXPECT_EQ(Real("ini_read_real", {S("a"), S("b"), 0}), 1);
}

// The script sleeps for its first argument, then writes its second into the file named by its
// third.
TEST_F(FileFunctions, ProgramsRunWaitingOrNot) {
  std::ofstream("job.sh") << "#!/bin/sh\nsleep \"$1\"\necho \"$2\" > \"$3\"\n";
  fs::permissions("job.sh", fs::perms::owner_exec, fs::perm_options::add);
  // Quotes keep "two words" as one argument; with wait 1 the call returns after the script ends,
  // so the file is there at once.
  Call("execute_program", {S("job.sh"), S("0.2 \"two words\" waited.txt"), 1});
  EXPECT_EQ(Bytes("waited.txt"), "two words\n");
  const auto start = std::chrono::steady_clock::now();
  // With wait 0 the call returns within 400 ms though the script sleeps 500 ms; the name matches
  // in any case.
  Call("execute_program", {S("JOB.SH"), S("0.5 later later.txt"), 0});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  EXPECT_FALSE(fs::exists("later.txt"));
  // Polls up to 100 times 50 ms, five seconds in all, for the script to finish.
  for (int i = 0; i < 100 && !fs::exists("later.txt"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists("later.txt"));
  EXPECT_TRUE(Shown().empty());
  // A Windows program cannot run here.
  std::ofstream("setup.exe", std::ios::binary) << std::string("MZ\x90\0\3\0\0\0", 8);
  // Though executable, it is refused with a message, as are a missing program and a missing shell
  // target.
  fs::permissions("setup.exe", fs::perms::owner_exec, fs::perm_options::add);
  Call("execute_program", {S("setup.exe"), S(""), 1});
  Call("execute_program", {S("no-such-program-here"), S(""), 0});
  Call("execute_shell", {S("missing.txt"), S("")});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Cannot execute setup.exe", "Cannot execute no-such-program-here",
                                               "Cannot execute missing.txt"}));
}

// Index 0 is the program with slashes turned into backslashes; parameter_count counts only the
// arguments after it.
TEST_F(FileFunctions, TheCommandLineAndEnvironmentAsTheGameSeesThem) {
  SetGameCommandLine("/games/my game.exe", {"-level", "3"});
  EXPECT_EQ(Real("parameter_count"), 2);
  EXPECT_EQ(Text("parameter_string", {0}), "\\games\\my game.exe");
  EXPECT_EQ(Text("parameter_string", {2}), "3");
  // Indexes out of range give ""; a NaN or a string index acts as 0 and gives the program.
  for (const RValue& n : {RValue(3), RValue(-1), RValue(1e10), RValue(kNaN), S("x")})
    EXPECT_EQ(Text("parameter_string", {n}), n.IsString() || std::isnan(n.real) ? "\\games\\my game.exe" : "");
  setenv("RUNNER_FILE_TEST", "value", 1);
  EXPECT_EQ(Text("environment_get_variable", {S("RUNNER_FILE_TEST")}), "value");
  EXPECT_EQ(Text("environment_get_variable", {S("RUNNER_FILE_TEST_UNSET")}), "");
  // The name holds a NUL inside its 18 characters, and the lookup gives "" rather than the value
  // of the part before it.
  EXPECT_EQ(Text("environment_get_variable", {RValue(std::string("RUNNER_FILE_TEST\0x", 18))}), "");
  // Removes the variable so later tests do not see it.
  unsetenv("RUNNER_FILE_TEST");
}

// A 10000-character name and one with a NUL before "../../x" fail as a name no file has; only the
// two opens for writing and one ini_open report.
TEST_F(FileFunctions, NamesNoFileCanHaveFailAsTheirFunctionsFail) {
  const std::string longName(10000, 'n'), withNul("ok.txt\0../../x", 14);
  std::ofstream("ok.txt") << "ok";
  for (const std::string& name : {longName, withNul}) {
    EXPECT_EQ(Real("file_exists", {RValue(name)}), 0);
    EXPECT_EQ(Real("file_text_open_read", {RValue(name)}), -1);
    EXPECT_EQ(Real("file_text_open_write", {RValue(name)}), -1);
    EXPECT_EQ(Real("file_bin_open", {RValue(name), 1}), -1);
    Call("file_delete", {RValue(name)});
    Call("directory_create", {RValue(name)});
    EXPECT_EQ(Text("file_find_first", {RValue(name), 63}), "");
    // For the long name the open is silent and the INI calls do nothing, so the read gives its
    // default "d"; the NUL name is refused with the same-folder message.
    Call("ini_open", {RValue(name)});
    Call("ini_write_string", {S("s"), S("k"), S("v")});
    EXPECT_EQ(Text("ini_read_string", {S("s"), S("k"), S("d")}), "d");
  }
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Error opening file for writing.", "Error opening binary file.",
                                               "Error opening file for writing.", "Error opening binary file.",
                                               "INI files must be located in the same directory as the program"}));
  // The NUL did not cut the name short to "ok.txt": that file keeps its content.
  EXPECT_EQ(Bytes("ok.txt"), "ok");
  // No new entry was made by any of the calls.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
