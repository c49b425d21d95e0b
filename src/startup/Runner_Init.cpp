#include "startup/Runner_Init.h"

#include "resources/Resource_Names.h"
#include "resources/Script_Main.h"
#include "runtime/Function_Data_Structures.h"
#include "runtime/Function_Interaction.h"
#include "script/Code_Constant.h"
#include "script/Function_Math.h"
#include "script/Function_Misc.h"
#include "script/Function_String.h"
#include "script/Support_Random.h"
#include "script/Variable_BuiltIn.h"
#include "startup/DataNew_Main.h"

namespace {

void RegisterLanguage() {
  RegisterMathFunctions();
  RegisterStringFunctions();
  RegisterMiscFunctions();
  RegisterDataStructureFunctions();
  RegisterInteractionFunctions();
  RegisterIncludedFileFunctions();
  RegisterBuiltinVariables();
  InstallScriptCalls();
  SetResourceNameLookup(FindResourceName);
  InstallEventResourceNames();
}

}  // namespace

void InitializeProgram(std::optional<int64_t> seed) {
  FixRandomizeSeed(seed);
  Randomize();
  static const bool registered = (RegisterLanguage(), true);
  (void)registered;
}
