// Times calls from game code: external_call2 of the test library's two-real function and execute_string of a
// one-line assignment, beside a call of a two-argument script and a loop doing the same sum without a call,
// whose time is taken off the others. Prints the time per call in microseconds; exits with status 1 when a call
// is slower than its limit.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "ScriptPack.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "startup/Runner_Init.h"

namespace {

constexpr int kCalls = 1000000;
constexpr int kExecutions = 100000;

// Runs `text` once for `self`; the seconds it took. A program that fails ends the benchmark.
double Seconds(CInstance& self, const std::string& text, RValue& result) {
  CCode code(text, false);
  const auto start = std::chrono::steady_clock::now();
  if (!code.Compile() || !ExecuteCode(&self, &self, code, result)) {
    std::fprintf(stderr, "failed: %s\n", text.c_str());
    std::exit(2);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Seconds(CInstance& self, const std::string& text) {
  RValue result;
  return Seconds(self, text, result);
}

std::string Loop(int count, const std::string& body) {
  return "s = 0; for (i = 0; i < " + std::to_string(count) + "; i += 1) { " + body + " }";
}

}  // namespace

int main() {
  InitializeProgram(std::nullopt);
  if (!LoadScripts({{{"add_script", "return argument0 + argument1;"}}})) return 2;
  CRoomInstances room;
  SetCurrentInstances(&room);
  CInstance& self = room.AddInstance(0);
  RValue defined;
  Seconds(self, "return external_define2('" EXTERNAL_TEST_LIBRARY "', 'add2', ty_real, ty_real, ty_real);", defined);
  if (defined.real < 0) return 2;
  Seconds(self, "f = " + std::to_string(defined.real) + ";");

  const double base = Seconds(self, Loop(kCalls, "s += i + 1;"));
  const double external = Seconds(self, Loop(kCalls, "s += external_call2(f, i, 1);")) - base;
  const double script = Seconds(self, Loop(kCalls, "s += add_script(i, 1);")) - base;
  const double executeBase = Seconds(self, Loop(kExecutions, "s += 1;"));
  const double execute = Seconds(self, Loop(kExecutions, "execute_string('global.v = 1;');")) - executeBase;
  std::printf("external_call2 of a two-real function: %.3f us per call (at most 0.5)\n", external / kCalls * 1e6);
  std::printf("call of a two-argument script:         %.3f us per call\n", script / kCalls * 1e6);
  std::printf("execute_string of a one-line assignment: %.3f us per call (at most 20)\n",
              execute / kExecutions * 1e6);
  SetCurrentInstances(nullptr);
  const bool within = external / kCalls * 1e6 <= 0.5 && execute / kExecutions * 1e6 <= 20;
  if (!within) std::printf("over the limit\n");
  return within ? 0 : 1;
}
