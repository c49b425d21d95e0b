// The input script of a headless run (--input FILE): keyboard, mouse, window and dialog events, each keyed by
// the number of steps that have run before it arrives. It stands in for the window's messages: the events
// due are delivered whenever the runner processes window messages.
//
// One event per line: STEP WHAT [ARGUMENTS]; blank lines and lines starting with # are ignored. STEP is N or
// N:P (InputPosition.h): the event arrives at the P-th message processing point once N frames have run
// (P 1, the first, when not given), or at the first point after that when the game passes fewer. Answers
// and joystick changes are no window messages: they are there from their position on, between points too
// (N:0 from the moment N frames have run), for the question asked or the joystick read then.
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
#include "platform/InputPosition.h"
#include "platform/Joystick.h"

class InputScript {
 public:
  struct Event {
    int64_t step = 0;
    int64_t point = 1;
    int line = 0;  // where the script has it
    InputEvent input;
  };
  using KeyNames = ::KeyNames;

  // Parses the script text; false with `error` ("line N: ...") for a line it cannot read. Events keep their
  // order within a step; steps may come in any order.
  bool Parse(std::string_view text, const KeyNames& keyNames, std::string& error);
  // Reads and parses a file; the error names the file.
  bool Load(const std::string& path, const KeyNames& keyNames, std::string& error);

  // Delivers to the sink every window message due at `now` and not delivered yet, and takes in the answers
  // and joystick changes due.
  void Deliver(RInputPosition now, InputSink& sink);
  // Takes in the answers and joystick changes due at `now`: answers go to the answer queue, joystick changes
  // to the script's joysticks.
  void TakeDue(RInputPosition now);
  // Whether some event is not delivered yet.
  bool EventsLeft() const { return nextMessage_ < events_.size() || nextOther_ < events_.size(); }
  // Whether some window message is due at a later point of the step `now` is in: what a wait within a step
  // may still receive.
  bool MessagesLeftInStep(RInputPosition now) const;
  // The oldest answer due at `now` and not used yet. Failing that, the next answer of `now`'s step that has not
  // arrived yet, when no other event not delivered comes before it (taken now, so that it does not arrive
  // later): a question asked before the runner processed the messages of its step still gets that step's
  // answer.
  std::optional<std::string> NextAnswer(RInputPosition now);
  // Joystick `index` (0 or 1) as the events taken in so far leave it; nothing while it is unplugged.
  const std::optional<RJoystickReport>& Joystick(int index) const { return joysticks_[index]; }

  const std::vector<Event>& Events() const { return events_; }

 private:
  // Whether the event at `index` is due at `now`.
  bool Due(size_t index, RInputPosition now) const {
    return RInputPosition{events_[index].step, events_[index].point} <= now;
  }

  std::vector<Event> events_;  // ordered by position, stable
  size_t nextMessage_ = 0;     // the first window message not delivered
  size_t nextOther_ = 0;       // the first answer or joystick change not taken in
  std::deque<std::string> answers_;
  std::vector<bool> taken_;    // answer lines taken before they arrived, by event
  std::array<std::optional<RJoystickReport>, 2> joysticks_;
};
