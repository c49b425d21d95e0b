// The input script of a headless run (--input FILE): keyboard, mouse, window and dialog events, each keyed by
// the number of steps that have run before it arrives. It stands in for the window's messages: the events
// due are delivered whenever the runner processes window messages.
//
// One event per line: STEP WHAT [ARGUMENTS]; blank lines and lines starting with # are ignored.
//   key-down KEY, key-up KEY, key KEY (down, then up)   KEY: a number 0-255, a letter or digit, or a key
//                                                      constant name such as vk_escape or vk_f5
//   char C                                             a typed character (one byte; "space" for a blank)
//   char-code N                                        a typed character by its code 0-255
//   text WORDS...                                      every character of the rest of the line typed
//   mouse-move X Y                                     the mouse position in the window's client area
//   mouse-down BUTTON, mouse-up BUTTON, click BUTTON   BUTTON: left, right, middle or 1-3
//   wheel up|down
//   close                                              the window's close button
//   answer TEXT                                        the answer to the next dialog from then on: yes, no,
//                                                      abort, ignore, or a file name for a file dialog
//   joystick-plug J AXES BUTTONS POV [NAME]            joystick J (1 or 2) appears, centred, no button down;
//                                                      POV 1 when it has a point of view, else 0
//   joystick-unplug J
//   joystick-axis J AXIS VALUE                         AXIS 1-6 (x, y, z, r, u, v), VALUE 0-65535
//   joystick-pov J ANGLE                               hundredths of degrees 0-35999, or centred
//   joystick-button-down J B, joystick-button-up J B   B 1-32
//
// A script's joysticks are the only ones a replayed run sees, whatever is plugged into the machine.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InputEvent.h"
#include "platform/Joystick.h"

class InputScript {
 public:
  struct Event {
    int64_t step = 0;
    int line = 0;  // where the script has it
    InputEvent input;
  };
  using KeyNames = ::KeyNames;

  // Parses the script text; false with `error` ("line N: ...") for a line it cannot read. Events keep their
  // order within a step; steps may come in any order.
  bool Parse(std::string_view text, const KeyNames& keyNames, std::string& error);
  // Reads and parses a file; the error names the file.
  bool Load(const std::string& path, const KeyNames& keyNames, std::string& error);

  // Delivers every event whose step is at most `stepsDone` and that was not delivered yet. Answers go to the
  // answer queue and joystick changes to the script's joysticks instead of the sink: they are no window
  // messages.
  void Deliver(int64_t stepsDone, InputSink& sink);
  // Whether some event is not delivered yet.
  bool EventsLeft() const { return next_ < events_.size(); }
  // The oldest answer that has arrived and is not used yet; with `dueBy`, else the next event due by that
  // step that has not arrived yet when it is an answer (taken now, so that it does not arrive later): a
  // question asked before the runner processed the messages of its step still gets that step's answer.
  std::optional<std::string> NextAnswer(std::optional<int64_t> dueBy = std::nullopt);
  // Joystick `index` (0 or 1) as the events delivered so far leave it; nothing while it is unplugged.
  const std::optional<RJoystickReport>& Joystick(int index) const { return joysticks_[index]; }

  const std::vector<Event>& Events() const { return events_; }

 private:
  std::vector<Event> events_;  // ordered by step, stable
  size_t next_ = 0;
  std::deque<std::string> answers_;
  std::vector<bool> taken_;  // answer lines taken before they arrived, by event
  std::array<std::optional<RJoystickReport>, 2> joysticks_;
};
