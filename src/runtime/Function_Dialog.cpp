// The built-in functions that speak to the player: messages and questions with the message form's settings,
// pop-up menus, the standard dialogs, and the high-score list with its form.
#include "runtime/Function_Dialog.h"

#include <charconv>
#include <filesystem>

#include "base/Support_Color.h"
#include "base/Support_File.h"
#include "platform/Platform.h"
#include "resources/Background_Main.h"
#include "resources/Sprite_Main.h"
#include "runtime/Run_Handle_Interaction.h"
#include "runtime/Run_Score.h"
#include "runtime/Support_Message.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"

namespace {

// Shown when message_background names no background, or one whose image is missing; the message
// settings are then left as they were.
constexpr char kMissingBackground[] = "Trying to set a non-existing message background";
// Shown when message_button names no sprite, one with no images, or one whose first image does not
// exist; the button pictures are then left as they were.
constexpr char kMissingButton[] = "Trying to set a non-existing message button";

using Args = RValue*;
// Argument helpers: each reads the argument at index i through the script's conversion functions,
// so the function bodies below stay one line each.
double Real(const RValue* args, int i) { return RealArgument(args[i]); }
int32_t Int(const RValue* args, int i) { return Int32Argument(args[i]); }
const std::string& Str(const RValue* args, int i) { return StringArgument(args[i]); }
// A real argument counts as true from 0.5 up, so 0.4 reads as false and 0.5 as true.
bool Flag(const RValue* args, int i) { return RealArgument(args[i]) >= 0.5; }

// Marks the result as a string and moves the text in, so callers can hand over temporaries.
void SetText(RValue& result, std::string text) {
  result.kind = ValueKind::String;
  result.string = std::move(text);
}

// An integer as the player may write it: blanks around it, a sign, decimal digits or $ and hexadecimal ones.
std::optional<int32_t> ReadInteger(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // The sign is noted and dropped here so that '+' is accepted as well as '-'; from_chars itself
  // is then given bare digits.
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const bool hex = !text.empty() && text.front() == '$';
  if (hex) text.remove_prefix(1);
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n, hex ? 16 : 10);
  // Empty text, a parse error, trailing characters or a second '-' (as in "--5") give no number.
  // For example, " -$1F " is trimmed to "-$1F", read as hexadecimal 31 and returned as -31.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || text.front() == '-') return std::nullopt;
  n = negative ? -n : n;
  // The range is checked after negation, so "-2147483648" fits while "2147483648" is refused;
  // values too large even for 64 bits already failed in from_chars.
  if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(n);
}

// ---- Messages ----

void ShowMessage(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) { ShowMessageForm(Str(args, 0), "", "OK", ""); }
// The question puts Yes in the first button and No in the third. Only a form result of 1 counts as
// yes; any other way of closing the form gives 0.
void ShowQuestion(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  result.SetReal(ShowMessageForm(Str(args, 0), "Yes", "", "No") == 1 ? 1 : 0);
}
// The three button texts go to the form as given, and the form's result is returned as a real.
void ShowMessageExt(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  result.SetReal(ShowMessageForm(Str(args, 0), Str(args, 1), Str(args, 2), Str(args, 3)));
}
// Returns the answer typed into the text prompt, with the second argument as the default text.
void GetString(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  SetText(result, AskText(Str(args, 0), Str(args, 1)));
}
// The fallback is shown as the default text and returned whenever the answer is not an integer by
// ReadInteger's rules: "abc" gives the fallback, "$10" gives 16.
void GetInteger(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  const int32_t fallback = Int(args, 1);
  result.SetReal(ReadInteger(AskText(Str(args, 0), std::to_string(fallback))).value_or(fallback));
}

// ---- Message settings ----

