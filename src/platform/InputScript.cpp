#include "platform/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <span>

namespace {

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The text after the first `skip` words of the line, without surrounding blanks.
std::string_view RestOfLine(std::string_view line, std::string_view lastWord) {
  const size_t from = static_cast<size_t>(lastWord.data() + lastWord.size() - line.data());
  std::string_view rest = line.substr(from);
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

std::optional<int> ParseKey(std::string_view word, const InputScript::KeyNames& keyNames) {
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

// A number in first..last, or nothing.
std::optional<int> NumberIn(std::string_view word, int first, int last) {
  int number = 0;
  if (!ParseNumber(word, number) || number < first || number > last) return std::nullopt;
  return number;
}

// The joystick events: `words` from the event's name on, `rest` the line after the point of view (a name).
// The error, or nothing when `event` is filled in.
std::optional<std::string> ParseJoystickEvent(std::span<const std::string_view> words, std::string_view rest,
                                              InputScript::Event& event) {
  using Kind = InputScript::Kind;
  const std::string_view what = words[0];
  const std::optional<int> joystick = words.size() >= 2 ? NumberIn(words[1], 1, 2) : std::nullopt;
  if (!joystick) return std::string(what) + " needs the joystick, 1 or 2";
  event.joystick = *joystick - 1;
  const size_t arguments = words.size() - 2;
  if (what == "joystick-plug") {
    std::optional<int> axes, buttons, pov;
    if (arguments >= 3) {
      axes = NumberIn(words[2], 0, 255);
      buttons = NumberIn(words[3], 0, 255);
      pov = NumberIn(words[4], 0, 1);
    }
    if (!axes || !buttons || !pov) return "joystick-plug takes the joystick, its axes, buttons and 0 or 1 for a point of view";
    event.kind = Kind::JoystickPlug;
    event.plug = RJoystickReport{};
    event.plug.axes = *axes;
    event.plug.buttons = *buttons;
    event.plug.hasPov = *pov == 1;
    event.plug.position.fill(32768);
    event.plug.name = std::string(arguments > 3 ? rest : std::string_view());
    return std::nullopt;
  }
  if (what == "joystick-unplug") {
    if (arguments != 0) return "joystick-unplug takes the joystick only";
    event.kind = Kind::JoystickUnplug;
    return std::nullopt;
  }
  if (what == "joystick-axis") {
    const std::optional<int> axis = arguments == 2 ? NumberIn(words[2], 1, kJoystickAxisCount) : std::nullopt;
    const std::optional<int> value = arguments == 2 ? NumberIn(words[3], 0, 65535) : std::nullopt;
    if (!axis || !value) return "joystick-axis takes the joystick, an axis 1-6 and a value 0-65535";
    event.kind = Kind::JoystickAxis;
    event.value = *axis - 1;
    event.x = *value;
    return std::nullopt;
  }
  if (what == "joystick-pov") {
    const std::optional<int> angle = arguments != 1          ? std::nullopt
                                     : words[2] == "centred" ? std::optional<int>(kPovCentred)
                                                             : NumberIn(words[2], 0, 35999);
    if (!angle) return "joystick-pov takes the joystick and an angle 0-35999 or centred";
    event.kind = Kind::JoystickPov;
    event.value = *angle;
    return std::nullopt;
  }
  const std::optional<int> button = arguments == 1 ? NumberIn(words[2], 1, kJoystickButtonLimit) : std::nullopt;
  if (!button) return std::string(what) + " takes the joystick and a button 1-32";
  event.kind = what == "joystick-button-down" ? Kind::JoystickButtonDown : Kind::JoystickButtonUp;
  event.value = *button - 1;
  return std::nullopt;
}

constexpr std::string_view kJoystickEvents[] = {"joystick-plug", "joystick-unplug", "joystick-axis",
                                                "joystick-pov", "joystick-button-down", "joystick-button-up"};

// What a joystick event does to the joystick's state.
void ApplyJoystickEvent(const InputScript::Event& event, std::optional<RJoystickReport>& joystick) {
  using Kind = InputScript::Kind;
  if (event.kind == Kind::JoystickPlug) {
    joystick = event.plug;
    return;
  }
  if (event.kind == Kind::JoystickUnplug) {
    joystick.reset();
    return;
  }
  if (!joystick) return;  // events of an unplugged joystick change nothing
  switch (event.kind) {
    case Kind::JoystickAxis: joystick->position[event.value] = static_cast<int>(event.x); break;
    case Kind::JoystickPov: joystick->pov = event.value; break;
    case Kind::JoystickButtonDown: joystick->buttonsDown |= 1u << event.value; break;
    case Kind::JoystickButtonUp: joystick->buttonsDown &= ~(1u << event.value); break;
    default: break;
  }
}

}  // namespace

bool InputScript::Parse(std::string_view text, const KeyNames& keyNames, std::string& error) {
  std::vector<Event> events;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty() || words[0].front() == '#') continue;
    auto fail = [&](std::string_view why) {
      error = "line " + std::to_string(lineNumber) + ": " + std::string(why);
      return false;
    };
    Event event;
    event.line = lineNumber;
    if (!ParseNumber(words[0], event.step) || event.step < 0) return fail("the step must be a number of 0 or more");
    if (words.size() < 2) return fail("an event is missing after the step");
    const std::string_view what = words[1];
    const size_t argumentCount = words.size() - 2;
    auto needArguments = [&](size_t count) { return argumentCount == count; };

    if (what == "key-down" || what == "key-up" || what == "key") {
      if (!needArguments(1)) return fail(std::string(what) + " takes one key");
      std::optional<int> key = ParseKey(words[2], keyNames);
      if (!key) return fail("unknown key '" + std::string(words[2]) + "'");
      event.value = *key;
      event.kind = what == "key-up" ? Kind::KeyUp : Kind::KeyDown;
      events.push_back(event);
      if (what == "key") {
        event.kind = Kind::KeyUp;
        events.push_back(event);
      }
    } else if (what == "char") {
      if (!needArguments(1) || (words[2].size() != 1 && words[2] != "space")) return fail("char takes one character");
      event.kind = Kind::Char;
      event.value = words[2] == "space" ? ' ' : static_cast<unsigned char>(words[2][0]);
      events.push_back(event);
    } else if (what == "char-code") {
      int code = 0;
      if (!needArguments(1) || !ParseNumber(words[2], code) || code < 0 || code > 255)
        return fail("char-code takes a character code 0-255");
      event.kind = Kind::Char;
      event.value = code;
      events.push_back(event);
    } else if (what == "text") {
      if (argumentCount == 0) return fail("text needs the characters to type");
      event.kind = Kind::Char;
      for (char c : RestOfLine(line, words[1])) {
        event.value = static_cast<unsigned char>(c);
        events.push_back(event);
      }
    } else if (what == "mouse-move") {
      if (!needArguments(2) || !ParseNumber(words[2], event.x) || !ParseNumber(words[3], event.y))
        return fail("mouse-move takes two numbers");
      event.kind = Kind::MouseMove;
      events.push_back(event);
    } else if (what == "mouse-down" || what == "mouse-up" || what == "click") {
      std::optional<int> button = needArguments(1) ? ParseButton(words[2]) : std::nullopt;
      if (!button) return fail(std::string(what) + " takes left, right, middle or 1-3");
      event.value = *button;
      event.kind = what == "mouse-up" ? Kind::MouseUp : Kind::MouseDown;
      events.push_back(event);
      if (what == "click") {
        event.kind = Kind::MouseUp;
        events.push_back(event);
      }
    } else if (what == "wheel") {
      if (!needArguments(1) || (words[2] != "up" && words[2] != "down")) return fail("wheel takes up or down");
      event.kind = Kind::Wheel;
      event.value = words[2] == "up";
      events.push_back(event);
    } else if (what == "close") {
      if (!needArguments(0)) return fail("close takes nothing");
      event.kind = Kind::Close;
      events.push_back(event);
    } else if (what == "answer") {
      if (argumentCount == 0) return fail("answer needs a text");
      event.kind = Kind::Answer;
      event.text = std::string(RestOfLine(line, words[1]));
      events.push_back(event);
    } else if (std::find(std::begin(kJoystickEvents), std::end(kJoystickEvents), what) != std::end(kJoystickEvents)) {
      const std::string_view rest = words.size() > 6 ? RestOfLine(line, words[5]) : std::string_view();
      if (std::optional<std::string> why = ParseJoystickEvent(std::span(words).subspan(1), rest, event))
        return fail(*why);
      events.push_back(event);
    } else {
      return fail("unknown event '" + std::string(what) + "'");
    }
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.step < b.step; });
  events_ = std::move(events);
  next_ = 0;
  answers_.clear();
  joysticks_ = {};
  return true;
}

bool InputScript::Load(const std::string& path, const KeyNames& keyNames, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot read the input script";
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!Parse(text, keyNames, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

void InputScript::Deliver(int64_t stepsDone, InputSink& sink) {
  while (next_ < events_.size() && events_[next_].step <= stepsDone) {
    const Event& event = events_[next_++];
    switch (event.kind) {
      case Kind::KeyDown: KeyDownTyping(sink, event.value); break;
      case Kind::KeyUp: sink.KeyUp(event.value); break;
      case Kind::Char: sink.CharTyped(static_cast<unsigned char>(event.value)); break;
      case Kind::MouseMove: sink.MouseMove(event.x, event.y); break;
      case Kind::MouseDown: sink.MouseDown(event.value); break;
      case Kind::MouseUp: sink.MouseUp(event.value); break;
      case Kind::Wheel: sink.Wheel(event.value != 0); break;
      case Kind::Close: sink.CloseRequest(); break;
      case Kind::Answer: answers_.push_back(event.text); break;
      default: ApplyJoystickEvent(event, joysticks_[event.joystick]); break;
    }
  }
}

std::optional<std::string> InputScript::NextAnswer() {
  if (answers_.empty()) return std::nullopt;
  std::string answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}
