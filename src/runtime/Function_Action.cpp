#include "runtime/Function_Action.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "base/Option_Main.h"
#include "base/Support_File.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Graphics_Window.h"
#include "graphics/Room_Draw.h"
#include "particles/Particle_Effect.h"
#include "particles/Particle_Main.h"
#include "platform/GameWindow.h"
#include "platform/Platform.h"
#include "resources/Background_Main.h"
#include "resources/Event_Numbers.h"
#include "resources/Function_Resource.h"
#include "resources/Object_Main.h"
#include "resources/Script_Main.h"
#include "resources/Sprite_Main.h"
#include "runtime/Event_Main.h"
#include "runtime/Function_Interaction.h"
#include "runtime/Instance_Class.h"
#include "runtime/Room_Live.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Score.h"
#include "runtime/Support_Message.h"
#include "base/Support_Reset.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Event_Name.h"
#include "script/Function_String.h"
#include "script/Script_Host.h"
#include "script/Support_Random.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Main.h"

namespace {

using Args = RValue*;

// ---- Reading the arguments -----------------------------------------------------------------------------------

double Real(const RValue* a, int i) { return RealArgument(a[i]); }
int32_t Int(const RValue* a, int i) { return Int32Argument(a[i]); }
bool Flag(const RValue* a, int i) { return RealArgument(a[i]) >= 0.5; }
double Truth(bool b) { return b ? 1.0 : 0.0; }

// The relative option of the running action, as the action runner set it for this call.
bool Relative() { return CurrentEventContext().argumentRelative; }

// A value that the relative option adds to the current one.
double Relatively(double current, double value) { return Relative() ? current + value : value; }

// The coordinate pair at a[i], a[i + 1], moved by the instance's position when the action is relative.
void RelativePoint(const CInstance* self, RValue* a, int i) {
  if (!Relative() || self == nullptr) return;
  a[i] = Real(a, i) + self->x;
  a[i + 1] = Real(a, i + 1) + self->y;
}

// A 64-bit sum held to the range of a 32-bit game counter (score, lives).
int32_t ClampedCounter(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The comparison codes of the test actions: 0 equal to, 1 smaller than, 2 larger than; exact for reals.
bool Compared(double value, double against, int64_t code) {
  switch (code) {
    case 0: return value == against;
    case 1: return value < against;
    case 2: return value > against;
    default: return false;
  }
}

// ---- Calling the functions the actions stand for ---------------------------------------------------------------

// A function name as a template argument, so that each delegating action finds its function once.
template <size_t N>
struct FunctionName {
  constexpr FunctionName(const char (&s)[N]) { std::copy_n(s, N, text); }  // NOLINT: used as a literal
  char text[N];
};

template <FunctionName name>
BuiltinFunction Builtin() {
  static const BuiltinFunction function = FindBuiltinFunction(name.text);
  return function;
}

template <FunctionName name>
void Call(CVariableOwner* self, CVariableOwner* other, int argc, RValue& result, RValue* args) {
  if (BuiltinFunction function = Builtin<name>()) function(self, other, argc, result, args);
}

// An action that is another built-in function called with the same arguments, the coordinate pairs starting at
// the positions `Points` moved by the instance's position when the action is relative.
template <FunctionName name, int... Points>
void Shell(CVariableOwner* self, CVariableOwner* other, int argc, RValue& result, RValue* args) {
  (RelativePoint(AsInstance(self), args, Points), ...);
  Call<name>(self, other, argc, result, args);
}

// An action of the current instance, and a test of it.
template <void (*Act)(CInstance&, Args)>
void OnSelf(CVariableOwner* self, CVariableOwner*, int, RValue&, RValue* args) {
  if (CInstance* instance = AsInstance(self)) Act(*instance, args);
}
template <bool (*Test)(CInstance&, Args)>
void AskSelf(CVariableOwner* self, CVariableOwner*, int, RValue& result, RValue* args) {
  CInstance* instance = AsInstance(self);
  result = Truth(instance != nullptr && Test(*instance, args));
}
// An action of the game as a whole.
template <void (*Act)(Args)>
void OnGame(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  Act(args);
}
template <bool (*Test)(Args)>
void AskGame(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result = Truth(Test(args));
}

// The names kept for games made with older versions of the actions; they do nothing.
void Obsolete(CVariableOwner*, CVariableOwner*, int, RValue&, RValue*) {}

// ---- Motion -----------------------------------------------------------------------------------------------------

// The directions of action_move by position in its string of nine "0" / "1" characters; the middle one stops.
constexpr std::array<double, 9> kMoveDirections = {225, 270, 315, 180, -1, 0, 135, 90, 45};
constexpr int kMoveStop = 4;

// Arguments directions, speed: one of the chosen directions at random.
void Move(CInstance& self, Args a) {
  const std::string& directions = StringArgument(a[0]);
  if (!a[0].IsString() || directions.size() != kMoveDirections.size()) {
    ShowRuntimeError("Wrong argument to action_move().");
    return;
  }
  if (directions.find('1') == std::string::npos) return;
  self.SetSpeed(Relatively(self.speed, Real(a, 1)));
  uint32_t position = 0;
  do position = RandomBelow(static_cast<uint32_t>(kMoveDirections.size()));
  while (directions[position] != '1');
  if (position == kMoveStop) {
    self.SetDirection(0);
    self.SetSpeed(0);
  } else {
    self.SetDirection(kMoveDirections[position]);
  }
}

// Arguments direction, speed.
void SetMotion(CInstance& self, Args a) {
  if (Relative()) {
    self.MotionAdd(Real(a, 1), Real(a, 0));
  } else {
    self.SetDirection(Real(a, 0));
    self.SetSpeed(Real(a, 1));
  }
}

void SetHspeed(CInstance& self, Args a) { self.SetHspeed(Relatively(self.hspeed, Real(a, 0))); }
void SetVspeed(CInstance& self, Args a) { self.SetVspeed(Relatively(self.vspeed, Real(a, 0))); }
void SetGravity(CInstance& self, Args a) {
  self.gravity_direction = Relatively(self.gravity_direction, Real(a, 0));
  self.gravity = Relatively(self.gravity, Real(a, 1));
}
void SetFriction(CInstance& self, Args a) { self.friction = Relatively(self.friction, Real(a, 0)); }
void MoveTo(CInstance& self, Args a) { self.SetPosition(Relatively(self.x, Real(a, 0)), Relatively(self.y, Real(a, 1))); }
void MoveStart(CInstance& self, Args) { self.SetPosition(self.xstart, self.ystart); }
void ReverseX(CInstance& self, Args) { self.SetHspeed(-self.hspeed); }
void ReverseY(CInstance& self, Args) { self.SetVspeed(-self.vspeed); }

// The size along one axis that the instance's sprite covers at its scale; 0 without a sprite.
double SpriteExtent(const CInstance& self, bool across) {
  const CSprite* sprite = GetSprite(self.sprite_index);
  if (sprite == nullptr) return 0;
  return across ? sprite->Width() * self.image_xscale : sprite->Height() * self.image_yscale;
}

// One axis of action_wrap: leaving one side while moving out of the room comes in at the other.
double WrappedAlong(double position, double speed, double roomSize, double extent) {
  if (speed < 0 && position < 0) return position + roomSize + extent;
  if (speed > 0 && position >= roomSize) return position - (roomSize + extent);
  return position;
}

// Argument direction: 0 horizontal, 1 vertical, 2 both.
void Wrap(CInstance& self, Args a) {
  const CLiveRoom* room = CurrentRoom();
  if (room == nullptr) return;
  const int64_t direction = IntegerArgument(a[0]);
  double x = self.x, y = self.y;
  if (direction == 0 || direction == 2) x = WrappedAlong(x, self.hspeed, room->width, SpriteExtent(self, true));
  if (direction == 1 || direction == 2) y = WrappedAlong(y, self.vspeed, room->height, SpriteExtent(self, false));
  self.SetPosition(x, y);
}

// Arguments direction, maximum, against (all instances or the solid ones).
void MoveContact(CVariableOwner* self, CVariableOwner* other, int, RValue& result, RValue* args) {
  if (Flag(args, 2)) Call<"move_contact_all">(self, other, 2, result, args);
  else Call<"move_contact_solid">(self, other, 2, result, args);
}

// Arguments precise, against: all instances when against is 1, else the solid ones.
void Bounce(CVariableOwner* self, CVariableOwner* other, int, RValue& result, RValue* args) {
  if (IntegerArgument(args[1]) == 1) Call<"move_bounce_all">(self, other, 1, result, args);
  else Call<"move_bounce_solid">(self, other, 1, result, args);
}

// Held to [0, 1]; a position that is no number is the start.
void PathPosition(CInstance& self, Args a) {
  const double position = Relatively(self.path_position, Real(a, 0));
  self.path_position = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
}
void PathSpeed(CInstance& self, Args a) { self.path_speed = Relatively(self.path_speed, Real(a, 0)); }

// ---- Instances --------------------------------------------------------------------------------------------------

// Arguments object, x, y[, speed, direction]: the new instance moves before its create event runs.
template <bool moving>
void CreateObject(CInstance& self, Args a) {
  RelativePoint(&self, a, 1);
  const RInitialMotion motion{Real(a, 3), Real(a, 4)};
  CreateInstance(Int(a, 0), Real(a, 1), Real(a, 2), moving ? &motion : nullptr);
}

// Arguments object 1 to 4, x, y: one of the objects that exist, each as likely.
void CreateObjectRandom(CInstance& self, Args a) {
  constexpr uint32_t kChoices = 4;
  bool any = false;
  for (uint32_t i = 0; i < kChoices; ++i) any = any || ObjectExists(Int(a, static_cast<int>(i)));
  if (!any) return;
  int32_t object = -1;
  do object = Int(a, static_cast<int>(RandomBelow(kChoices)));
  while (!ObjectExists(object));
  RelativePoint(&self, a, 4);
  CreateInstance(object, Real(a, 4), Real(a, 5));
}

void ChangeObject(CInstance& self, Args a) { ChangeInstance(&self, Int(a, 0), IntegerArgument(a[1]) > 0.5); }
void KillObject(CInstance& self, Args) { DestroyInstance(&self); }

// The sprite of the first argument given to the instance; false (with the error shown) when it does not exist.
bool TakeSprite(CInstance& self, Args a) {
  const int32_t sprite = Int(a, 0);
  if (!SpriteExists(sprite)) {
    ShowRuntimeError("Setting instance to non-existing sprite: " + std::to_string(sprite));
    return false;
  }
  self.SetSprite(sprite);
  return true;
}

// Arguments sprite, subimage, speed.
void SpriteSet(CInstance& self, Args a) {
  if (!TakeSprite(self, a)) return;
  if (Real(a, 1) >= 0) self.image_index = Real(a, 1);
  self.image_speed = Real(a, 2);
}

// Arguments sprite, scale.
void SetSprite(CInstance& self, Args a) {
  if (!TakeSprite(self, a)) return;
  if (Real(a, 1) > 0) {
    self.SetImageXscale(Real(a, 1));
    self.SetImageYscale(Real(a, 1));
  }
}

// Arguments xscale, yscale, angle, mirror (1 horizontally, 2 vertically, 3 both).
void SpriteTransform(CInstance& self, Args a) {
  const int64_t mirror = IntegerArgument(a[3]);
  self.SetImageXscale(mirror == 1 || mirror == 3 ? -Real(a, 0) : Real(a, 0));
  self.SetImageYscale(mirror == 2 || mirror == 3 ? -Real(a, 1) : Real(a, 1));
  self.SetImageAngle(Real(a, 2));
}

void SpriteColor(CInstance& self, Args a) {
  self.image_blend = RoundToInt32(Real(a, 0));
  self.image_alpha = Real(a, 1);
}

// Arguments value, alarm: relative adds only to a running alarm; one that is off is set.
void SetAlarm(CInstance& self, Args a) {
  const int alarm = Int(a, 1);
  const int64_t value = IntegerArgument(a[0]);
  const int32_t current = self.Alarm(alarm);
  self.SetAlarm(alarm, ClampedCounter(Relative() && current >= 0 ? current + value : value));
}

void SetTimeline(CInstance& self, Args a) {
  self.timeline_index = Int(a, 0);
  self.timeline_position = static_cast<double>(IntegerArgument(a[1]));
}
void SetTimelinePosition(CInstance& self, Args a) {
  self.timeline_position = Relatively(self.timeline_position, static_cast<double>(IntegerArgument(a[0])));
}

// Arguments script, then its five arguments; the script's result, its error shown as not fatal.
void ExecuteScript(CVariableOwner* self, CVariableOwner* other, int, RValue& result, RValue* args) {
  const int32_t script = Int(args, 0);
  if (GetScript(script) == nullptr) {
    ShowRuntimeError("Trying to execute non-existing script.");
    return;
  }
  if (!CallScript(script, self, other, result, args + 1, 5)) ShowRecordedError();
}

// ---- Rooms and the game -----------------------------------------------------------------------------------------

// The room actions take the transition kind for the change they ask for.
void TakeTransition(const RValue& kind) { Transitions().kind = Int32Argument(kind); }

void AnotherRoom(Args a) {
  TakeTransition(a[1]);
  RequestRoom(Int(a, 0));
}
void CurrentRoomAgain(Args a) {
  TakeTransition(a[0]);
  RequestRoom(GameFlow().currentRoomIndex);
}
template <int step>
void NeighbourRoomAction(Args a) {
  TakeTransition(a[0]);
  RequestNeighbourRoom(step);
}
template <int step>
bool HasNeighbourRoom(Args) {
  return NeighbourRoom(GameFlow().currentRoomIndex, step) >= 0;
}

// Arguments milliseconds, redraw: the room is shown first when asked.
void SleepAction(CVariableOwner* self, CVariableOwner* other, int, RValue& result, RValue* args) {
  if (Flag(args, 1)) Call<"screen_redraw">(self, other, 0, result, args);
  Call<"sleep">(self, other, 1, result, args);
}

// Arguments sprite, show: the cursor sprite, and the window's own cursor shown or hidden.
void SetCursor(Args a) {
  RoomDrawing().cursorSprite = Int(a, 0);
  const bool show = Flag(a, 1);
  GameSettings().ShowCursor = show;
  Platform().Window().SetCursor(show ? kCursorDefault : kCursorNone);
}

// Argument 1 windowed, 2 full screen, anything else the other one.
void Fullscreen(Args a) {
  const int64_t type = IntegerArgument(a[0]);
  SetWindowFullScreen(type == 1 ? false : type == 2 ? true : !WindowFullScreen());
}

void Webpage(Args a) {
  if (ScriptHost().SecureMode()) {
    ShowRuntimeError("In secure mode you cannot open webpages.");
    return;
  }
  const std::string& address = StringArgument(a[0]);
  std::error_code error;
  const std::string folder = std::filesystem::current_path(error).string();
  if (address.empty() || address.find('\0') != std::string::npos || !OpenWithShell(address, "", folder))
    ShowRuntimeError("Failed to open the webpage.");
}

using resource_args::FilePath;

// The replace actions: the resource must exist and so must the file; the resource then takes the file's
// contents with its own settings (a file that cannot be read leaves it as it was).
bool CanReplace(bool exists, const RValue& file) {
  if (!exists) {
    ShowRuntimeError("Trying to replace non-existing resource.");
    return false;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(FilePath(file), error)) {
    ShowRuntimeError("File does not exist.");
    return false;
  }
  return true;
}

// Arguments sprite, file, images.
void ReplaceSprite(Args a) {
  const CSprite* sprite = GetSprite(Int(a, 0));
  if (!CanReplace(sprite != nullptr, a[1])) return;
  const RSpriteLoad load{.imageCount = Int(a, 2), .alphaMode = false, .transparent = sprite->Transparent(),
                         .smooth = sprite->Smooth(), .preload = sprite->Preload(), .precise = sprite->Precise(),
                         .xOrigin = sprite->XOrigin(), .yOrigin = sprite->YOrigin()};
  ReplaceSpriteFromFile(Int(a, 0), FilePath(a[1]), load);
}

// Arguments sound, file.
void ReplaceSound(Args a) {
  const CSound* sound = GetSound(Int(a, 0));
  if (!CanReplace(sound != nullptr, a[1])) return;
  ReplaceSoundFromFile(Int(a, 0), FilePath(a[1]), sound->Kind(), sound->Preload());
}

// Arguments background, file.
void ReplaceBackground(Args a) {
  const CBackground* background = GetBackground(Int(a, 0));
  if (!CanReplace(background != nullptr, a[1])) return;
  ReplaceBackgroundFromFile(Int(a, 0), FilePath(a[1]), false, background->Transparent(), background->Smooth(),
                            background->Preload());
}

// ---- Tests ------------------------------------------------------------------------------------------------------

// Arguments x, y, objects: free of solid instances (objects 0) or of all of them.
bool IsEmptyAt(CInstance& self, Args a) {
  RelativePoint(&self, a, 0);
  return PlaceFreeAt(self, Real(a, 0), Real(a, 1), IntegerArgument(a[2]) == 0);
}
bool IsCollisionAt(CInstance& self, Args a) { return !IsEmptyAt(self, a); }

// Arguments object, x, y.
bool MeetsObjectAt(CInstance& self, Args a) {
  RelativePoint(&self, a, 1);
  return InstancePlaceAt(self, Real(a, 1), Real(a, 2), Int(a, 0)) != nullptr;
}

// Arguments object, number, comparison.
void IfNumber(CVariableOwner* self, CVariableOwner* other, int, RValue& result, RValue* args) {
  Call<"instance_number">(self, other, 1, result, args);
  result = Truth(Compared(RealArgument(result), Real(args, 1), IntegerArgument(args[2])));
}

void If(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) { result = args[0]; }

// Arguments value 1, value 2, comparison: values of one kind, strings by character codes.
void IfVariable(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result = 0.0;
  const RValue &a = args[0], &b = args[1];
  if (a.kind != b.kind) {
    ShowRuntimeError("Cannot compare arguments.");
    return;
  }
  const int64_t code = IntegerArgument(args[2]);
  if (a.IsReal()) {
    result = Truth(Compared(a.real, b.real, code));
  } else {
    const int order = a.string.compare(b.string);
    result = Truth(Compared(order, 0, code));
  }
}

// Argument sides: true once in `sides` throws, or always for sides of 1 or less.
bool Dice(Args a) {
  const double sides = Real(a, 0);
  if (!(sides > 1)) return true;
  const int64_t range = std::min<int64_t>(RoundToInt64(sides * 1000), UINT32_MAX);
  return RandomBelow(static_cast<uint32_t>(range)) < 1001;
}

// Argument button: 0 none down, 1 to 3 that button down or released this step.
bool MouseTest(Args a) {
  const RInputState& input = InputState();
  const int64_t button = IntegerArgument(a[0]);
  if (button == 0) return input.button == 0;
  if (button < 1 || button > 3) return false;
  return input.buttonDown[button] || input.buttonReleased[button];
}

bool SoundPlaying(Args a) { return SoundExists(Int(a, 0)) && SoundIsPlaying(Int(a, 0)); }

template <auto Field>
bool ScoreTest(Args a) {
  return Compared(static_cast<double>(Scoreboard().*Field), Real(a, 0), IntegerArgument(a[1]));
}

// ---- Score, lives and health ------------------------------------------------------------------------------------

void SetScore(Args a) {
  int32_t& score = Scoreboard().score;
  score = ClampedCounter(IntegerArgument(a[0]) + (Relative() ? score : 0));
}

// Going from above 0 to 0 or below tells every instance once.
template <auto Field, int32_t Event>
void Countdown(double value) {
  auto& field = Scoreboard().*Field;
  const bool alive = field > 0;
  field = static_cast<std::remove_reference_t<decltype(field)>>(value);
  if (alive && field <= 0) PerformEventForAll(kEventOther, Event);
}

void SetLife(Args a) {
  const int32_t lives = Scoreboard().lives;
  Countdown<&RScoreboard::lives, kOtherNoMoreLives>(ClampedCounter(IntegerArgument(a[0]) + (Relative() ? lives : 0)));
}
void SetHealth(Args a) {
  Countdown<&RScoreboard::health, kOtherNoMoreHealth>(Relatively(Scoreboard().health, Real(a, 0)));
}

// Arguments show score, score caption, show lives, lives caption, show health, health caption.
void SetCaption(Args a) {
  RScoreboard& board = Scoreboard();
  board.showScore = IntegerArgument(a[0]) == 1;
  board.captionScore = StringArgument(a[1]);
  board.showLives = IntegerArgument(a[2]) == 1;
  board.captionLives = StringArgument(a[3]);
  board.showHealth = IntegerArgument(a[4]) == 1;
  board.captionHealth = StringArgument(a[5]);
  board.scoreAskedFor = true;
}

// ---- Sound and messages -----------------------------------------------------------------------------------------

// Arguments sound, loop.
void SoundAction(Args a) {
  if (!SoundExists(Int(a, 0))) {
    ShowRuntimeError("Trying to play non-existing sound.");
    return;
  }
  PlaySound(Int(a, 0), Flag(a, 1));
}
void EndSound(Args a) {
  if (!SoundExists(Int(a, 0))) {
    ShowRuntimeError("Trying to stop non-existing sound.");
    return;
  }
  StopSound(Int(a, 0));
}

// An action that shows something to the player through a function; what was typed or clicked meanwhile does
// not reach the game.
template <FunctionName name>
void ShowThenClear(CVariableOwner* self, CVariableOwner* other, int argc, RValue& result, RValue* args) {
  Call<name>(self, other, argc, result, args);
  ClearInput();
}

// The message form clears the input once it closes.
void Message(Args a) { ShowMessageForm(StringArgument(a[0]), "OK", "", ""); }
bool Question(Args a) { return ShowMessageForm(StringArgument(a[0]), "Yes", "No", "") == 1; }

// A font as the font argument of an action describes it: its name (in quotes or not), then its size, colour,
// bold and italic flags, separated by commas; missing parts keep what the form had.
void TakeFontDescription(RHighscoreLook& look, std::string_view description) {
  std::vector<std::string> parts(1);
  for (char c : description) {
    if (c == ',') parts.emplace_back();
    else if (c != '"' && c != '\'') parts.back() += c;
  }
  if (!parts[0].empty()) look.fontName = parts[0];
  const auto number = [&](size_t i) { return i < parts.size() ? std::atoi(parts[i].c_str()) : 0; };
  if (parts.size() > 1 && number(1) > 0) look.fontSize = std::min(number(1), 1000);
  if (parts.size() > 3) look.fontStyle = (number(3) != 0 ? 1 : 0) + (number(4) != 0 ? 2 : 0);
}

// Arguments background, border, new colour, other colour, font.
void HighscoreShow(Args a) {
  RHighscoreSettings& settings = HighscoreSettings();
  settings.background = Int(a, 0);
  settings.look.border = IntegerArgument(a[1]) == 1;
  settings.look.newColor = RoundToInt32(Real(a, 2));
  settings.look.otherColor = RoundToInt32(Real(a, 3));
  TakeFontDescription(settings.look, StringArgument(a[4]));
  ShowHighscores(Scoreboard().score);
}
void HighscoreClear(Args) { ClearHighscores(); }

// ---- Drawing ----------------------------------------------------------------------------------------------------

// Draws the text at the point (x, y) given by the arguments from `at` on, moved when relative.
void DrawTextAt(CVariableOwner* self, CVariableOwner* other, const RValue& text, RValue* args, int at) {
  RelativePoint(AsInstance(self), args, at);
  RValue call[3] = {args[at], args[at + 1], text};
  RValue result;
  Call<"draw_text">(self, other, 3, result, call);
}

// Arguments text, x, y.
void DrawTextAction(CVariableOwner* self, CVariableOwner* other, int, RValue&, RValue* args) {
  DrawTextAt(self, other, args[0], args, 1);
}

// Arguments text, x, y, xscale, yscale, angle.
void DrawTextTransformed(CVariableOwner* self, CVariableOwner* other, int, RValue& result, RValue* args) {
  RelativePoint(AsInstance(self), args, 1);
  RValue call[6] = {args[1], args[2], args[0], args[3], args[4], args[5]};
  Call<"draw_text_transformed">(self, other, 6, result, call);
}

// Arguments sprite, x, y, subimage: the instance's image for a subimage below 0.
void DrawSpriteAction(CVariableOwner* self, CVariableOwner* other, int, RValue& result, RValue* args) {
  if (!SpriteExists(Int(args, 0))) {
    ShowRuntimeError("Trying to draw a non-existing sprite.");
    return;
  }
  RelativePoint(AsInstance(self), args, 1);
  const double subimage = Real(args, 3);
  RValue call[4] = {args[0], subimage < 0 ? -1.0 : std::floor(subimage), args[1], args[2]};
  Call<"draw_sprite">(self, other, 4, result, call);
}

// Arguments background, x, y, tiled.
void DrawBackgroundAction(CVariableOwner* self, CVariableOwner* other, int, RValue& result, RValue* args) {
  if (!BackgroundExists(Int(args, 0))) {
    ShowRuntimeError("Trying to draw a non-existing background.");
    return;
  }
  RelativePoint(AsInstance(self), args, 1);
  if (Flag(args, 3)) Call<"draw_background_tiled">(self, other, 3, result, args);
  else Call<"draw_background">(self, other, 3, result, args);
}

// Arguments value, x, y: a string as it is, a real with a fraction with two decimals, else as an integer.
void DrawVariable(CVariableOwner* self, CVariableOwner* other, int, RValue&, RValue* args) {
  const RValue& value = args[0];
  std::string text = value.string;
  if (value.IsReal())
    text = value.real != std::floor(value.real) ? FormatFixed(value.real, 2) : FormatFixed(value.real, 0);
  DrawTextAt(self, other, RValue(std::move(text)), args, 1);
}

// Arguments x, y, caption: the caption followed by the counter.
template <auto Field>
void DrawCounter(CVariableOwner* self, CVariableOwner* other, int, RValue&, RValue* args) {
  DrawTextAt(self, other, RValue(StringArgument(args[2]) + std::to_string(Scoreboard().*Field)), args, 0);
}

// So many copies cover more than any window shows; the rest are not drawn.
constexpr int32_t kMostLifeImages = 10000;

// Arguments x, y, sprite: image 0 once for every life, side by side.
void DrawLifeImages(CVariableOwner* self, CVariableOwner* other, int, RValue& result, RValue* args) {
  const CSprite* sprite = GetSprite(Int(args, 2));
  if (sprite == nullptr) return;
  RelativePoint(AsInstance(self), args, 0);
  const int32_t copies = std::min(Scoreboard().lives, kMostLifeImages);
  for (int32_t k = 0; k < copies; ++k) {
    RValue call[4] = {args[2], 0.0, Real(args, 0) + static_cast<double>(k) * sprite->Width(), args[1]};
    Call<"draw_sprite">(self, other, 4, result, call);
  }
}

// The colour choices of the health bar: its background (0 none) and its bar (minimum, middle, maximum).
constexpr int32_t kBarColors[] = {8421504, 12632256, 16777215, 128, 32768, 32896, 8388608, 8388736,
                                  8421376, 255,     65280,    65535, 16711680, 16711935, 16776960};
constexpr int kBarColorCount = std::size(kBarColors);

// Arguments x1, y1, x2, y2, back colour, bar colour.
void DrawHealth(CVariableOwner* self, CVariableOwner*, int, RValue&, RValue* args) {
  RelativePoint(AsInstance(self), args, 0);
  RelativePoint(AsInstance(self), args, 2);
  const int64_t back = IntegerArgument(args[4]), bar = IntegerArgument(args[5]);
  RHealthBar health;
  health.x1 = Real(args, 0), health.y1 = Real(args, 1), health.x2 = Real(args, 2), health.y2 = Real(args, 3);
  health.amount = Scoreboard().health;
  health.showBack = back >= 1 && back <= 16;
  health.showBorder = true;
  if (back >= 2 && back <= 16) health.backColor = kBarColors[back - 2];
  int32_t low = 255, middle = 65535, high = 65280;  // red, yellow, green
  if (bar == 1) {
    low = 0, middle = 8421504, high = 16777215;
  } else if (bar == 2) {
    low = middle = high = 0;
  } else if (bar >= 3 && bar < 3 + kBarColorCount) {
    low = middle = high = kBarColors[bar - 3];
  }
  health.minColor = low, health.middleColor = middle, health.maxColor = high;
  DrawHealthBar(health);
}

// The shapes between two corners given by the first four arguments, moved when relative.
struct RCorners {
  double x1, y1, x2, y2;
};
RCorners CornersOf(CVariableOwner* self, RValue* args) {
  RelativePoint(AsInstance(self), args, 0);
  RelativePoint(AsInstance(self), args, 2);
  return {Real(args, 0), Real(args, 1), Real(args, 2), Real(args, 3)};
}

uint32_t ColorArgument(const RValue* a, int i) { return WithDrawAlpha(RoundToInt32(Real(a, i))); }

// Arguments x1, y1, x2, y2, filled.
void DrawRectangleAction(CVariableOwner* self, CVariableOwner*, int, RValue&, RValue* args) {
  const RCorners c = CornersOf(self, args);
  const uint32_t color = CurrentDrawColor();
  DrawRectangle(c.x1, c.y1, c.x2, c.y2, {color, color, color, color}, !Flag(args, 4));
}
void DrawEllipseAction(CVariableOwner* self, CVariableOwner*, int, RValue&, RValue* args) {
  const RCorners c = CornersOf(self, args);
  DrawEllipse(c.x1, c.y1, c.x2, c.y2, CurrentDrawColor(), CurrentDrawColor(), !Flag(args, 4));
}

// Arguments x1, y1, x2, y2, colour 1, colour 2: from left to right, or from top to bottom.
template <bool horizontal>
void DrawGradient(CVariableOwner* self, CVariableOwner*, int, RValue&, RValue* args) {
  const RCorners c = CornersOf(self, args);
  const uint32_t first = ColorArgument(args, 4), second = ColorArgument(args, 5);
  // Corner colours top-left, top-right, bottom-right, bottom-left.
  if (horizontal) DrawRectangle(c.x1, c.y1, c.x2, c.y2, {first, second, second, first}, false);
  else DrawRectangle(c.x1, c.y1, c.x2, c.y2, {first, first, second, second}, false);
}
void DrawEllipseGradient(CVariableOwner* self, CVariableOwner*, int, RValue&, RValue* args) {
  const RCorners c = CornersOf(self, args);
  DrawEllipse(c.x1, c.y1, c.x2, c.y2, ColorArgument(args, 4), ColorArgument(args, 5), false);
}
void DrawLineAction(CVariableOwner* self, CVariableOwner*, int, RValue&, RValue* args) {
  const RCorners c = CornersOf(self, args);
  DrawLine(c.x1, c.y1, c.x2, c.y2, CurrentDrawColor(), CurrentDrawColor());
}
void DrawArrowAction(CVariableOwner* self, CVariableOwner*, int, RValue&, RValue* args) {
  const RCorners c = CornersOf(self, args);
  DrawArrow(c.x1, c.y1, c.x2, c.y2, Real(args, 4));
}

// Arguments font, align.
void FontAction(CVariableOwner* self, CVariableOwner* other, int, RValue& result, RValue* args) {
  Call<"draw_set_font">(self, other, 1, result, args);
  Call<"draw_set_halign">(self, other, 1, result, args + 1);
}

// Arguments kind, x, y, size, colour, where (below the instances when at least 0.5).
void EffectAction(CInstance& self, Args a) {
  RelativePoint(&self, a, 1);
  CreateEffect(!Flag(a, 5), IntegerArgument(a[0]), Real(a, 1), Real(a, 2), IntegerArgument(a[3]),
               RoundToInt32(Real(a, 4)));
}

// ---- The action particle system ---------------------------------------------------------------------------------

constexpr int kParticleSlots = 16;

// The one particle system of the actions, with the types and emitters its 16 slots name (-1 for none).
struct RActionParticles {
  int32_t system = -1;
  std::array<int32_t, kParticleSlots> types, emitters;
  RActionParticles() {
    types.fill(-1);
    emitters.fill(-1);
  }
};
RActionParticles& ActionParticles() {
  static CRunnerState<RActionParticles> state;
  return *state;
}

// The system, made when it is missing (never made, or destroyed by game code).
RParticleSystem& ActionSystem() {
  RActionParticles& actions = ActionParticles();
  if (ParticleSystem(actions.system) == nullptr) actions.system = CreateParticleSystem();
  return *ParticleSystem(actions.system);
}

// A slot argument in 0 .. 15, or -1.
int SlotArgument(const RValue* a, int i) {
  const int64_t slot = IntegerArgument(a[i]);
  return slot >= 0 && slot < kParticleSlots ? static_cast<int>(slot) : -1;
}

// The particle type of the slot in the first argument, made on first use; nullptr for a slot out of range.
RParticleType* SlotType(const RValue* a) {
  const int slot = SlotArgument(a, 0);
  if (slot < 0) return nullptr;
  ActionSystem();
  int32_t& type = ActionParticles().types[slot];
  if (ParticleType(type) == nullptr) type = CreateParticleType();
  return ParticleType(type);
}

// The type id a slot argument names, -1 for none.
int32_t TypeOfSlot(const RValue* a, int i) {
  const int slot = SlotArgument(a, i);
  return slot >= 0 ? ActionParticles().types[slot] : -1;
}

// The types and emitters the slots held are freed with them, so that a game that makes its particles anew
// in every room does not pile up types, nor leave streams running that no slot reaches.
void PartsystCreate(Args a) {
  RParticleSystem& system = ActionSystem();
  system.depth = Real(a, 0);
  RActionParticles& actions = ActionParticles();
  for (int32_t& type : actions.types) DestroyParticleType(std::exchange(type, -1));
  for (int32_t& emitter : actions.emitters) system.emitters.Destroy(std::exchange(emitter, -1));
}
void PartsystDestroy(Args) {
  RActionParticles& actions = ActionParticles();
  DestroyParticleSystem(actions.system);
  actions.system = -1;
}
void PartsystClear(Args) { ActionSystem().particles.clear(); }

template <void (*Set)(RParticleType&, const RValue*)>
void OnSlotType(Args a) {
  if (RParticleType* type = SlotType(a)) Set(*type, a);
}

// Arguments slot, shape, sprite, min size, max size, size increment.
void TypeCreate(RParticleType& t, const RValue* a) {
  t.shape = Int(a, 1);
  t.sprite = Int(a, 2);
  t.animate = true, t.stretch = false, t.randomFrame = false;
  t.sizeMin = Real(a, 3), t.sizeMax = Real(a, 4), t.sizeIncrease = Real(a, 5), t.sizeWiggle = 0;
}
// Arguments slot, shape, min size, max size, colour 1, colour 2.
void TypeCreateOld(RParticleType& t, const RValue* a) {
  t.shape = Int(a, 1);
  t.sprite = -1;
  t.sizeMin = Real(a, 2), t.sizeMax = Real(a, 3), t.sizeIncrease = 0, t.sizeWiggle = 0;
  t.colorMode = kColorTwo;
  t.colors[0] = RoundToInt32(Real(a, 4)), t.colors[1] = RoundToInt32(Real(a, 5));
}
// Arguments slot, kind (0 a mix, else changing over the life), colour 1, colour 2, alpha start, alpha end.
void TypeColor(RParticleType& t, const RValue* a) {
  t.colorMode = IntegerArgument(a[1]) == 0 ? kColorMix : kColorTwo;
  t.colors[0] = RoundToInt32(Real(a, 2)), t.colors[1] = RoundToInt32(Real(a, 3));
  t.alpha1 = Real(a, 4), t.alpha3 = Real(a, 5);
  t.alpha2 = (t.alpha1 + t.alpha3) / 2;
}
void TypeLife(RParticleType& t, const RValue* a) { t.lifeMin = Int(a, 1), t.lifeMax = Int(a, 2); }
// Arguments slot, min speed, max speed, min direction, max direction, friction.
void TypeSpeed(RParticleType& t, const RValue* a) {
  t.speedMin = Real(a, 1), t.speedMax = Real(a, 2), t.speedIncrease = -Real(a, 5), t.speedWiggle = 0;
  t.directionMin = Real(a, 3), t.directionMax = Real(a, 4), t.directionIncrease = 0, t.directionWiggle = 0;
}
void TypeGravity(RParticleType& t, const RValue* a) { t.gravityAmount = Real(a, 1), t.gravityDirection = Real(a, 2); }
// Arguments slot, step type slot, step number, death type slot, death number.
void TypeSecondary(RParticleType& t, const RValue* a) {
  t.stepType = TypeOfSlot(a, 1), t.stepNumber = Int(a, 2);
  t.deathType = TypeOfSlot(a, 3), t.deathNumber = Int(a, 4);
}

// The emitter of the slot in the first argument; nullptr for an empty slot or one out of range.
REmitter* SlotEmitter(const RValue* a) {
  const int slot = SlotArgument(a, 0);
  return slot >= 0 ? ActionSystem().emitters.Get(ActionParticles().emitters[slot]) : nullptr;
}

// Arguments slot, shape, x1, x2, y1, y2: the emitter, made on first use, covers the region.
void EmitCreate(Args a) {
  const int slot = SlotArgument(a, 0);
  if (slot < 0) return;
  RParticleSystem& system = ActionSystem();
  int32_t& emitter = ActionParticles().emitters[slot];
  if (system.emitters.Get(emitter) == nullptr) emitter = system.emitters.Create();
  REmitter& e = *system.emitters.Get(emitter);
  e.shape = Int(a, 1);
  e.region = {Real(a, 2), Real(a, 3), Real(a, 4), Real(a, 5)};
  e.distribution = kDistrLinear;
}
void EmitDestroy(Args a) {
  const int slot = SlotArgument(a, 0);
  if (slot < 0) return;
  ActionSystem().emitters.Destroy(ActionParticles().emitters[slot]);
  ActionParticles().emitters[slot] = -1;
}

// Arguments slot, type slot, number: at once, or every step from now on.
template <bool stream>
void EmitParticles(Args a) {
  REmitter* emitter = SlotEmitter(a);
  if (emitter == nullptr) {
    ShowRuntimeError("The particle emitter must first be created.");
    return;
  }
  const int32_t type = TypeOfSlot(a, 1);
  if (stream) {
    emitter->type = type;
    emitter->number = Int(a, 2);
  } else {
    BurstParticles(ActionSystem(), *emitter, type, IntegerArgument(a[2]));
  }
}

// ---- The table --------------------------------------------------------------------------------------------------

constexpr FunctionDefinition kActionFunctions[] = {
    // Motion.
    {"action_move", OnSelf<Move>, 2},
    {"action_set_motion", OnSelf<SetMotion>, 2},
    {"action_set_hspeed", OnSelf<SetHspeed>, 1},
    {"action_set_vspeed", OnSelf<SetVspeed>, 1},
    {"action_set_gravity", OnSelf<SetGravity>, 2},
    {"action_set_friction", OnSelf<SetFriction>, 1},
    {"action_move_point", Shell<"move_towards_point", 0>, 3},
    {"action_move_to", OnSelf<MoveTo>, 2},
    {"action_move_start", OnSelf<MoveStart>, 0},
    {"action_move_random", Shell<"move_random">, 2},
    {"action_snap", Shell<"move_snap">, 2},
    {"action_wrap", OnSelf<Wrap>, 1},
    {"action_reverse_xdir", OnSelf<ReverseX>, 0},
    {"action_reverse_ydir", OnSelf<ReverseY>, 0},
    {"action_move_contact", MoveContact, 3},
    {"action_bounce", Bounce, 2},
    {"action_path", Shell<"path_start">, 4},
    {"action_path_end", Shell<"path_end">, 0},
    {"action_path_position", OnSelf<PathPosition>, 1},
    {"action_path_speed", OnSelf<PathSpeed>, 1},
    {"action_linear_step", Shell<"mp_linear_step", 0>, 4},
    {"action_potential_step", Shell<"mp_potential_step", 0>, 4},
    // Instances.
    {"action_create_object", OnSelf<CreateObject<false>>, 3},
    {"action_create_object_motion", OnSelf<CreateObject<true>>, 5},
    {"action_create_object_random", OnSelf<CreateObjectRandom>, 6},
    {"action_change_object", OnSelf<ChangeObject>, 2},
    {"action_kill_object", OnSelf<KillObject>, 0},
    {"action_kill_position", Shell<"position_destroy", 0>, 2},
    {"action_sprite_set", OnSelf<SpriteSet>, 3},
    {"action_set_sprite", OnSelf<SetSprite>, 2},
    {"action_sprite_transform", OnSelf<SpriteTransform>, 4},
    {"action_sprite_color", OnSelf<SpriteColor>, 2},
    {"action_set_alarm", OnSelf<SetAlarm>, 2},
    {"action_set_timeline", OnSelf<SetTimeline>, 2},
    {"action_set_timeline_position", OnSelf<SetTimelinePosition>, 1},
    {"action_inherited", Shell<"event_inherited">, 0},
    {"action_execute_script", ExecuteScript, 6},
    // Rooms and the game.
    {"action_another_room", OnGame<AnotherRoom>, 2},
    {"action_current_room", OnGame<CurrentRoomAgain>, 1},
    {"action_previous_room", OnGame<NeighbourRoomAction<-1>>, 1},
    {"action_next_room", OnGame<NeighbourRoomAction<1>>, 1},
    {"action_if_previous_room", AskGame<HasNeighbourRoom<-1>>, 0},
    {"action_if_next_room", AskGame<HasNeighbourRoom<1>>, 0},
    {"action_end_game", Shell<"game_end">, 0},
    {"action_restart_game", Shell<"game_restart">, 0},
    {"action_save_game", Shell<"game_save">, 1},
    {"action_load_game", Shell<"game_load">, 1},
    {"action_sleep", SleepAction, 2},
    {"action_set_cursor", OnGame<SetCursor>, 2},
    {"action_fullscreen", OnGame<Fullscreen>, 1},
    {"action_snapshot", Shell<"screen_save">, 1},
    {"action_webpage", OnGame<Webpage>, 1},
    {"action_replace_sprite", OnGame<ReplaceSprite>, 3},
    {"action_replace_sound", OnGame<ReplaceSound>, 2},
    {"action_replace_background", OnGame<ReplaceBackground>, 2},
    // Tests.
    {"action_if_empty", AskSelf<IsEmptyAt>, 3},
    {"action_if_collision", AskSelf<IsCollisionAt>, 3},
    {"action_if_object", AskSelf<MeetsObjectAt>, 3},
    {"action_if_number", IfNumber, 3},
    {"action_if", If, 1},
    {"action_if_variable", IfVariable, 3},
    {"action_if_dice", AskGame<Dice>, 1},
    {"action_if_mouse", AskGame<MouseTest>, 1},
    {"action_if_aligned", Shell<"place_snapped">, 2},
    {"action_if_sound", AskGame<SoundPlaying>, 1},
    {"action_if_score", AskGame<ScoreTest<&RScoreboard::score>>, 2},
    {"action_if_life", AskGame<ScoreTest<&RScoreboard::lives>>, 2},
    {"action_if_health", AskGame<ScoreTest<&RScoreboard::health>>, 2},
    // Score, lives and health.
    {"action_set_score", OnGame<SetScore>, 1},
    {"action_set_life", OnGame<SetLife>, 1},
    {"action_set_health", OnGame<SetHealth>, 1},
    {"action_draw_score", DrawCounter<&RScoreboard::score>, 3},
    {"action_draw_life", DrawCounter<&RScoreboard::lives>, 3},
    {"action_draw_life_images", DrawLifeImages, 3},
    {"action_draw_health", DrawHealth, 6},
    {"action_set_caption", OnGame<SetCaption>, 6},
    // Messages, sound and CD.
    {"action_message", OnGame<Message>, 1},
    {"action_if_question", AskGame<Question>, 1},
    {"action_show_info", ShowThenClear<"show_info">, 0},
    {"action_show_video", ShowThenClear<"show_video">, 3},
    {"action_highscore_show", OnGame<HighscoreShow>, 5},
    {"action_highscore_clear", OnGame<HighscoreClear>, 0},
    {"action_sound", OnGame<SoundAction>, 2},
    {"action_end_sound", OnGame<EndSound>, 1},
    {"action_cd_play", Shell<"cd_play">, 2},
    {"action_cd_stop", Shell<"cd_stop">, 0},
    {"action_cd_pause", Shell<"cd_pause">, 0},
    {"action_cd_resume", Shell<"cd_resume">, 0},
    {"action_cd_present", Shell<"cd_present">, 0},
    {"action_cd_playing", Shell<"cd_playing">, 0},
    // Drawing.
    {"action_draw_sprite", DrawSpriteAction, 4},
    {"action_draw_background", DrawBackgroundAction, 4},
    {"action_draw_text", DrawTextAction, 3},
    {"action_draw_text_transformed", DrawTextTransformed, 6},
    {"action_draw_variable", DrawVariable, 3},
    {"action_draw_rectangle", DrawRectangleAction, 5},
    {"action_draw_ellipse", DrawEllipseAction, 5},
    {"action_draw_gradient_hor", DrawGradient<true>, 6},
    {"action_draw_gradient_vert", DrawGradient<false>, 6},
    {"action_draw_ellipse_gradient", DrawEllipseGradient, 6},
    {"action_draw_line", DrawLineAction, 4},
    {"action_draw_arrow", DrawArrowAction, 5},
    {"action_color", Shell<"draw_set_color">, 1},
    {"action_font", FontAction, 2},
    {"action_effect", OnSelf<EffectAction>, 6},
    // The action particle system.
    {"action_partsyst_create", OnGame<PartsystCreate>, 1},
    {"action_partsyst_destroy", OnGame<PartsystDestroy>, 0},
    {"action_partsyst_clear", OnGame<PartsystClear>, 0},
    {"action_parttype_create", OnGame<OnSlotType<TypeCreate>>, 6},
    {"action_parttype_create_old", OnGame<OnSlotType<TypeCreateOld>>, 6},
    {"action_parttype_color", OnGame<OnSlotType<TypeColor>>, 6},
    {"action_parttype_life", OnGame<OnSlotType<TypeLife>>, 3},
    {"action_parttype_speed", OnGame<OnSlotType<TypeSpeed>>, 6},
    {"action_parttype_gravity", OnGame<OnSlotType<TypeGravity>>, 3},
    {"action_parttype_secondary", OnGame<OnSlotType<TypeSecondary>>, 5},
    {"action_partemit_create", OnGame<EmitCreate>, 6},
    {"action_partemit_destroy", OnGame<EmitDestroy>, 1},
    {"action_partemit_burst", OnGame<EmitParticles<false>>, 3},
    {"action_partemit_stream", OnGame<EmitParticles<true>>, 3},
    // Obsolete.
    {"action_path_old", Obsolete, -1},
    {"action_draw_font", Obsolete, -1},
    {"action_draw_font_old", Obsolete, -1},
    {"action_fill_color", Obsolete, -1},
    {"action_line_color", Obsolete, -1},
    {"action_highscore", Obsolete, -1},
};

}  // namespace

void RegisterActionFunctions() { RegisterFunctions(kActionFunctions); }
