/*
 * Checks the text form of real values, then runs the scriptrun program as a child process on small
 * programs. For each run it compares what the program prints, its exit status and its standard
 * error. RunTool writes each program into a temporary directory of its own, runs the tool there
 * through a shell, and collects the three results before removing the directory.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "script/RValue.h"

namespace {

// Whole values print without decimals and others with two. The exact halfway value -0.125 comes
// out as -0.12. 12345678901.5 and the whole 9223372036854775808 switch to exponent form, while
// -4453500040 does not.
TEST(ValueText, RealsAsStringShowsThem) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {5, "5"},
      {-4453500040.0, "-4453500040"},
      {2.5, "2.50"},
      {1.0 / 3, "0.33"},
      {-0.125, "-0.12"},
      {0, "0"},
      {12345678901.5, "1.23e+10"},
      {1e300, "1.00e+300"},
      {9223372036854775808.0, "9.22e+18"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealToString(c.value), c.text) << c.value;
  EXPECT_EQ(ValueToString(RValue(std::string("as is"))), "as is");
}

// An unreadable file gives an empty string, so a missing benchmark program shows up as a wrong
// output rather than a crash.
std::string Program(const char* name) {
  std::ifstream file(std::string(TEST_SOURCE_DIR) + "/../bench/interpreter/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs scriptrun (built beside the runner) on a file holding `text`.
ToolRun RunTool(const std::string& text, const std::string& options = "") {
  namespace fs = std::filesystem;
  const fs::path tool = fs::path(RUNNER_EXE).parent_path() / "scriptrun";
  // The process id keeps test processes that run at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("scriptrun_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "code.txt", std::ios::binary) << text;
  // Copied beside code.txt because the tool runs with this directory as its working directory,
  // which is where the relative fib.txt of --script fib=fib.txt is resolved.
  std::ofstream(dir / "fib.txt", std::ios::binary) << Program("fib.script.fib.txt");
  // popen reads only standard output, so standard error goes to err.txt and is read back after the
  // tool ends.
  const std::string command = "cd " + dir.string() + " && " + tool.string() + " " + (dir / "code.txt").string() + " " +
                              options + " 2>" + (dir / "err.txt").string();
  ToolRun run{};
  FILE* pipe = ::popen(command.c_str(), "r");
  std::array<char, 256> buffer;
  while (pipe != nullptr && std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) run.out += buffer.data();
  int status = pipe != nullptr ? ::pclose(pipe) : -1;
  // pclose gives a wait status. A failed popen, or a tool ended by a signal, counts as -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(dir / "err.txt", std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  return run;
}


TEST(ScriptRun, PrintsTheResult) {
  EXPECT_EQ(RunTool("x = 7 / 2;").out, "3.50\n");
  EXPECT_EQ(RunTool("return 'text';").out, "text\n");
  EXPECT_EQ(RunTool("").out, "0\n");
  ToolRun ok = RunTool("a[3] = 2; with (all) b = a[3] * 2; return b;");
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "4\n");
}

TEST(ScriptRun, DebugLinesComeBeforeTheResult) {
  ToolRun run = RunTool("show_debug_message(\"one\"); show_debug_message(string(c_red));"
                        "show_debug_message(\"two\rlines\"); return fib(10);", "--script fib=fib.txt --seed 3");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "one\n255\ntwo\nlines\n55\n");
  // A --script option without a name=file pair ends the tool with status 2.
  EXPECT_EQ(RunTool("", "--script nameless").status, 2);
}

TEST(ScriptRun, BenchmarkProgramsGiveTheirResults) {
  EXPECT_EQ(RunTool(Program("arithmetic.txt")).out, "-4453500040\n");
  EXPECT_EQ(RunTool(Program("sieve.txt")).out, "3432\n");
  EXPECT_EQ(RunTool(Program("matrix.txt")).out, "205000\n");
  EXPECT_EQ(RunTool(Program("strings.txt")).out, "152138\n");
  EXPECT_EQ(RunTool(Program("fib.txt"), "--script fib=fib.txt").out, "196418\n");
}

TEST(ScriptRun, ErrorsGoToStandardErrorWithStatusOne) {
  ToolRun compile = RunTool("x = 1;\r\ny = ;");
  EXPECT_EQ(compile.status, 1);
  EXPECT_EQ(compile.out, "");
  EXPECT_EQ(compile.err, "Error in code at line 2:\n   \ny = ;\n\nat position 6: Unexpected symbol in expression.\n");
  ToolRun run = RunTool("x = 0; y = 1 / x;");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Error in code at line 1:\n   x = 0; y = 1 / x;\n\nat position 16: Division by 0.\n");
}

}  // namespace