void MessageBackground(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  // Both a missing background and a background without an existing image give the same error.
  const CBackground* background = GetBackground(Int(args, 0));
  // The image is null when the background itself is null, so the check below covers both cases.
  const CBitmap32* image = background != nullptr ? background->Image() : nullptr;
  if (image == nullptr || !image->Exists()) return ShowRuntimeError(kMissingBackground);
  RMessageSettings& s = MessageSettings();
  s.background = *image;
  // The transparent colour of an earlier background is dropped first, so a non-transparent
  // background never inherits it.
  s.transparentColor.reset();
  // A transparent background keys out the colour of its pixel at (0, height - 1).
  if (background->Transparent()) s.transparentColor = image->Pixel(0, image->Height() - 1);
}

// Sets the three message button pictures from the first three images of a sprite.
void MessageButton(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  const CSprite* sprite = GetSprite(Int(args, 0));
  // The sprite must exist and have an existing first image; later images are optional.
  if (sprite == nullptr || sprite->Images().empty() || !sprite->Images()[0].Exists())
    return ShowRuntimeError(kMissingButton);
  const std::vector<CBitmap32>& images = sprite->Images();
  RMessageSettings& s = MessageSettings();
  s.buttonPictures[0] = images[0];
  // Missing images repeat the previous picture: a sprite with one image gives three copies of it,
  // and one with two images repeats the second in the third place.
  s.buttonPictures[1] = images.size() > 1 ? images[1] : s.buttonPictures[0];
  s.buttonPictures[2] = images.size() > 2 ? images[2] : s.buttonPictures[1];
  // All three take the size of the first.
  for (CBitmap32& picture : s.buttonPictures) picture.Stretch(images[0].Width(), images[0].Height());
  // The sprite's transparency setting applies to all three pictures.
  s.buttonTransparent = sprite->Transparent();
}

// A pointer-to-member template parameter lets one function set the text, button or input font of
// the settings.
template <RFormFont RMessageSettings::*Font>
void MessageFont(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  // Points at the chosen font inside the shared message settings, so the changes below go straight
  // into them.
  RFormFont& font = MessageSettings().*Font;
  // An empty name, a negative size or a negative colour leaves that part of the font unchanged.
  if (!Str(args, 0).empty()) font.name = Str(args, 0);
  if (Real(args, 1) >= 0) font.size = Int(args, 1);
  if (Real(args, 2) >= 0) font.color = Int(args, 2);
  // The style is read as a 64-bit integer, and only 0 to 3 are stored; anything else keeps the
  // current style.
  const int64_t style = IntegerArgument(args[3]);
  if (style >= 0 && style <= 3) font.style = static_cast<int>(style);
}

void MessageAlpha(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  // The alpha is given from 0 to 1 and stored from 0 to 255: 0.2 gives 51, 1.5 is clamped to 255,
  // and -1 is clamped to 0.
  MessageSettings().alpha = static_cast<int>(std::clamp<int64_t>(RoundToInt64(Real(args, 0) * 255), 0, 255));
}
// The colour is stored as given, with no range check.
void MessageMouseColor(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) { MessageSettings().mouseColor = Int(args, 0); }
void MessageInputColor(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) { MessageSettings().inputColor = Int(args, 0); }
// The position is stored without checks; the form reads it when it next opens.
void MessagePosition(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  MessageSettings().x = Int(args, 0);
  MessageSettings().y = Int(args, 1);
}
// The width and height are stored without checks, like the position.
void MessageSize(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  MessageSettings().width = Int(args, 0);
  MessageSettings().height = Int(args, 1);
}
// The flag uses the 0.5 threshold; the caption text is stored whatever the flag is.
void MessageCaption(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  MessageSettings().caption = Flag(args, 0);
  MessageSettings().captionText = Str(args, 1);
}

// ---- Menus and standard dialogs ----

void ShowMenu(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  // The menu opens at the mouse's position on the screen, not at a point in the room.
  const RPixelPoint mouse = Platform().Window().ScreenMousePosition();
  const int item = ShowMenuAt(mouse.x, mouse.y, Str(args, 0));
  // A negative item means nothing was chosen, and the second argument is returned as it is, so a
  // string default stays a string.
  if (item < 0) result = args[1];
  else result.SetReal(item);
}
// Like ShowMenu, but at the screen point given by the first two arguments; the default is the
// fourth argument.
void ShowMenuPos(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  const int item = ShowMenuAt(Int(args, 0), Int(args, 1), Str(args, 2));
  if (item < 0) result = args[3];
  else result.SetReal(item);
}

