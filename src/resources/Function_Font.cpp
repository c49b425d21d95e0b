/*
 * Font functions of game code. Each has the builtin signature (self, other, argument count,
 * result, arguments) and is registered through kFontFunctions with its argument count. Queries on
 * a missing font give -1 or an empty string. Adding gives the new index as a real. Replacing and
 * deleting give 1 or 0 and show a runtime error message when the font or sprite does not exist.
 */
#include "resources/Function_Font.h"

#include "resources/Font_Main.h"
#include "resources/Function_Resource.h"
#include "resources/Sprite_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"

namespace {

int32_t Index(const RValue* args, int i) { return Int32Argument(args[i]); }
// Truth here comes from ValueIsTrue, not the >= 0.5 test of resource_args::Flag.
bool Flag(const RValue* args, int i) { return ValueIsTrue(args[i]); }

void FontExistsFunction(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(FontExists(Index(args, 0)) ? 1 : 0);
}
void FontGetName(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // The slot name in the list, not the face the font was built from.
  result = RValue(FontName(Index(args, 0)));
}
void FontGetFontName(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const CFont* font = GetFont(Index(args, 0));
  // The face name held in the font record; an empty string when the slot holds no font.
  result = RValue(font != nullptr ? font->Name() : std::string());
}

// The font's field, -1 for a font that does not exist (as every resource getter).
template <auto Field>
constexpr BuiltinFunction FontGet = resource_args::Getter<CFont, Fonts, Field>;

void FontAdd(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(AddFont(StringArgument(args[0]), Index(args, 1), Flag(args, 2), Flag(args, 3), Index(args, 4),
                         Index(args, 5)));
}

void FontAddSprite(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // The message does not end this function: the slot is still appended, and BuildFromSprite leaves
  // its font empty.
  if (!SpriteExists(Index(args, 0))) ShowRuntimeError("Trying to create font from non-existing sprite.");
  result.SetReal(AddSpriteFont(Index(args, 0), Index(args, 1), Flag(args, 2), Index(args, 3)));
}

void FontReplace(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int32_t index = Index(args, 0);
  // Stricter than ReplaceFont's own range check: an empty slot inside the list is refused here
  // with a message and result 0.
  if (!FontExists(index)) {
    ShowRuntimeError("Trying to replace non-existing font.");
    result.SetReal(0);
    return;
  }
  result.SetReal(ReplaceFont(index, StringArgument(args[1]), Index(args, 2), Flag(args, 3), Flag(args, 4),
                             Index(args, 5), Index(args, 6)) ? 1 : 0);
}

void FontReplaceSprite(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const int32_t index = Index(args, 0);
  // Set first so that both error branches return 0.
  result.SetReal(0);
  if (!FontExists(index)) {
    ShowRuntimeError("Trying to replace non-existing font.");
  } else if (!SpriteExists(Index(args, 1))) {
    ShowRuntimeError("Trying to replace font from non-existing sprite.");
  } else {
    result.SetReal(ReplaceSpriteFont(index, Index(args, 1), Index(args, 2), Flag(args, 3), Index(args, 4)) ? 1 : 0);
  }
}

void FontDelete(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // False both for an index outside the list and for an empty slot.
  const bool deleted = DeleteFont(Index(args, 0));
  if (!deleted) ShowRuntimeError("Trying to delete non-existing font.");
  result.SetReal(deleted ? 1 : 0);
}

// Each row holds a game-code name, its function and its argument count. font_name and
// font_get_name share one function. The FontGet rows give -1 for a missing font and turn bold and
// italic into 1 or 0.
constexpr FunctionDefinition kFontFunctions[] = {
    {"font_exists", FontExistsFunction, 1},
    {"font_name", FontGetName, 1},
    {"font_get_name", FontGetName, 1},
    {"font_get_fontname", FontGetFontName, 1},
    {"font_get_size", FontGet<&CFont::Size>, 1},
    {"font_get_bold", FontGet<&CFont::Bold>, 1},
    {"font_get_italic", FontGet<&CFont::Italic>, 1},
    {"font_get_first", FontGet<&CFont::First>, 1},
    {"font_get_last", FontGet<&CFont::Last>, 1},
    {"font_add", FontAdd, 6},
    {"font_add_sprite", FontAddSprite, 4},
    {"font_replace", FontReplace, 7},
    {"font_replace_sprite", FontReplaceSprite, 5},
    {"font_delete", FontDelete, 1},
};

}  // namespace

void RegisterFontFunctions() { RegisterFunctions(kFontFunctions); }
