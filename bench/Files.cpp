// Times the file functions as game code calls them, in a folder of their own:
//
// file_text_read_real:  100,000 numbers read from a text file as file_text_write_real writes them (us per call)
// ini_read_real:        10,000 reads of keys spread over a file of 1,000 keys in 10 sections (us per call)
// ini_read_string:      the same reads as strings (us per call)
//
// Each figure is the median of 9 runs after 2 runs of warming up, in processor time.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "script/Code_Function.h"
#include "startup/Runner_Init.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 9, kWarmUp = 2;
constexpr int kNumbers = 100000, kIniReads = 10000, kIniKeys = 1000;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The median time of one of `calls` calls made by `work`, in microseconds.
double MedianMicroseconds(int calls, const std::function<void()>& work) {
  std::vector<double> times;
  for (int run = 0; run < kWarmUp + kRuns; ++run) {
    const double t0 = CpuSeconds();
    work();
    if (run >= kWarmUp) times.push_back((CpuSeconds() - t0) * 1e6 / calls);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

RValue Call(const char* name, std::vector<RValue> args) {
  int id = -1;
  FindFunction(name, id);
  RValue result, slots[kMaxArguments];
  std::copy(args.begin(), args.end(), slots);
  BuiltinFunctionAt(id)(nullptr, nullptr, static_cast<int>(args.size()), result, slots);
  return result;
}

}  // namespace

int main() {
  InitializeProgram(0);
  const fs::path folder = fs::temp_directory_path() / ("bench_files_" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  {
    std::ofstream numbers("numbers.txt", std::ios::binary);
    for (int i = 0; i < kNumbers; ++i) numbers << ' ' << i << ".2500" << (i % 10 == 9 ? "\r\n" : "");
    std::ofstream ini("big.ini", std::ios::binary);
    for (int i = 0; i < kIniKeys; ++i) {
      if (i % 100 == 0) ini << "[Section" << i / 100 << "]\r\n";
      ini << "Key" << i << "=" << i << ".5\r\n";
    }
  }
  const double readReal = MedianMicroseconds(kNumbers, [] {
    const RValue f = Call("file_text_open_read", {RValue(std::string("numbers.txt"))});
    for (int i = 0; i < kNumbers; ++i) Call("file_text_read_real", {f});
    Call("file_text_close", {f});
  });
  Call("ini_open", {RValue(std::string("big.ini"))});
  std::vector<std::pair<RValue, RValue>> names;
  for (int i = 0; i < kIniReads; ++i) {
    const int key = i * 7919 % kIniKeys;
    names.emplace_back(RValue("section" + std::to_string(key / 100)), RValue("KEY" + std::to_string(key)));
  }
  const double iniReal = MedianMicroseconds(kIniReads, [&] {
    for (const auto& [section, key] : names) Call("ini_read_real", {section, key, RValue(0.0)});
  });
  const double iniString = MedianMicroseconds(kIniReads, [&] {
    for (const auto& [section, key] : names) Call("ini_read_string", {section, key, RValue(std::string())});
  });
  Call("ini_close", {});
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(folder);
  std::printf("file_text_read_real: %.3f us per call (%d numbers)\n", readReal, kNumbers);
  std::printf("ini_read_real:       %.3f us per call (%d reads, %d keys)\n", iniReal, kIniReads, kIniKeys);
  std::printf("ini_read_string:     %.3f us per call (%d reads, %d keys)\n", iniString, kIniReads, kIniKeys);
  return 0;
}