// The first argument is the starting colour of the dialog; a cancelled dialog (no value) gives -1.
void GetColor(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  const std::optional<int32_t> color = Platform().Dialogs().ChooseColor(Int(args, 0));
  // Input state is cleared once the modal dialog returns, before the result is stored; ChoosePath
  // does the same.
  ClearInput();
  result.SetReal(color.value_or(-1));
}

// A path dialog: the chosen path made absolute and written as games write paths; the working folder as it was
// before.
std::string ChoosePath(const RPathChoice& choice) {
  // If the working folder cannot be read, the error is kept and no restore is tried after the
  // dialog.
  std::error_code error;
  const std::filesystem::path working = std::filesystem::current_path(error);
  std::optional<std::string> chosen = Platform().Dialogs().ChoosePath(choice);
  // The dialog may change the working folder, so the saved one is put back before the chosen path
  // is made absolute.
  if (!error) std::filesystem::current_path(working, error);
  ClearInput();
  // A cancelled dialog and an empty choice both give "".
  if (!chosen || chosen->empty()) return "";
  // The path is made absolute against the restored working folder, normalised so that "a/./b/../c"
  // becomes "a/c", then converted by ToGamePath.
  return ToGamePath(std::filesystem::absolute(*chosen, error).lexically_normal().string());
}

// One function serves both the open and the save dialog; the template argument picks the kind.
template <PathChoiceKind Kind>
void GetFilename(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  // The two arguments fill the third and fourth fields of the choice, and the other text fields
  // are left empty.
  SetText(result, ChoosePath({Kind, "", Str(args, 0), Str(args, 1), ""}));
}
void GetDirectory(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  // The single argument fills the fourth field of the choice.
  SetText(result, ChoosePath({PathChoiceKind::Folder, "", "", Str(args, 0), ""}));
}
void GetDirectoryAlt(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  // The folder-tree dialog uses the second field and the last field instead.
  SetText(result, ChoosePath({PathChoiceKind::FolderTree, Str(args, 0), "", "", Str(args, 1)}));
}

// ---- High scores ----

void SetFont(RHighscoreLook& look, const std::string& name, int32_t size) {
  // Name and size are stored as given: unlike MessageFont, an empty name or a negative size is not
  // skipped.
  look.fontName = name;
  look.fontSize = size;
}

