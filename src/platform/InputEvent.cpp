#include "platform/InputEvent.h"

#include <array>
#include <cctype>
#include <charconv>
#include <span>
#include <utility>

#include "platform/Joystick.h"

namespace {

// The shapes an argument of an input script line takes, each read into and written from one field of the
// event.
enum class Arg : uint8_t {
  None,            // no more arguments
  Key,             // code: a number 0-255, a letter or digit, or a key constant name; written as the number
  Character,       // code: one character, or "space"; written for the printable characters but the blank
  CharacterCode,   // code: 0-255
  X, Y,            // x, y: any number
  Button,          // code: left, right, middle or 1-3; written as the number
  UpDown,          // code: up (1) or down (0)
  Joystick,        // joystick: 1 or 2 for 0 or 1
  Axes, Buttons,   // axes, buttons: 0-255
  Pov,             // hasPov: 1 or 0
  Axis,            // code: 1-6 for 0-5
  Position,        // position: 0-65535
  Angle,           // code: 0-35999, or centred
  JoystickButton,  // code: 1-32 for 0-31
  Text,            // text: the rest of the line, at least a word
  Name,            // text: the rest of the line, maybe nothing
};

// Shorthands that give several events; they are read, never written.
enum class Expand : uint8_t { None, ThenUp, EachCharacter };

// One way of writing an event: its name, the kind it reads as, its arguments in order, and what the error
// says after the name when they cannot be read.
struct RSpelling {
  std::string_view name;
  InputKind kind;
  std::string_view usage;
  std::array<Arg, 5> args{};
  Expand expand = Expand::None;
};

constexpr std::string_view kKeyUsage = "takes one key";
constexpr std::string_view kButtonUsage = "takes left, right, middle or 1-3";
constexpr std::string_view kJoystickButtonUsage = "takes the joystick and a button 1-32";

// Every event kind with its names. An event is written with the first spelling of its kind that can write it.
constexpr RSpelling kSpellings[] = {
    {"key-down", InputKind::KeyDown, kKeyUsage, {Arg::Key}},
    {"key-up", InputKind::KeyUp, kKeyUsage, {Arg::Key}},
    {"key", InputKind::KeyDown, kKeyUsage, {Arg::Key}, Expand::ThenUp},
    {"char", InputKind::Char, "takes one character", {Arg::Character}},
    {"char-code", InputKind::Char, "takes a character code 0-255", {Arg::CharacterCode}},
    {"text", InputKind::Char, "needs the characters to type", {Arg::Text}, Expand::EachCharacter},
    {"mouse-move", InputKind::MouseMove, "takes two numbers", {Arg::X, Arg::Y}},
    {"mouse-down", InputKind::MouseDown, kButtonUsage, {Arg::Button}},
    {"mouse-up", InputKind::MouseUp, kButtonUsage, {Arg::Button}},
    {"click", InputKind::MouseDown, kButtonUsage, {Arg::Button}, Expand::ThenUp},
    {"wheel", InputKind::Wheel, "takes up or down", {Arg::UpDown}},
    {"close", InputKind::Close, "takes nothing", {}},
    {"answer", InputKind::Answer, "needs a text", {Arg::Text}},
    {"joystick-plug", InputKind::JoystickPlug,
     "takes the joystick, its axes, buttons and 0 or 1 for a point of view",
     {Arg::Joystick, Arg::Axes, Arg::Buttons, Arg::Pov, Arg::Name}},
    {"joystick-unplug", InputKind::JoystickUnplug, "takes the joystick only", {Arg::Joystick}},
    {"joystick-axis", InputKind::JoystickAxis, "takes the joystick, an axis 1-6 and a value 0-65535",
     {Arg::Joystick, Arg::Axis, Arg::Position}},
    {"joystick-pov", InputKind::JoystickPov, "takes the joystick and an angle 0-35999 or centred",
     {Arg::Joystick, Arg::Angle}},
    {"joystick-button-down", InputKind::JoystickButtonDown, kJoystickButtonUsage,
     {Arg::Joystick, Arg::JoystickButton}},
    {"joystick-button-up", InputKind::JoystickButtonUp, kJoystickButtonUsage, {Arg::Joystick, Arg::JoystickButton}},
};

bool IsRest(Arg arg) { return arg == Arg::Text || arg == Arg::Name; }

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The text of the line after `lastWord` (a word of it), without surrounding blanks.
std::string_view RestOfLine(std::string_view line, std::string_view lastWord) {
  std::string_view rest = line.substr(static_cast<size_t>(lastWord.data() + lastWord.size() - line.data()));
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
  return rest;
}

template <typename T>
bool ParseNumber(std::string_view word, T& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// A number in first..last, or nothing.
std::optional<int> NumberIn(std::string_view word, int first, int last) {
  int number = 0;
  if (!ParseNumber(word, number) || number < first || number > last) return std::nullopt;
  return number;
}

std::optional<int> ParseKey(std::string_view word, const KeyNames& keyNames) {
  int number = 0;
  if (ParseNumber(word, number)) return number >= 0 && number <= 255 ? std::optional<int>(number) : std::nullopt;
  // A single letter or digit is its virtual-key code: the upper-case letter or the digit.
  if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])))
    return std::toupper(static_cast<unsigned char>(word[0]));
  if (!keyNames) return std::nullopt;
  std::optional<int> named = keyNames(word);
  if (named && (*named < 0 || *named > 255)) return std::nullopt;
  return named;
}

