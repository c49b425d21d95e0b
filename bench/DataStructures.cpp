// Times the data structure functions, called through the function table as compiled code calls them, against
// the same work done with Lua tables in lua5.4 (bench/interpreter/structures.lua), and prints both times and
// their ratio.
//
// stack, queue: 100,000 pushes, then 100,000 pops.
// priority: 100,000 additions and 100,000 removals of the minimum, with 100 entries standing in the queue
//           (a removal scans the whole queue, in both programs).
// map:      100,000 insertions of scrambled keys, then 100,000 finds.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/Function_Data_Structures.h"
#include "script/Code_Function.h"

namespace {

constexpr int kCount = 100000;
constexpr int kStanding = 100;

BuiltinFunction Function(const char* name) {
  int id = -1;
  if (!FindFunction(name, id)) {
    std::fprintf(stderr, "%s is not registered\n", name);
    std::exit(2);
  }
  return BuiltinFunctionAt(id);
}

// One call through the table: the argument array and the result as the executor passes them.
struct Caller {
  RValue args[kMaxArguments];
  RValue result;
  double operator()(BuiltinFunction f, double a = 0, double b = 0, double c = 0) {
    args[0].SetReal(a);
    args[1].SetReal(b);
    args[2].SetReal(c);
    f(nullptr, nullptr, 3, result, args);
    return result.real;
  }
};

// 100,000 pushes, then 100,000 pops; the checksum is the sum of the values popped.
double PushPopWork(const char* kind, const char* pushName, const char* popName) {
  Caller call;
  const std::string prefix = std::string("ds_") + kind + "_";
  const auto push = Function((prefix + pushName).c_str()), pop = Function((prefix + popName).c_str());
  const double id = call(Function((prefix + "create").c_str()));
  for (int i = 0; i < kCount; ++i) call(push, id, i);
  double sum = 0;
  for (int i = 0; i < kCount; ++i) sum += call(pop, id);
  call(Function((prefix + "destroy").c_str()), id);
  return sum;
}

double StackWork() { return PushPopWork("stack", "push", "pop"); }
double QueueWork() { return PushPopWork("queue", "enqueue", "dequeue"); }

double PriorityWork() {
  Caller call;
  const auto add = Function("ds_priority_add"), deleteMin = Function("ds_priority_delete_min");
  const double p = call(Function("ds_priority_create"));
  for (int i = 0; i < kStanding; ++i) call(add, p, -1 - i, (i * 7919) % 1000);
  double sum = 0;
  for (int i = 0; i < kCount; ++i) {
    call(add, p, i, (i * 7919) % 1000);
    sum += call(deleteMin, p);
  }
  call(Function("ds_priority_destroy"), p);
  return sum;
}

double MapWork() {
  Caller call;
  const auto add = Function("ds_map_add"), find = Function("ds_map_find_value");
  const double m = call(Function("ds_map_create"));
  for (int i = 0; i < kCount; ++i) call(add, m, (i * 7919) % kCount, i);
  double sum = 0;
  for (int i = 0; i < kCount; ++i) sum += call(find, m, (i * 31) % kCount);
  call(Function("ds_map_destroy"), m);
  return sum;
}

struct LuaFigure {
  double sum = 0;
  double seconds = 0;
};

// Runs the same work in Lua (structures.lua beside the interpreter benchmarks, found from this source file's
// place) and reads its figures by name; empty when lua5.4 cannot be run.
std::map<std::string, LuaFigure> RunLua() {
  std::string program = __FILE__;
  program = program.substr(0, program.find_last_of('/') + 1) + "interpreter/structures.lua";
  std::map<std::string, LuaFigure> figures;
  const std::string command = "lua5.4 '" + program + "' timed";
  if (FILE* lua = popen(command.c_str(), "r")) {
    char name[32];
    LuaFigure f;
    while (std::fscanf(lua, "%31s %lf %lf", name, &f.sum, &f.seconds) == 3) figures[name] = f;
    pclose(lua);
  }
  return figures;
}

// Best CPU time of three runs.
double BestSeconds(const std::function<double()>& work, double& sum) {
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    const std::clock_t start = std::clock();
    sum = work();
    best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
  }
  return best;
}

}  // namespace

int main() {
  RegisterDataStructureFunctions();
  const std::map<std::string, LuaFigure> lua = RunLua();
  if (lua.empty()) std::fprintf(stderr, "lua5.4 could not be run; only our times are shown\n");
  const struct {
    const char* name;
    double (*work)();
  } pieces[] = {{"stack", StackWork}, {"queue", QueueWork}, {"priority", PriorityWork}, {"map", MapWork}};
  int status = 0;
  std::printf("%-9s %16s %10s %10s %7s\n", "work", "checksum", "ours", "lua", "ratio");
  for (const auto& piece : pieces) {
    double sum = 0;
    const double ours = BestSeconds(piece.work, sum);
    const auto theirs = lua.find(piece.name);
    if (theirs == lua.end()) {
      std::printf("%-9s %16.0f %9.4fs\n", piece.name, sum, ours);
      continue;
    }
    const double ratio = theirs->second.seconds > 0 ? ours / theirs->second.seconds : 0;
    std::printf("%-9s %16.0f %9.4fs %9.4fs %7.2f\n", piece.name, sum, ours, theirs->second.seconds, ratio);
    if (theirs->second.sum != sum) {
      std::fprintf(stderr, "  %s: lua's checksum is %.0f\n", piece.name, theirs->second.sum);
      status = 1;
    }
  }
  return status;
}
