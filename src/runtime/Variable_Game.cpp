#include "runtime/Variable_Game.h"

#include <algorithm>
#include <string>

#include "base/Option_Main.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Room_Draw.h"
#include "resources/Event_Numbers.h"
#include "runtime/Event_Main.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Score.h"
#include "script/Variable_Rows.h"

namespace {

using namespace builtin_rows;

RGameFlow* Flow(CVariableOwner*, int) { return &GameFlow(); }
RScoreboard* Score(CVariableOwner*, int) { return &Scoreboard(); }
RTransitions* Transition(CVariableOwner*, int) { return &Transitions(); }
RRoomDrawing* Drawing(CVariableOwner*, int) { return &RoomDrawing(); }
RLoadedGame* Game(CVariableOwner*, int) { return &LoadedGame(); }
RInputState* Input(CVariableOwner*, int) { return &InputState(); }

// An assignment that takes the value from above 0 to 0 or below tells every instance once; further
// assignments at or below 0 do not.
template <auto Field, int32_t Event>
bool SetCountdown(CVariableOwner*, int, const RValue& value) {
  auto& field = Scoreboard().*Field;
  const bool wasAlive = field > 0;
  Store(field, value);
  if (wasAlive && field <= 0) PerformEventForAll(kEventOther, Event);
  return true;
}

// Once the game has set show_score, the caption shows the score even while it is 0.
bool SetShowScore(CVariableOwner*, int, const RValue& value) {
  RScoreboard& board = Scoreboard();
  Store(board.showScore, value);
  board.scoreAskedFor = true;
  return true;
}

// Key codes run from 0 to 255 and buttons from 1 to 3; other values leave the state as it is.
template <int32_t RInputState::*Field, int32_t Low, int32_t High>
bool SetInputCode(CVariableOwner*, int, const RValue& value) {
  const int64_t code = RoundToInt64(RealPart(value));
  if (code >= Low && code <= High) InputState().*Field = static_cast<int32_t>(code);
  return true;
}

// Fewer than 1 step is stored as 1: a transition always shows its first and its last picture.
bool SetTransitionSteps(CVariableOwner*, int, const RValue& value) {
  int32_t& steps = Transitions().steps;
  Store(steps, value);
  steps = std::max(steps, 1);
  return true;
}

bool GetLastChar(CVariableOwner*, int, RValue& result) {
  Put(result, std::string(1, InputState().lastChar));
  return true;
}

// Takes the first character of the string; an empty string changes nothing.
bool SetLastChar(CVariableOwner*, int, const RValue& value) {
  const std::string text = StringPart(value);
  if (!text.empty()) InputState().lastChar = text.front();
  return true;
}

constexpr RBuiltinVariableRow kGameRows[] = {
    Plain<Transition, &RTransitions::kind>("transition_kind"),
    {"transition_steps", GetField<Transition, &RTransitions::steps>, SetTransitionSteps},
    Plain<Score, &RScoreboard::score>("score"),
    {"lives", GetField<Score, &RScoreboard::lives>, SetCountdown<&RScoreboard::lives, kOtherNoMoreLives>},
    {"health", GetField<Score, &RScoreboard::health>, SetCountdown<&RScoreboard::health, kOtherNoMoreHealth>},
    {"mouse_button", GetField<Input, &RInputState::button>, SetInputCode<&RInputState::button, 1, 3>},
    {"mouse_lastbutton", GetField<Input, &RInputState::lastButton>,
     SetInputCode<&RInputState::lastButton, 1, 3>},
    {"keyboard_key", GetField<Input, &RInputState::key>, SetInputCode<&RInputState::key, 0, 255>},
    {"keyboard_lastkey", GetField<Input, &RInputState::lastKey>, SetInputCode<&RInputState::lastKey, 0, 255>},
    {"keyboard_lastchar", GetLastChar, SetLastChar},
    Plain<Input, &RInputState::typed>("keyboard_string"),
    Plain<Drawing, &RRoomDrawing::cursorSprite>("cursor_sprite"),
    {"show_score", GetField<Score, &RScoreboard::showScore>, SetShowScore},
    Plain<Score, &RScoreboard::showLives>("show_lives"),
    Plain<Score, &RScoreboard::showHealth>("show_health"),
    Plain<Score, &RScoreboard::captionScore>("caption_score"),
    Plain<Score, &RScoreboard::captionLives>("caption_lives"),
    Plain<Score, &RScoreboard::captionHealth>("caption_health"),
    ReadOnly<Flow, &RGameFlow::fps>("fps"),
    ReadOnly<Game, &RLoadedGame::secureMode>("secure_mode"),
};

}  // namespace

void RegisterGameVariables() { DefineBuiltinVariables(kGameRows); }