std::optional<int> ParseButton(std::string_view word) {
  static constexpr std::pair<std::string_view, int> kButtons[] = {
      {"left", 1}, {"right", 2}, {"middle", 3}, {"1", 1}, {"2", 2}, {"3", 3}};
  for (const auto& [name, button] : kButtons)
    if (word == name) return button;
  return std::nullopt;
}

// Reads one word into the event's field for `arg`; false when the word is not of its shape.
bool ParseArgument(Arg arg, std::string_view word, const KeyNames& keyNames, InputEvent& event) {
  std::optional<int> n;
  switch (arg) {
    case Arg::Key: n = ParseKey(word, keyNames); break;
    case Arg::Character:
      if (word == "space") n = ' ';
      else if (word.size() == 1) n = static_cast<unsigned char>(word[0]);
      break;
    case Arg::CharacterCode: n = NumberIn(word, 0, 255); break;
    case Arg::X: return ParseNumber(word, event.x);
    case Arg::Y: return ParseNumber(word, event.y);
    case Arg::Button: n = ParseButton(word); break;
    case Arg::UpDown:
      if (word == "up" || word == "down") n = word == "up" ? 1 : 0;
      break;
    case Arg::Joystick:
      if ((n = NumberIn(word, 1, 2))) event.joystick = *n - 1;
      return n.has_value();
    case Arg::Axes:
    case Arg::Buttons:
      if ((n = NumberIn(word, 0, 255))) (arg == Arg::Axes ? event.axes : event.buttons) = *n;
      return n.has_value();
    case Arg::Pov:
      if ((n = NumberIn(word, 0, 1))) event.hasPov = *n == 1;
      return n.has_value();
    case Arg::Axis:
      if ((n = NumberIn(word, 1, kJoystickAxisCount))) --*n;
      break;
    case Arg::Position:
      if ((n = NumberIn(word, 0, 65535))) event.position = *n;
      return n.has_value();
    case Arg::Angle: n = word == "centred" ? std::optional<int>(kPovCentred) : NumberIn(word, 0, 35999); break;
    case Arg::JoystickButton:
      if ((n = NumberIn(word, 1, kJoystickButtonLimit))) --*n;
      break;
    default: return false;
  }
  if (n) event.code = *n;
  return n.has_value();
}

// A coordinate in its shortest form that reads back as the same double.
std::string Number(double value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : "0";
}

