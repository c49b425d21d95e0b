// The one table of input event kinds, used both ways: every event is written as the line recordings have
// always had, and that line reads back as the same event.
#include "platform/InputEvent.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/Joystick.h"

namespace {

// Every kind, with the line a recording writes for it; the recordings made before must keep playing.
TEST(InputEventTest, EveryKindIsWrittenAsItsLineAndReadsBackAsTheSameEvent) {
  const struct {
    InputEvent event;
    const char* line;
  } cases[] = {
      {InputEvent::Key(true, 37), "key-down 37"},
      {InputEvent::Key(false, 255), "key-up 255"},
      {InputEvent::Char('a'), "char a"},
      {InputEvent::Char('#'), "char #"},
      {InputEvent::Char(' '), "char-code 32"},
      {InputEvent::Char(8), "char-code 8"},
      {InputEvent::Char(127), "char-code 127"},
      {InputEvent::Char(0xE9), "char-code 233"},
      {InputEvent::MouseMove(10.5, -20), "mouse-move 10.5 -20"},
      {InputEvent::MouseMove(0.1, 1e-7), "mouse-move 0.1 1e-07"},
      {InputEvent::Button(true, 2), "mouse-down 2"},
      {InputEvent::Button(false, 3), "mouse-up 3"},
      {InputEvent::Wheel(true), "wheel up"},
      {InputEvent::Wheel(false), "wheel down"},
      {InputEvent::Close(), "close"},
      {InputEvent::Answer("ignore"), "answer ignore"},
      {InputEvent::Answer("/tmp/a saved  game.sav"), "answer /tmp/a saved  game.sav"},
      {InputEvent::JoystickPlug(0, 4, 12, true, "Pad  of mine"), "joystick-plug 1 4 12 1 Pad  of mine"},
      {InputEvent::JoystickPlug(1, 0, 255, false, ""), "joystick-plug 2 0 255 0"},
      {InputEvent::JoystickUnplug(1), "joystick-unplug 2"},
      {InputEvent::JoystickAxis(0, 5, 65535), "joystick-axis 1 6 65535"},
      {InputEvent::JoystickPov(1, 9000), "joystick-pov 2 9000"},
      {InputEvent::JoystickPov(0, kPovCentred), "joystick-pov 1 centred"},
      {InputEvent::JoystickButton(true, 0, 31), "joystick-button-down 1 32"},
      {InputEvent::JoystickButton(false, 1, 0), "joystick-button-up 2 1"},
  };
  std::set<InputKind> kinds;
  for (const auto& c : cases) {
    kinds.insert(c.event.kind);
    EXPECT_EQ(FormatInputEvent(c.event), c.line);
    std::vector<InputEvent> read;
    const std::optional<std::string> error = ParseInputEvents(c.line, nullptr, read);
    ASSERT_EQ(error, std::nullopt) << c.line;
    ASSERT_EQ(read.size(), 1u) << c.line;
    EXPECT_EQ(read[0], c.event) << c.line;
  }
  EXPECT_EQ(kinds.size(), size_t{kInputKindCount}) << "a kind without a line";
}

// A text with a line break cannot be one line: written, its rest would read as events of its own.
TEST(InputEventTest, ATextThatCannotBeOneLineIsNotWritten) {
  EXPECT_EQ(FormatInputEvent(InputEvent::Answer("a.sav\n0 key vk_escape")), std::nullopt);
  EXPECT_EQ(FormatInputEvent(InputEvent::JoystickPlug(0, 2, 2, false, "Pad\r")), std::nullopt);
}

// The shorthands a person writes give several events, and keys may be named.
TEST(InputEventTest, ShorthandsReadAsSeveralEvents) {
  const struct {
    const char* line;
    std::vector<InputEvent> events;
  } cases[] = {
      {"key vk_escape", {InputEvent::Key(true, 27), InputEvent::Key(false, 27)}},
      {"key-down z", {InputEvent::Key(true, 'Z')}},
      {"click middle", {InputEvent::Button(true, 3), InputEvent::Button(false, 3)}},
      {"char space", {InputEvent::Char(' ')}},
      {"text a\tb ", {InputEvent::Char('a'), InputEvent::Char('\t'), InputEvent::Char('b')}},
  };
  const KeyNames names = [](std::string_view name) -> std::optional<int> {
    return name == "vk_escape" ? std::optional<int>(27) : std::nullopt;
  };
  for (const auto& c : cases) {
    std::vector<InputEvent> read;
    EXPECT_EQ(ParseInputEvents(c.line, names, read), std::nullopt) << c.line;
    EXPECT_EQ(read, c.events) << c.line;
  }
}

// What the recorder writes of a joystick between two readings, played in order, turns the first reading into
// the second.
TEST(InputEventTest, JoystickChangesTakeOneReadingToTheNext) {
  RJoystickReport pad;
  pad.name = "Pad";
  pad.axes = 2;
  pad.buttons = 4;
  pad.hasPov = true;
  pad.position.fill(32768);
  RJoystickReport moved = pad;
  moved.position[0] = 0;
  moved.position[5] = 65535;
  moved.pov = 27000;
  moved.buttonsDown = 0x80000005u;
  RJoystickReport other = moved;
  other.name = "Other";
  const std::optional<RJoystickReport> none;
  const struct {
    std::optional<RJoystickReport> seen, now;
    size_t events;
  } cases[] = {
      {none, none, 0},     {none, pad, 1},   {pad, pad, 0},       {pad, moved, 6},
      {moved, pad, 6},     {none, moved, 7}, {moved, other, 1 + 6}, {moved, none, 1},
  };
  for (const auto& c : cases) {
    const std::vector<InputEvent> changes = JoystickChanges(1, c.seen, c.now);
    EXPECT_EQ(changes.size(), c.events);
    std::optional<RJoystickReport> played = c.seen;
    for (const InputEvent& change : changes) {
      std::vector<InputEvent> read;
      ASSERT_EQ(ParseInputEvents(FormatInputEvent(change).value_or(""), nullptr, read), std::nullopt);
      ASSERT_EQ(read.size(), 1u);
      EXPECT_EQ(read[0].joystick, 1);
      ApplyJoystickEvent(read[0], played);
    }
    EXPECT_EQ(played, c.now);
  }
}

}  // namespace
