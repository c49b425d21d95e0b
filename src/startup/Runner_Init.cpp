/*
 * Sets up the runner's language for the whole program: it registers every built-in function family
 * and variable table, ties room drawing to the live room, and joins particles to the room's depth
 * order. InitializeProgram resets state and seeds the random generator on every call. The
 * registrations run only on its first call, and a new script host is installed each time.
 */
#include "startup/Runner_Init.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "graphics/Function_Draw.h"
#include "graphics/Function_Surface.h"
#include "graphics/Function_Tile.h"
#include "graphics/Function_Text.h"
#include "graphics/Function_Texture.h"
#include "graphics/Function_Window.h"
#include "graphics/Graphics_Screen.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Graphics_Window.h"
#include "graphics/Room_Draw.h"
#include "particles/Function_Particle.h"
#include "particles/Particle_Effect.h"
#include "particles/Particle_Main.h"
#include "resources/Function_Font.h"
#include "resources/Room_Class.h"
#include "resources/Room_Order.h"
#include "resources/Script_Main.h"
#include "runtime/Function_Action.h"
#include "runtime/Function_Data_Structures.h"
#include "runtime/Function_Dialog.h"
#include "runtime/Function_Event.h"
#include "runtime/Function_File.h"
#include "runtime/Function_Game.h"
#include "runtime/Function_Interaction.h"
#include "runtime/Function_Motion.h"
#include "runtime/Function_Resource.h"
#include "runtime/Room_Live.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Splash.h"
#include "runtime/Run_Script_Host.h"
#include "runtime/Variable_Game.h"
#include "runtime/Variable_Instance.h"
#include "runtime/Variable_Room.h"
#include "script/Code_Function.h"
#include "script/Function_Date.h"
#include "script/Function_Math.h"
#include "script/Function_Misc.h"
#include "script/Function_String.h"
#include "script/Support_Random.h"
#include "script/Variable_BuiltIn.h"
#include "script/Variable_Rows.h"
#include "sound/Function_Sound.h"
#include "sound/Support_CD.h"
#include "startup/DataNew_Main.h"
#include "runtime/Help_Main.h"
#include "startup/Runner_Load.h"
#include "startup/Runner_Options.h"
#include "base/Support_File.h"
#include "base/Support_Reset.h"

namespace {

// The particle systems that draw themselves join the room's depth merge; the effects read the room's speed
// and size and the measured frame rate.
void ConnectParticles() {
  SetDepthLayers({HighestParticleDepth, NextParticleDepthBelow, DrawParticleSystemsAt});
  // The lambda runs at each query, so it reports the room that is current at that moment. With no
  // current room, speed and size keep REffectRoom's defaults, while fps is still filled in.
  SetEffectRoomQuery([] {
    REffectRoom room;
    room.fps = GameFlow().fps;
    if (const CLiveRoom* current = CurrentRoom()) {
      room.roomSpeed = current->speed;
      room.width = current->width;
      room.height = current->height;
    }
    return room;
  });
}

using namespace builtin_rows;

// The accessor for the ReadOnly row: any owner and index give the one loaded game, so game_id
// reads LoadedGame().gameId.
RLoadedGame* Game(CVariableOwner*, int) { return &LoadedGame(); }

// The folder of the game file, or of the runner itself when it carries the game; no trailing separator.
bool GetProgramDirectory(CVariableOwner*, int, RValue& result) {
  const std::string& game = RunnerOptions().gamePath;
  std::error_code error;
  // With no game path, the runner's own executable is the file. If read_symlink fails, the path is
  // empty, so the folder is empty and the variable still succeeds.
  const std::filesystem::path file =
      game.empty() ? std::filesystem::read_symlink("/proc/self/exe", error) : std::filesystem::path(game);
  // For example, parent_path of "/games/x.exe" is "/games". The loop below strips any trailing
  // '/', so a game at the root, "/x.exe", gives "/" and then an empty string.
  std::string folder = file.parent_path().string();
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  Put(result, ToGamePath(folder));
  return true;
}

// The built-in variables of the game file the runner runs.
constexpr RBuiltinVariableRow kRunnerRows[] = {
    ReadOnly<Game, &RLoadedGame::gameId>("game_id"),
    {"program_directory", GetProgramDirectory, nullptr},
};

void RegisterVariables() {
  RegisterBuiltinVariables();
  RegisterInstanceVariables();
  RegisterRoomVariables();
  RegisterRoomOrderVariables();
  RegisterGameVariables();
  RegisterMouseVariables();
  // The runner's own rows come last: game_id is read-only, and program_directory has a getter and
  // no setter.
  DefineBuiltinVariables(kRunnerRows);
}

// Registers every function family that game code can call, then the variables, then the drawing
// and particle hooks. It is reached only through the one-time static in InitializeProgram.
void RegisterLanguage() {
  RegisterMathFunctions();
  RegisterStringFunctions();
  RegisterMiscFunctions();
  RegisterEventFunctions();
  RegisterDateFunctions();
  RegisterDataStructureFunctions();
  RegisterInteractionFunctions();
  RegisterMotionFunctions();
  RegisterGameInputFunctions();
  RegisterIncludedFileFunctions();
  RegisterFileFunctions();
  RegisterTextureFunctions();
  RegisterDrawFunctions();
  RegisterSurfaceFunctions();
  RegisterTileFunctions();
  RegisterTransitionFunctions();
  RegisterWindowFunctions();
  RegisterScreenFunctions();
  RegisterFontFunctions();
  RegisterResourceFunctions();
  RegisterTextFunctions();
  RegisterInformationFunctions();
  RegisterSplashFunctions();
  RegisterSoundFunctions();
  RegisterCdFunctions();
  RegisterParticleFunctions();
  RegisterDialogFunctions();
  RegisterActionFunctions();
  RegisterVariables();
  SetRoomDrawSource(&LiveRoomDrawSource());
  ConnectParticles();
}

}  // namespace

void InitializeProgram(std::optional<int64_t> seed) {
  ResetRunnerState();
  // The seed is fixed before Randomize, so a given seed is in place when the generator is seeded;
  // with none, the header says the clock is used.
  FixRandomizeSeed(seed);
  Randomize();
  // A function-local static runs RegisterLanguage on the first call only, and its initialisation
  // is thread-safe by the language rules; later calls skip it.
  static const bool registered = (RegisterLanguage(), true);
  (void)registered;
  // Unlike the registrations, a new CRunScriptHost is made and installed on every call.
  InstallScriptHost(std::make_unique<CRunScriptHost>());
}
