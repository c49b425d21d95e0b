// scriptrun MAIN [--script NAME=FILE ...] [--seed N]: compiles the text of MAIN as a script body, runs it once
// for one instance in an empty room and prints the result as string() shows it. Each --script makes the text
// of FILE a script called NAME that the code can call; --seed fixes the random generator's start seed.
// show_debug_message lines appear on standard output before the result. A compile or run-time error prints
// the formatted error on standard error and exits with 1; a wrong command line exits with 2.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GamePack_Scripts.h"
#include "resources/Script_Main.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Variable_Main.h"
#include "startup/Runner_Init.h"
#include "base/Support_Stream.h"

namespace {

constexpr char kUsage[] = "usage: scriptrun MAIN [--script NAME=FILE ...] [--seed N]\n";

struct Arguments {
  std::string mainFile;
  std::vector<gamepack::Slot<gamepack::ScriptRecord>> scripts;
  std::optional<int64_t> seed;
};

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Parses the command line; prints what is wrong and gives nothing on an error.
std::optional<Arguments> ParseArguments(int argc, char** argv) {
  Arguments a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--script" || arg == "--seed") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--seed") {
        char* end = nullptr;
        a.seed = std::strtoll(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0') return std::cerr << "scriptrun: --seed needs a whole number\n", std::nullopt;
        continue;
      }
      const size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0)
        return std::cerr << "scriptrun: --script needs NAME=FILE\n", std::nullopt;
      auto text = ReadText(value.substr(equals + 1));
      if (!text) return std::cerr << "scriptrun: cannot read " << value.substr(equals + 1) << '\n', std::nullopt;
      a.scripts.emplace_back(std::in_place, value.substr(0, equals), gamepack::ScriptRecord{.text = *text});
    } else if (a.mainFile.empty() && !arg.starts_with("--")) {
      a.mainFile = arg;
    } else {
      return std::cerr << kUsage, std::nullopt;
    }
  }
  if (a.mainFile.empty()) return std::cerr << kUsage, std::nullopt;
  return a;
}

// The recorded messages separate lines with a carriage return alone; a terminal wants line feeds.
void PrintError(const std::string& message) {
  std::string text = message;
  std::replace(text.begin(), text.end(), '\r', '\n');
  std::cerr << text << '\n';
}

// Makes the scripts as the loader does, from a scripts section, and compiles them in index order.
bool LoadScripts(const std::vector<gamepack::Slot<gamepack::ScriptRecord>>& scripts) {
  CStream section;
  gamepack::WriteSlotList(section, scripts, gamepack::WriteScriptRecord);
  section.SetPosition(0);
  if (!ReadScriptSection(section)) {
    std::cerr << "scriptrun: the scripts cannot be read\n";
    return false;
  }
  for (int32_t i = 0; i < Scripts().Count(); ++i) {
    if (!GetScript(i)->CompileScript()) {
      PrintError("COMPILATION ERROR in Script: " + ScriptName(i) + "\r" + RecordedCodeError());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Arguments> arguments = ParseArguments(argc, argv);
  if (!arguments) return 2;
  const std::optional<std::string> text = ReadText(arguments->mainFile);
  if (!text) {
    std::cerr << "scriptrun: cannot read " << arguments->mainFile << '\n';
    return 2;
  }

  InitializeProgram(arguments->seed);
  if (!LoadScripts(arguments->scripts)) return 1;
  CCode code(*text, false);
  if (!code.Compile()) {
    PrintError(RecordedCodeError());
    return 1;
  }
  ResetGlobalVariables();
  CRoomInstances room;
  SetCurrentInstances(&room);
  CInstance& instance = room.AddInstance(-1);
  RValue result;
  bool ok = ExecuteCode(&instance, &instance, code, result);
  SetCurrentInstances(nullptr);
  if (!ok) {
    PrintError(RecordedCodeError());
    return 1;
  }
  std::cout << ValueToString(result) << '\n';
  return 0;
}
