// How often the reader of script texts picks a wrong table: games of generated scripts, each scrambled under a
// random seed, are read back, and every game whose texts do not come back exactly counts as wrong. Prints the
// figures per kind of game and the time a game takes.
//
//   bench_ScriptSeeds [games per kind, default 300] [random seed, default 1]
//
// With SHOW_WRONG set in the environment, the first text of each game read wrong is shown as written and as read.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "resources/Script_Seed.h"
#include "script/Code_Function.h"
#include "startup/Runner_Init.h"
#include "base/Support_Stream.h"

namespace {

using Random = std::mt19937_64;

int Pick(Random& random, int count) { return static_cast<int>(random() % static_cast<uint64_t>(count)); }
template <class T, size_t N>
const T& Pick(Random& random, const T (&items)[N]) {
  return items[Pick(random, N)];
}

// Names as authors write them, calls of built-in functions with their argument counts, and comment words. The
// authors' own names and words are none that the reader's model of game code was taught with.
constexpr const char* kVariables[] = {"x",     "y",        "speed",     "coins",        "ammo",     "i",
                                      "j",     "boss_hp",  "jump_power", "door_open",   "global.lives", "alarm[0]",
                                      "image_index", "bullets", "vspeed", "label_text", "k2", "fuel"};
struct Call {
  const char* name;
  int arguments;
};
constexpr Call kCalls[] = {{"random", 1},        {"abs", 1},          {"floor", 1},       {"round", 1},
                           {"max", 2},           {"min", 3},          {"sqrt", 1},        {"sin", 1},
                           {"point_direction", 4}, {"point_distance", 4}, {"string", 1},  {"real", 1},
                           {"string_length", 1}, {"string_copy", 3},  {"lengthdir_x", 2}, {"choose", 3},
                           {"show_debug_message", 1}, {"median", 3}};
constexpr const char* kWords[] = {"jump", "coin", "door", "bullet", "lava", "boss", "shield", "spawn", "fly", "quick"};
// Numbers as authors write them: mostly the small and round ones.
constexpr int kNumbers[] = {0, 0, 1, 1, 1, 2, 2, 3, 4, 5, 8, 10, 10, 16, 20, 32, 50, 64, 100, 180, 360};
constexpr const char* kOperators[] = {" + ", " - ", " * ", " / ", " > ", " < ", " == ", " and ", " mod "};

std::string Expression(Random& random, int depth) {
  switch (depth > 2 ? Pick(random, 3) : Pick(random, 6)) {
    case 0: return std::to_string(Pick(random, 4) ? Pick(random, kNumbers) : Pick(random, 1000));
    case 1: return Pick(random, kVariables);
    case 2: return "\"" + std::string(Pick(random, kWords)) + "\"";
    case 3: {
      const Call& call = Pick(random, kCalls);
      std::string text = std::string(call.name) + "(";
      for (int i = 0; i < call.arguments; ++i) text += (i ? ", " : "") + Expression(random, depth + 1);
      return text + ")";
    }
    case 4: return Expression(random, depth + 1) + Pick(random, kOperators) + Expression(random, depth + 1);
    default: return "(" + Expression(random, depth + 1) + ")";
  }
}

std::string Statement(Random& random, int depth, const std::string& indent) {
  const std::string end = Pick(random, 2) ? "\r\n" : "\n";
  switch (depth > 0 ? Pick(random, 2) : Pick(random, 7)) {
    case 0: return indent + Pick(random, kVariables) + " = " + Expression(random, 0) + ";" + end;
    case 1: return indent + Pick(random, kVariables) + " += " + Expression(random, 1) + ";" + end;
    case 2: return indent + "// " + Pick(random, kWords) + " " + Pick(random, kWords) + end;
    case 3:
      return indent + "if (" + Expression(random, 1) + ") {" + end + Statement(random, depth + 1, indent + "\t") +
             indent + "} else" + end + Statement(random, depth + 1, indent + "\t");
    case 4:
      return indent + "for (i = 0; i < " + std::to_string(Pick(random, 20)) + "; i += 1)" + end +
             Statement(random, depth + 1, indent + "    ");
    case 5: return indent + "var a, b;" + end + indent + "a = argument0; b = argument1;" + end;
    default: return indent + "return " + Expression(random, 0) + ";" + end;
  }
}

std::string Script(Random& random, int statements) {
  std::string text;
  for (int i = 0; i < statements; ++i) text += Statement(random, 0, "");
  return text;
}

// The record's text block as the authoring tool writes it: the String scrambled through the forward table.
std::vector<uint8_t> Scrambled(const std::string& text, int32_t seed) {
  const auto forward = BuildScrambleTables(seed).forward;
  const uint32_t length = static_cast<uint32_t>(text.size());
  std::vector<uint8_t> block = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
  block.insert(block.end(), text.begin(), text.end());
  for (uint8_t& c : block) c = forward[c];
  return block;
}

bool ReadsBack(const std::vector<std::vector<uint8_t>>& blocks, const std::vector<std::string>& texts,
               int32_t seed) {
  const auto reverse = BuildScrambleTables(seed).reverse;
  for (size_t i = 0; i < blocks.size(); ++i) {
    std::string text;
    for (size_t k = 4; k < blocks[i].size(); ++k) text += static_cast<char>(reverse[blocks[i][k]]);
    if (text != texts[i]) return false;
  }
  return true;
}

struct Kind {
  const char* name;
  int minScripts, maxScripts, minStatements, maxStatements;
  bool oneBroken;
  int gamesDivisor;  // the kind plays the games count divided by this, for kinds of large games
};

constexpr Kind kKinds[] = {
    {"one script of one statement", 1, 1, 1, 1, false, 1},
    {"one script of 2 to 4 statements", 1, 1, 2, 4, false, 1},
    {"2 to 5 scripts, one that does not compile", 2, 5, 1, 6, true, 1},
    {"20 to 60 scripts", 20, 60, 1, 8, false, 1},
    {"300 scripts of 1 or 2 statements", 300, 300, 1, 2, false, 10},
};

void Measure(const Kind& kind, int games, Random& random) {
  int wrong = 0, unread = 0;
  double seconds = 0;
  for (int g = 0; g < games; ++g) {
    const int32_t seed = static_cast<int32_t>(random() % 64000);  // seeds the authoring tool hands out
    const int scripts = kind.minScripts + Pick(random, kind.maxScripts - kind.minScripts + 1);
    std::vector<std::string> texts;
    std::vector<std::vector<uint8_t>> blocks;
    for (int s = 0; s < scripts; ++s) {
      texts.push_back(Script(random, kind.minStatements + Pick(random, kind.maxStatements - kind.minStatements + 1)));
      if (kind.oneBroken && s == 0) texts.back() += "if (x > { y = ;\r\n";
      blocks.push_back(Scrambled(texts.back(), seed));
    }
    ScriptBlocks pointers;
    for (const auto& b : blocks) pointers.push_back(&b);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<int32_t> found = FindScriptSeed(pointers, 11131);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!found) {
      ++unread;
    } else if (!ReadsBack(blocks, texts, *found)) {
      ++wrong;
      if (std::getenv("SHOW_WRONG")) {
        const auto reverse = BuildScrambleTables(*found).reverse;
        std::string got;
        for (size_t k = 4; k < blocks[0].size(); ++k) got += static_cast<char>(reverse[blocks[0][k]]);
        std::printf("  wrote: %s\n  read:  %s\n", texts[0].c_str(), got.c_str());
      }
    }
  }
  std::printf("%-45s %5d games: %4d read wrong (%.2f%%), %4d not read (%.2f%%), %.1f ms a game\n", kind.name, games,
              wrong, 100.0 * wrong / games, unread, 100.0 * unread / games, 1000.0 * seconds / games);
}

}  // namespace

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::atoi(argv[1]) : 300;
  Random random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
  InitializeProgram(std::nullopt);
  for (const Call& call : kCalls) {
    int id = 0;
    if (!FindFunction(call.name, id)) std::printf("note: %s is not a built-in function here\n", call.name);
  }
  for (const Kind& kind : kKinds) Measure(kind, std::max(1, games / kind.gamesDivisor), random);
  return 0;
}
