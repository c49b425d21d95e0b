/*
 * Loads a JSON project file into a GameProject. It also holds the conversion of UTF-8 text to the
 * game's 8-bit text and the fixed-seed filler generator. LoadProject parses the whole file and
 * reads the top-level keys through one ObjectReader, handing it in turn to a reader for each part,
 * and calls Finish on it last. ReadRoomOrder has to follow ReadRooms because its default order is
 * built from the rooms already read. Bad JSON, bad values and files that are too large surface as
 * GamePackError with the file and key in the message.
 */
#include "GamePack_Project.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <set>

#include "GamePack_Json.h"
#include "GamePack_LibraryInit.h"
#include "GamePack_Writer.h"
#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"

using nlohmann::json;

namespace gamepack {

// A count of 0 gives an empty vector. Two calls with the same seed and count return equal vectors.
std::vector<int32_t> MakeFiller(int32_t seed, size_t count) {
  // xorshift32: any numbers will do, as long as the same project gives the same file.
  uint32_t x = static_cast<uint32_t>(seed) ^ 0x9E3779B9u;
  // xorshift32 never leaves a state of zero, so that one start value is replaced by 1.
  if (x == 0) x = 1;
  std::vector<int32_t> filler(count);
  for (int32_t& v : filler) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Each output is the state after one full shift round, reinterpreted as signed.
    v = static_cast<int32_t>(x);
  }
  return filler;
}

namespace {

// Windows-1252 characters 0x80 to 0x9F as Unicode code points; 0 where the code page has none.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Maps a code point to its game byte, or -1 if there is none. Below 0x80 and from 0xA0 to 0xFF the
// byte equals the code point. Code points in 0x80 to 0x9F are looked up by value in the table. For
// example, U+20AC is entry 0 and becomes byte 0x80.
int GameCharacter(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] != 0 && kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

}  // namespace

std::string Utf8ToGameText(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    // The sequence length comes from the lead byte's high bits: 0xxxxxxx gives 1, 110xxxxx gives
    // 2, 1110xxxx gives 3 and 11110xxx gives 4. A continuation byte or a byte of 0xF8 and above
    // gives 0 and is rejected. A sequence cut off by the end of the text is rejected too.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > utf8.size()) throw GamePackError("the text is not valid UTF-8");
    // The mask keeps the lead's payload bits: 0x7F >> 2 = 0x1F (5 bits) for length 2, 0x0F for
    // length 3 and 0x07 for length 4.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const uint8_t next = static_cast<uint8_t>(utf8[i + k]);
      if ((next >> 6) != 2) throw GamePackError("the text is not valid UTF-8");
      // Each continuation byte adds six bits. For C3 A9, the lead leaves 0x03, and (0x03 << 6) |
      // 0x29 = 0xE9, which is kept as game byte 0xE9.
      c = c << 6 | (next & 0x3F);
    }
    const int ch = GameCharacter(c);
    if (ch < 0) {
      char code[16];
      // The code point is printed as at least four uppercase hex digits, for example U+4E2D.
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      throw GamePackError(std::string("the text has a character that games cannot hold: ") + code);
    }
    out.push_back(static_cast<char>(ch));
    i += length;
  }
  return out;
}

