/*
 * Resolves a plain name to an index across the resource lists and gives event naming a way to read
 * object and time line names.
 */
#include "resources/Resource_Names.h"

#include <cstdint>
#include <string_view>

#include "resources/Background_Main.h"
#include "resources/Font_Main.h"
#include "resources/Object_Main.h"
#include "resources/Path_Main.h"
#include "resources/Room_Main.h"
#include "resources/Script_Main.h"
#include "resources/Sprite_Main.h"
#include "resources/TimeLine_Main.h"
#include "script/Event_Name.h"
#include "sound/Sound_Class.h"

namespace {

// The lists in lookup order.
constexpr int32_t (*kFinders[])(std::string_view) = {
    FindObject, FindSprite, FindSound, FindBackground, FindPath, FindFont, FindTimeLine, FindScript, FindRoom,
};

}  // namespace

bool FindResourceName(std::string_view name, int& index) {
  for (auto find : kFinders) {
    // index takes each finder's result, so after false it holds the last finder's answer rather
    // than what the caller passed.
    index = find(name);
    if (index >= 0) return true;
  }
  return false;
}

void InstallEventResourceNames() {
  SetEventResourceNames([](NamedResource kind, int index) {
    // Any kind but Object is looked up as a time line.
    return kind == NamedResource::Object ? ObjectName(index) : TimeLineName(index);
  });
}
