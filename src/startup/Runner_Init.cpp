#include "startup/Runner_Init.h"

#include "graphics/Function_Draw.h"
#include "graphics/Function_Text.h"
#include "graphics/Function_Texture.h"
#include "graphics/Function_Window.h"
#include "graphics/Graphics_Screen.h"
#include "graphics/Room_Draw.h"
#include "resources/Function_Font.h"
#include "resources/Resource_Names.h"
#include "resources/Script_Main.h"
#include "runtime/Function_Data_Structures.h"
#include "runtime/Function_Game.h"
#include "runtime/Function_Interaction.h"
#include "runtime/Function_Motion.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Room_Live.h"
#include "runtime/Run_Main.h"
#include "script/Code_Constant.h"
#include "script/Code_Error.h"
#include "script/Function_Date.h"
#include "script/Function_Math.h"
#include "script/Function_Misc.h"
#include "script/Function_String.h"
#include "script/Support_Random.h"
#include "script/Variable_BuiltIn.h"
#include "sound/Function_Sound.h"
#include "sound/Support_CD.h"
#include "startup/DataNew_Main.h"
#include "runtime/Help_Main.h"
#include "base/Support_Reset.h"

namespace {

void RegisterLanguage() {
  RegisterMathFunctions();
  RegisterStringFunctions();
  RegisterMiscFunctions();
  RegisterDateFunctions();
  RegisterDataStructureFunctions();
  RegisterInteractionFunctions();
  RegisterMotionFunctions();
  RegisterGameInputFunctions();
  RegisterIncludedFileFunctions();
  RegisterTextureFunctions();
  RegisterDrawFunctions();
  RegisterWindowFunctions();
  RegisterScreenFunctions();
  RegisterFontFunctions();
  RegisterTextFunctions();
  RegisterInformationFunctions();
  RegisterSoundFunctions();
  RegisterCdFunctions();
  RegisterBuiltinVariables();
  InstallScriptCalls();
  SetResourceNameLookup(FindResourceName);
  InstallEventResourceNames();
  SetRoomDrawSource(&LiveRoomDrawSource());
  // An error that ends the game asks the main loop through its room change request, and every shown error
  // clears the input as io_clear does.
  ErrorHooks().requestRoomChange = [](int request) { GameFlow().roomChangeRequest = request; };
  ErrorHooks().clearInput = ClearInput;
}

}  // namespace

void InitializeProgram(std::optional<int64_t> seed) {
  ResetRunnerState();
  FixRandomizeSeed(seed);
  Randomize();
  static const bool registered = (RegisterLanguage(), true);
  (void)registered;
}
