// Runs games end to end: a gamepack project given as JSON text is packed into a game file and played by the
// runner binary with --headless, its own temporary folder and working folder, and a time limit against
// hangs. Standard output, standard error and the exit status are kept for the test.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct GameRunResult {
  int status = -1;  // exit status; -1 when the runner did not exit normally (a crash or the time limit)
  std::string out, err;
  double seconds = 0;  // from the start, or the first signal, to the end
};

// Whether this test program is built with AddressSanitizer: the address space it reserves up front does not
// fit under a memory limit, and its slower memory makes gigabyte strings a matter for plain builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Packs the project (JSON text) into the test's folder as game.exe; the test fails on a packing error.
  std::filesystem::path Pack(const std::string& projectJson);
  // Runs the runner headless on the game with the extra options; the working folder is the test's folder.
  GameRunResult Run(const std::filesystem::path& game, const std::vector<std::string>& options);
  // Runs the runner as on a desktop (without --headless) whose video driver is `videoDriver`.
  GameRunResult RunOnDesktop(const std::filesystem::path& game, const std::vector<std::string>& options,
                             const std::string& videoDriver);
  // Starts the runner as RunOnDesktop would and returns at once with its process id; Finish waits for it.
  pid_t StartOnDesktop(const std::filesystem::path& game, const std::vector<std::string>& options,
                       const std::string& videoDriver);
  GameRunResult Finish(pid_t pid);
  // Pack and run in one.
  GameRunResult Play(const std::string& projectJson, const std::vector<std::string>& options);
  // Writes a text file into the test's folder and gives its path.
  std::filesystem::path WriteFile(const std::string& name, const std::string& text);

  std::filesystem::path dir_;
  // Limits on the next runs: the address space in bytes (0: none), and signals sent to the runner once the
  // game has written its first line on standard output, in order. With `repeatLastSignal_` the last is sent
  // again every 10 ms until the runner ends, since a signal sent while the same one is pending is lost.
  uint64_t memoryLimit_ = 0;
  std::vector<int> signals_;
  bool repeatLastSignal_ = false;
  // Variables set in the runner's environment.
  std::vector<std::pair<std::string, std::string>> environment_;

 private:
  GameRunResult Launch(const std::filesystem::path& game, std::vector<std::string> args,
                       const std::string& videoDriver);
  pid_t Spawn(const std::filesystem::path& game, std::vector<std::string> args, const std::string& videoDriver);
};

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

// Projects written as JSON text, piece by piece.

// Event types and numbers.
constexpr int kCreate = 0, kDestroy = 1, kAlarm = 2, kStep = 3, kOther = 7, kDraw = 8;
constexpr int kBegin = 1, kEnd = 2;
constexpr int kGameStart = 2, kRoomStart = 4, kRoomEnd = 5;

inline std::string Quote(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '\r') q += "\\r";
    else if (c == '\n') q += "\\n";
    else if (c == '"' || c == '\\') q += std::string("\\") + c;
    else q += c;
  }
  return q + "\"";
}

// An event whose one action is a piece of code.
inline std::string Ev(int type, int number, const std::string& code) {
  return "{\"type\":" + std::to_string(type) + ",\"number\":" + std::to_string(number) +
         ",\"actions\":[{\"code\":" + Quote(code) + "}]}";
}

inline std::string Join(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : ",") + p;
  return s;
}

// An object with its events; `extra` adds keys such as "depth":5.
inline std::string Obj(const std::string& name, const std::vector<std::string>& events, const std::string& extra = "") {
  return "{\"name\":" + Quote(name) + ",\"version\":430" + (extra.empty() ? "" : "," + extra) + ",\"events\":[" +
         Join(events) + "]}";
}

// A placed instance.
inline std::string At(int object, int x = 0, int y = 0, const std::string& code = "") {
  return "{\"object\":" + std::to_string(object) + ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
         (code.empty() ? "" : ",\"code\":" + Quote(code)) + "}";
}

inline std::string Room(const std::string& name, std::initializer_list<std::string> instances, const std::string& code = "",
                 const std::string& extra = "") {
  return "{\"name\":" + Quote(name) + ",\"code\":" + Quote(code) + (extra.empty() ? "" : "," + extra) +
         ",\"instances\":[" + Join(instances) + "]}";
}

// A game of the objects and rooms, played in room order 0, 1, ...
inline std::string Game(std::initializer_list<std::string> objects, std::initializer_list<std::string> rooms,
                 const std::string& extra = "") {
  std::string order;
  for (size_t i = 0; i < rooms.size(); ++i) order += (i ? "," : "") + std::to_string(i);
  return "{\"gameId\":4711,\"objects\":[" + Join(objects) + "],\"rooms\":[" + Join(rooms) + "],\"roomOrder\":[" +
         order + "]" + (extra.empty() ? "" : "," + extra) + "}";
}

inline std::string Say(const std::string& what) { return "show_debug_message(" + what + ");"; }
