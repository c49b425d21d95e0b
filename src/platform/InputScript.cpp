#include "platform/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool IsJoystickEvent(InputKind kind) {
  return kind >= InputKind::JoystickPlug && kind <= InputKind::JoystickButtonUp;
}

}  // namespace

bool InputScript::Parse(std::string_view text, const KeyNames& keyNames, std::string& error) {
  std::vector<Event> events;
  std::vector<InputEvent> read;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](std::string_view why) {
      error = "line " + std::to_string(lineNumber) + ": " + std::string(why);
      return false;
    };
    const std::string_view stepWord = line.substr(0, std::find_if(line.begin(), line.end(), IsBlank) - line.begin());
    int64_t step = 0;
    const auto [ptr, ec] = std::from_chars(stepWord.data(), stepWord.data() + stepWord.size(), step);
    if (ec != std::errc() || ptr != stepWord.data() + stepWord.size() || step < 0)
      return fail("the step must be a number of 0 or more");
    read.clear();
    if (std::optional<std::string> why = ParseInputEvents(line.substr(stepWord.size()), keyNames, read))
      return fail(*why);
    for (InputEvent& input : read) events.push_back({step, lineNumber, std::move(input)});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.step < b.step; });
  events_ = std::move(events);
  taken_.assign(events_.size(), false);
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
    if (taken_[next_]) {
      ++next_;
      continue;
    }
    const InputEvent& event = events_[next_++].input;
    if (event.kind == InputKind::Answer) answers_.push_back(event.text);
    else if (IsJoystickEvent(event.kind)) ApplyJoystickEvent(event, joysticks_[event.joystick]);
    else if (event.kind == InputKind::KeyDown) KeyDownTyping(sink, event.code);
    else sink.Take(event);
  }
}

std::optional<std::string> InputScript::NextAnswer(std::optional<int64_t> dueBy) {
  if (answers_.empty() && dueBy) {
    // Only answers that no other event due comes before: the events in between would arrive first.
    for (size_t i = next_; i < events_.size() && events_[i].step <= *dueBy; ++i) {
      if (taken_[i]) continue;
      if (events_[i].input.kind != InputKind::Answer) break;
      taken_[i] = true;
      return events_[i].input.text;
    }
  }
  if (answers_.empty()) return std::nullopt;
  std::string answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}
