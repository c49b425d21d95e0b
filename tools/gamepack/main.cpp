// gamepack: packs a JSON project into a game file.
#include <cstdio>
#include <cstring>
#include <string>

#include "GamePack_Project.h"
#include "GamePack_Writer.h"
#include "base/Support_Stream.h"

namespace {

using namespace gamepack;

constexpr const char* kUsage =
    "usage: gamepack PROJECT.json -o OUTPUT [--stub FILE]\n"
    "       gamepack --help | --version\n"
    "Packs a project into a game file. --stub puts FILE (at most 1980000 bytes) before the game data\n"
    "instead of the project's stub or zero bytes.\n";

// Prints the optional problem, then the usage, to standard error; the 2 it returns becomes the
// exit status for any wrong command line.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "gamepack: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string project, output, stub;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("gamepack %s\n", RUNNER_VERSION);
      return 0;
    }
    // Each of these options consumes the next argument, and giving one twice keeps only the last
    // file name.
    if (arg == "-o" || arg == "--output" || arg == "--stub") {
      if (i + 1 == argc) return Usage((arg + " needs a file name").c_str());
      (arg == "--stub" ? stub : output) = argv[++i];
    } else if (arg.starts_with("-") && arg != "-") {
      return Usage(("unknown option " + arg).c_str());
    } else if (project.empty()) {
      project = arg;
    } else {
      return Usage("only one project can be packed at a time");
    }
  }
  // Project and output are both required; with no problem text only the usage is printed.
  if (project.empty() || output.empty()) return Usage(nullptr);
  try {
    GameProject game = LoadProject(project);
    // A stub file replaces the project's own stub, and the writer rejects it if it runs past the
    // game data offset.
    if (!stub.empty()) {
      CStream file;
      if (!file.LoadFromFile(stub)) throw GamePackError("cannot read " + stub);
      game.stub = file.TakeBytes();
    }
    SaveGameFile(game, output);
  } catch (const GamePackError& e) {
    std::fprintf(stderr, "gamepack: %s\n", e.what());
    return 1;
  }
  return 0;
}
