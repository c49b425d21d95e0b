/*
 * Turns input script text into events ordered by position and hands them out as the runner's clock
 * passes them. Window messages go to a sink through Deliver, while answers and joystick changes
 * are queued or applied through TakeDue. The two kinds are tracked by separate cursors,
 * nextMessage_ and nextOther_, over the same sorted vector. NextAnswer may take an answer line
 * before it is due and marks it in taken_, so TakeDue must skip it later.
 */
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

// Answers and joystick changes are no window messages.
bool IsWindowMessage(InputKind kind) { return kind != InputKind::Answer && !IsJoystickEvent(kind); }

// "N" or "N:P", both 0 or more.
bool ParsePosition(std::string_view word, int64_t& step, int64_t& point) {
  const size_t colon = word.find(':');
  auto number = [](std::string_view text, int64_t& value) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty() && value >= 0;
  };
  // A plain step means the first point, so point is set before the colon test.
  point = 1;
  if (colon == std::string_view::npos) return number(word, step);
  return number(word.substr(0, colon), step) && number(word.substr(colon + 1), point);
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
    // Lines may end in CRLF, so the carriage return is dropped before anything is read.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](std::string_view why) {
      error = "line " + std::to_string(lineNumber) + ": " + std::string(why);
      return false;
    };
    // The step word runs up to the first blank. The rest, leading blank included, is passed on for
    // ParseInputEvents to read.
    const std::string_view stepWord = line.substr(0, std::find_if(line.begin(), line.end(), IsBlank) - line.begin());
    int64_t step = 0, point = 1;
    if (!ParsePosition(stepWord, step, point))
      return fail("the step must be a number of 0 or more, or STEP:POINT");
    read.clear();
    if (std::optional<std::string> why = ParseInputEvents(line.substr(stepWord.size()), keyNames, read))
      return fail(*why);
    // A shorthand line such as key gives several events, and each one gets the same position and
    // line number.
    for (InputEvent& input : read) events.push_back({step, point, lineNumber, std::move(input)});
  }
  // A stable sort keeps the script's own order within one position, so "5 key-down x" written
  // before "5 key-up x" stays in that order.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return RInputPosition{a.step, a.point} < RInputPosition{b.step, b.point};
  });
  // State is replaced only after the whole text parsed, so a failed parse leaves the earlier
  // script untouched.
  events_ = std::move(events);
  taken_.assign(events_.size(), false);
  nextMessage_ = nextOther_ = 0;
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
  // The text is read in binary so that Parse sees every byte, and the carriage returns are
  // stripped per line there.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!Parse(text, keyNames, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

void InputScript::Deliver(RInputPosition now, InputSink& sink) {
  // Answers and joystick changes due now are taken in before the messages go out, so an input
  // handler asking a question already finds its answer.
  TakeDue(now);
  for (; nextMessage_ < events_.size() && Due(nextMessage_, now); ++nextMessage_) {
    const InputEvent& event = events_[nextMessage_].input;
    if (!IsWindowMessage(event.kind)) continue;
    // A replayed key-down types its control character itself, which matches the recorder leaving
    // that character out.
    if (event.kind == InputKind::KeyDown) KeyDownTyping(sink, event.code);
    else sink.Take(event);
  }
}

void InputScript::TakeDue(RInputPosition now) {
  for (; nextOther_ < events_.size() && Due(nextOther_, now); ++nextOther_) {
    // This answer was already handed out early by NextAnswer.
    if (taken_[nextOther_]) continue;
    const InputEvent& event = events_[nextOther_].input;
    if (event.kind == InputKind::Answer) answers_.push_back(event.text);
    else if (IsJoystickEvent(event.kind)) ApplyJoystickEvent(event, joysticks_[event.joystick]);
  }
}

bool InputScript::MessagesLeftInStep(RInputPosition now) const {
  // The scan also covers earlier points of the step not yet delivered, and it stops at the first
  // event of a later step.
  for (size_t i = nextMessage_; i < events_.size() && events_[i].step <= now.step; ++i)
    if (IsWindowMessage(events_[i].input.kind)) return true;
  return false;
}

std::optional<std::string> InputScript::NextAnswer(RInputPosition now) {
  TakeDue(now);
  // Only an answer that no other event not delivered yet comes before: the events in between would arrive
  // first.
  for (size_t i = nextOther_; answers_.empty() && i < events_.size() && events_[i].step <= now.step; ++i) {
    const InputEvent& event = events_[i].input;
    if (taken_[i] || (IsWindowMessage(event.kind) && i < nextMessage_)) continue;
    if (event.kind != InputKind::Answer) break;
    taken_[i] = true;
    return event.text;
  }
  if (answers_.empty()) return std::nullopt;
  std::string answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}