// The word for the event's field of `arg`; nothing when this argument cannot write it.
std::optional<std::string> FormatArgument(Arg arg, const InputEvent& event) {
  switch (arg) {
    case Arg::Character:
      if (event.code > ' ' && event.code < 127) return std::string(1, static_cast<char>(event.code));
      return std::nullopt;
    case Arg::X: return Number(event.x);
    case Arg::Y: return Number(event.y);
    case Arg::UpDown: return event.code != 0 ? "up" : "down";
    case Arg::Joystick: return std::to_string(event.joystick + 1);
    case Arg::Axes: return std::to_string(event.axes);
    case Arg::Buttons: return std::to_string(event.buttons);
    case Arg::Pov: return event.hasPov ? "1" : "0";
    case Arg::Axis:
    case Arg::JoystickButton: return std::to_string(event.code + 1);
    case Arg::Position: return std::to_string(event.position);
    case Arg::Angle: return event.code == kPovCentred ? "centred" : std::to_string(event.code);
    case Arg::Key:
    case Arg::CharacterCode:
    case Arg::Button: return std::to_string(event.code);
    // A line break would end the line, and the rest would read as lines of their own.
    case Arg::Text:
    case Arg::Name:
      if (event.text.find_first_of("\r\n") != std::string::npos) return std::nullopt;
      return event.text;
    default: return std::nullopt;
  }
}

// The events of a line spelled `spelling`: `words` are the line's, its name first.
std::optional<std::string> ParseSpelled(const RSpelling& spelling, std::string_view line,
                                        std::span<const std::string_view> words, const KeyNames& keyNames,
                                        std::vector<InputEvent>& events) {
  const std::string name(spelling.name);
  const std::string usage = name + " " + std::string(spelling.usage);
  const size_t given = words.size() - 1;
  InputEvent event = InputEvent::Of(spelling.kind);
  // The joystick is checked before anything else of its events.
  if (spelling.args[0] == Arg::Joystick && (given == 0 || !ParseArgument(Arg::Joystick, words[1], {}, event)))
    return name + " needs the joystick, 1 or 2";
  size_t fixed = 0;
  Arg rest = Arg::None;
  for (Arg arg : spelling.args) {
    if (IsRest(arg)) rest = arg;
    else if (arg != Arg::None) ++fixed;
  }
  if (given < fixed || (rest == Arg::None && given > fixed) || (rest == Arg::Text && given == fixed)) return usage;
  for (size_t i = 0; i < fixed; ++i) {
    if (ParseArgument(spelling.args[i], words[i + 1], keyNames, event)) continue;
    if (spelling.args[i] == Arg::Key) return "unknown key '" + std::string(words[i + 1]) + "'";
    return usage;
  }
  if (rest != Arg::None && given > fixed) event.text = RestOfLine(line, words[fixed]);
  switch (spelling.expand) {
    case Expand::None: events.push_back(std::move(event)); break;
    case Expand::ThenUp:
      events.push_back(event);
      event.kind = event.kind == InputKind::KeyDown ? InputKind::KeyUp : InputKind::MouseUp;
      events.push_back(event);
      break;
    case Expand::EachCharacter:
      for (char c : event.text) events.push_back(InputEvent::Char(static_cast<unsigned char>(c)));
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<unsigned char> TypedByKey(int key) {
  constexpr std::pair<int, unsigned char> kControlCharacters[] = {{8, 8}, {9, 9}, {13, 13}, {27, 27}};
  for (const auto& [vk, c] : kControlCharacters)
    if (vk == key) return c;
  return std::nullopt;
}

void KeyDownTyping(InputSink& sink, int key) {
  sink.Take(InputEvent::Key(true, key));
  if (std::optional<unsigned char> c = TypedByKey(key)) sink.Take(InputEvent::Char(*c));
}

std::optional<std::string> ParseInputEvents(std::string_view line, const KeyNames& keyNames,
                                            std::vector<InputEvent>& events) {
  const std::vector<std::string_view> words = SplitWords(line);
  if (words.empty()) return "an event is missing after the step";
  for (const RSpelling& spelling : kSpellings)
    if (spelling.name == words[0])
      return ParseSpelled(spelling, line, words, keyNames, events);
  return "unknown event '" + std::string(words[0]) + "'";
}

std::optional<std::string> FormatInputEvent(const InputEvent& event) {
  for (const RSpelling& spelling : kSpellings) {
    if (spelling.kind != event.kind || spelling.expand != Expand::None) continue;
    std::string line(spelling.name);
    bool written = true;
    for (Arg arg : spelling.args) {
      if (arg == Arg::None) break;
      std::optional<std::string> word = FormatArgument(arg, event);
      if (!word) {
        written = false;
        break;
      }
      if (arg != Arg::Name || !word->empty()) line += " " + *word;
    }
    if (written) return line;
  }
  return std::nullopt;
}