// Shows the list with the current settings, marking the first argument as the new score.
void HighscoreShow(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) { ShowHighscores(Int(args, 0)); }
void HighscoreShowExt(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  // The settings stay in HighscoreSettings, so a later highscore_show uses the same look.
  RHighscoreSettings& s = HighscoreSettings();
  // The background id is stored without a check.
  s.background = Int(args, 1);
  s.look.border = Flag(args, 2);
  s.look.newColor = Int(args, 3);
  s.look.otherColor = Int(args, 4);
  // Arguments 5 and 6 set the font name and size.
  SetFont(s.look, Str(args, 5), Int(args, 6));
  // The list is shown only after every setting is in place.
  ShowHighscores(Int(args, 0));
}
// Stores the background id only; nothing is shown.
void HighscoreSetBackground(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  HighscoreSettings().background = Int(args, 0);
}
// The border flag uses the 0.5 threshold.
void HighscoreSetBorder(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  HighscoreSettings().look.border = Flag(args, 0);
}
// Name and size are set through SetFont; only the style is range-checked.
void HighscoreSetFont(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  RHighscoreLook& look = HighscoreSettings().look;
  SetFont(look, Str(args, 0), Int(args, 1));
  // As with the message fonts, only styles 0 to 3 are stored.
  const int64_t style = IntegerArgument(args[2]);
  if (style >= 0 && style <= 3) look.fontStyle = static_cast<int>(style);
}
// Sets the background, new-score and other-score colours in that order.
void HighscoreSetColors(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  RHighscoreLook& look = HighscoreSettings().look;
  look.backColor = Int(args, 0);
  look.newColor = Int(args, 1);
  look.otherColor = Int(args, 2);
}
// Sets the caption text, the text for an empty entry, and the escape text.
void HighscoreSetStrings(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  RHighscoreSettings& s = HighscoreSettings();
  s.look.caption = Str(args, 0);
  s.nobody = Str(args, 1);
  s.look.escapeText = Str(args, 2);
}
// Empties the list through the score module.
void HighscoreClear(CVariableOwner*, CVariableOwner*, int, RValue&, Args) { ClearHighscores(); }
// Adds a named score through AddHighscore.
void HighscoreAdd(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) { AddHighscore(Str(args, 0), Int(args, 1)); }
// Hands the current score to AddCurrentHighscore.
void HighscoreAddCurrent(CVariableOwner*, CVariableOwner*, int, RValue&, Args) { AddCurrentHighscore(); }
// Reads the entry at the given position and returns its score.
void HighscoreValue(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  result.SetReal(ReadHighscore(Int(args, 0)).score);
}
// Reads the entry at the given position and returns its name.
void HighscoreName(CVariableOwner*, CVariableOwner*, int, RValue& result, Args args) {
  SetText(result, ReadHighscore(Int(args, 0)).name);
}
// The four reals go to DrawHighscore unchanged.
void DrawHighscoreList(CVariableOwner*, CVariableOwner*, int, RValue&, Args args) {
  DrawHighscore(Real(args, 0), Real(args, 1), Real(args, 2), Real(args, 3));
}

// Each row gives the script name, the function and the argument count.
constexpr FunctionDefinition kDialogFunctions[] = {
    {"show_message", ShowMessage, 1},
    {"show_question", ShowQuestion, 1},
    {"show_message_ext", ShowMessageExt, 4},
    {"get_string", GetString, 2},
    {"get_integer", GetInteger, 2},
    {"message_background", MessageBackground, 1},
    {"message_button", MessageButton, 1},
    {"message_text_font", MessageFont<&RMessageSettings::textFont>, 4},
    {"message_button_font", MessageFont<&RMessageSettings::buttonFont>, 4},
    {"message_input_font", MessageFont<&RMessageSettings::inputFont>, 4},
    {"message_alpha", MessageAlpha, 1},
    {"message_mouse_color", MessageMouseColor, 1},
    {"message_input_color", MessageInputColor, 1},
    {"message_position", MessagePosition, 2},
    {"message_size", MessageSize, 2},
    {"message_caption", MessageCaption, 2},
    {"show_menu", ShowMenu, 2},
    {"show_menu_pos", ShowMenuPos, 4},
    {"get_color", GetColor, 1},
    {"get_open_filename", GetFilename<PathChoiceKind::Open>, 2},
    {"get_save_filename", GetFilename<PathChoiceKind::Save>, 2},
    {"get_directory", GetDirectory, 1},
    {"get_directory_alt", GetDirectoryAlt, 2},
    {"highscore_show", HighscoreShow, 1},
    {"highscore_show_ext", HighscoreShowExt, 7},
    {"highscore_set_background", HighscoreSetBackground, 1},
    {"highscore_set_border", HighscoreSetBorder, 1},
    {"highscore_set_font", HighscoreSetFont, 3},
    {"highscore_set_colors", HighscoreSetColors, 3},
    {"highscore_set_strings", HighscoreSetStrings, 3},
    {"highscore_clear", HighscoreClear, 0},
    {"highscore_add", HighscoreAdd, 2},
    {"highscore_add_current", HighscoreAddCurrent, 0},
    {"highscore_value", HighscoreValue, 1},
    {"highscore_name", HighscoreName, 1},
    {"draw_highscore", DrawHighscoreList, 4},
};

}  // namespace

// Adds every row of the table above to the script's functions.
void RegisterDialogFunctions() { RegisterFunctions(kDialogFunctions); }