namespace {

// Walks the table of setting fields. Each field pairs a key name with a member pointer held in a
// variant, and std::visit calls Read with that member's own type. Without "settings", every
// setting keeps its default.
void ReadSettings(ObjectReader& top, GameSettings& settings) {
  const json* object = top.Find("settings");
  if (!object) return;
  ObjectReader r(*object, top.Where("settings"), top.Folder());
  for (const RGameSettingField& field : GameSettingFields())
    std::visit([&](auto member) { r.Read(field.name, settings.*member); }, field.member);
  r.Finish();
}

// Appends one name and value pair per list entry, in list order. A missing "name", or an empty
// one, is an error. A missing "value" leaves an empty text.
void ReadConstants(ObjectReader& top, GameSettings& settings) {
  const json* list = top.Find("constants");
  if (!list) return;
  if (!list->is_array()) throw GamePackError(top.Where("constants") + " must be a list");
  for (size_t i = 0; i < list->size(); ++i) {
    ObjectReader r((*list)[i], top.Where("constants") + "[" + std::to_string(i) + "]", top.Folder());
    std::string name, value;
    r.Read("name", name);
    // A constant's value is a code text; a JSON number stands for its own text.
    if (const json* v = r.Find("value"))
      value = v->is_number() ? v->dump() : ObjectReader::Text(*v, r.Where("value"));
    r.Finish();
    if (name.empty()) throw GamePackError(r.Where("name") + " is missing");
    settings.Constants.emplace_back(std::move(name), std::move(value));
  }
}

// Both filler lists are regenerated whenever "scramble" is present, even when it holds only a
// seed.
void ReadScrambling(ObjectReader& top, GameProject& project) {
  const json* object = top.Find("scramble");
  if (!object) return;
  ObjectReader r(*object, top.Where("scramble"), top.Folder());
  r.Read("seed", project.seed);
  // The counts default to the current list sizes (2 and 3 for a new project), so giving only
  // "seed" keeps the counts and changes the values.
  int32_t before = static_cast<int32_t>(project.fillerBefore.size());
  int32_t after = static_cast<int32_t>(project.fillerAfter.size());
  r.Read("fillerBefore", before);
  r.Read("fillerAfter", after);
  r.Finish();
  constexpr int32_t kMaxFiller = 100000;
  if (before < 0 || after < 0 || before > kMaxFiller || after > kMaxFiller)
    throw GamePackError(top.Where("scramble") + ": filler counts must be between 0 and " +
                        std::to_string(kMaxFiller));
  project.fillerBefore = MakeFiller(project.seed, static_cast<size_t>(before));
  // The inverted seed gives the after-list a different sequence instead of repeating the
  // before-list's first values.
  project.fillerAfter = MakeFiller(~project.seed, static_cast<size_t>(after));
}

// Plain text as Rich Text Format: special characters escaped, line feeds as paragraph breaks.
std::string PlainToRtf(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Every result opens with this header and closes with "}", so empty text gives "{\rtf1\ansi }".
  std::string rtf = "{\\rtf1\\ansi ";
  for (char c : text) {
    const uint8_t u = static_cast<uint8_t>(c);
    if (c == '\\' || c == '{' || c == '}') {
      rtf += '\\';
      rtf += c;
    } else if (c == '\n') {
      rtf += "\\par\n";
    } else if (u >= 0x80) {
      // Bytes of 0x80 and above become a hex escape with lowercase digits, for example 0xE9
      // becomes \'e9.
      rtf += "\\'";
      rtf += kHex[u >> 4];
      rtf += kHex[u & 15];
    } else {
      rtf += c;
    }
  }
  return rtf + "}";
}

void ReadInformation(ObjectReader& top, GameInformation& info) {
  const json* object = top.Find("gameInformation");
  if (!object) return;
  ObjectReader r(*object, top.Where("gameInformation"), top.Folder());
  r.Read("backgroundColor", info.backgroundColor);
  r.Read("showInGameWindow", info.showInGameWindow);
  r.Read("caption", info.caption);
  r.Read("left", info.left);
  r.Read("top", info.top);
  r.Read("width", info.width);
  r.Read("height", info.height);
  r.Read("showBorder", info.showBorder);
  r.Read("allowResize", info.allowResize);
  r.Read("stayOnTop", info.stayOnTop);
  r.Read("freezeGame", info.freezeGame);
  std::string text;
  r.Read("text", text);
  // Text that already starts as Rich Text is kept as it is. Other non-empty text is escaped. Empty
  // text leaves the default document.
  if (!text.empty()) info.text = text.starts_with("{\\rtf") ? text : PlainToRtf(text);
  r.Finish();
}

std::array<uint8_t, 16> ParseGuid(std::string text, const std::string& where) {
  // Dashes and braces are removed wherever they appear, so both braced and bare forms are
  // accepted.
  std::erase_if(text, [](char c) { return c == '-' || c == '{' || c == '}'; });
  std::array<uint8_t, 16> guid{};
  if (text.size() != 32) throw GamePackError(where + " must have 32 hexadecimal digits");
  for (size_t i = 0; i < 16; ++i) {
    try {
      size_t used = 0;
      // The bytes follow the order of the digit pairs: "0011…" gives guid[0] = 0x00 and guid[1] =
      // 0x11.
      const unsigned long byte = std::stoul(text.substr(2 * i, 2), &used, 16);
      // A pair that stoul only partly consumes, such as "ag", is turned into a logic_error as
      // well.
      if (used != 2) throw std::invalid_argument("digit");
      guid[i] = static_cast<uint8_t>(byte);
    } catch (const std::logic_error&) {
      throw GamePackError(where + " must have 32 hexadecimal digits");
    }
  }
  return guid;
}

// A project without a room order plays its rooms in the order listed; an order without rooms makes a game
// that cannot start. Both are said on standard error.
void ReadRoomOrder(ObjectReader& top, GameProject& project) {
  const json* list = top.Find("roomOrder");
  if (!list) {
    // The default order holds the indices of non-empty room slots only. Empty slots are skipped.
    for (size_t i = 0; i < project.rooms.size(); ++i)
      if (project.rooms[i]) project.roomOrder.push_back(static_cast<int32_t>(i));
    std::fprintf(stderr, "gamepack: warning: %s gives no roomOrder: the rooms are played in the order listed\n",
                 top.Where("roomOrder").c_str());
  } else if (!list->is_array()) {
    throw GamePackError(top.Where("roomOrder") + " must be a list");
  } else {
    // Given entries are taken as integers in the listed order.
    for (size_t i = 0; i < list->size(); ++i)
      project.roomOrder.push_back(
          ObjectReader::Integer((*list)[i], top.Where("roomOrder") + "[" + std::to_string(i) + "]"));
  }
  // Warns both when an empty list is given and when the default order finds no rooms.
  if (project.roomOrder.empty())
    std::fprintf(stderr, "gamepack: warning: %s holds no room: the game will not start\n",
                 top.Where("roomOrder").c_str());
}

}  // namespace

