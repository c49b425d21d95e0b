// scriptrun FILE: compiles the text of FILE as a script body, runs it once for one instance in an empty room
// and prints the script's result as string() shows it. A compile or run-time error prints the formatted error
// on standard error and exits with 1.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "runtime/Function_Data_Structures.h"
#include "runtime/Instance_Class.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Variable_Main.h"

namespace {

// The recorded messages separate lines with a carriage return alone; a terminal wants line feeds.
void PrintError(const std::string& message) {
  std::string text = message;
  std::replace(text.begin(), text.end(), '\r', '\n');
  std::cerr << text << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: scriptrun FILE\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "scriptrun: cannot read " << argv[1] << '\n';
    return 2;
  }
  std::ostringstream text;
  text << file.rdbuf();

  RegisterDataStructureFunctions();
  CCode code(text.str(), false);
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