GameProject LoadProject(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  json document;
  try {
    document = json::parse(bytes.begin(), bytes.end());
  } catch (const json::parse_error& e) {
    throw GamePackError(path + ": " + e.what());
  }
  GameProject project;
  // The stub, picture files and other named files resolve against the project file's folder.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  ObjectReader r(document, path + ": project", folder);
  std::string stub;
  r.Read("stub", stub);
  if (!stub.empty()) {
    project.stub = ReadWholeFile(folder / stub);
    // The writer pads the stub with zeros up to the game data offset, so a longer stub cannot be
    // placed.
    if (project.stub.size() > kGameDataOffset)
      throw GamePackError(r.Where("stub") + ": " + stub + " is longer than " + std::to_string(kGameDataOffset) +
                          " bytes");
  }
  r.Read("debug", project.debug);
  r.Read("gameId", project.gameId);
  std::string guid;
  r.Read("guid", guid);
  // An absent or empty "guid" keeps the default array.
  if (!guid.empty()) project.guid = ParseGuid(guid, r.Where("guid"));
  r.Read("libraryName", project.libraryName);
  ReadScrambling(r, project);
  ReadSettings(r, project.settings);
  ReadConstants(r, project.settings);
  ReadExtensionPackages(r, project.extensionPackages);
  ReadSounds(r, project.sounds);
  ReadSprites(r, project.sprites);
  ReadBackgrounds(r, project.backgrounds);
  ReadPaths(r, project.paths);
  ReadScripts(r, project.scripts);
  ReadTimeLines(r, project.timeLines);
  ReadFonts(r, project.fonts);
  ReadObjects(r, project.objects);
  // Takes the whole project because it also sets lastInstanceId and lastTileId.
  ReadRooms(r, project);
  ReadIncludedFiles(r, project.includedFiles);
  ReadInformation(r, project.information);
  ReadLibraryInitCode(r, project.libraryInitCode);
  // Must follow ReadRooms: without "roomOrder", the order is built from project.rooms.
  ReadRoomOrder(r, project);
  r.Finish();
  return project;
}

}  // namespace gamepack
