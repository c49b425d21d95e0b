// Recording a live session: everything the game window delivers (keys, characters, mouse, wheel, close), the
// joysticks as the game reads them and every answer the player gives a dialog, written as an input script
// keyed by the step it arrived at, so that `--input` with the same seed plays the session again exactly.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <memory>
#include <string>

#include "platform/Dialogs.h"
#include "platform/GameWindow.h"
#include "platform/InputEvent.h"
#include "platform/Joystick.h"

class InputRecorder {
 public:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using File = std::unique_ptr<std::FILE, FileCloser>;

  // Starts the script file (replacing one that is there); nullptr when it cannot be written.
  static std::unique_ptr<InputRecorder> Create(const std::string& path, InputClock where);
  InputRecorder(File file, InputClock where) : file_(std::move(file)), where_(std::move(where)) {}

  // What the lines are keyed by from now on.
  void KeyBy(InputClock where) { where_ = std::move(where); }
  // Writes the event as one line of an input script keyed by the position now (InputPosition.h), at once,
  // so that a session that ends abruptly keeps what it had. A window message is written at the point that
  // delivered it; an answer or a joystick change at the position the question was asked or the joystick
  // read at.
  void Write(const InputEvent& event);
  // Joystick `index` (0 or 1) as the game reads it now: what changed since the last reading is written.
  void SeeJoystick(int index, const std::optional<RJoystickReport>& report);

 private:
  File file_;
  InputClock where_;
  std::array<std::optional<RJoystickReport>, 2> joysticks_;
};

// A sink that writes every event to the recorder and passes it on to `target`.
class RecordingInputSink final : public InputSink {
 public:
  RecordingInputSink(InputSink& target, InputRecorder& recorder) : target_(target), recorder_(recorder) {}
  void Take(const InputEvent& event) override;

 private:
  InputSink& target_;
  InputRecorder& recorder_;
  // The control character the last key down typed: a key-down line types it again when played, so the
  // character that follows that key is not written.
  std::optional<unsigned char> typedByKey_;
};

// Dialogs that ask `dialogs` and write each answer the player gives as an "answer" line. A cancelled file
// choice has no answer to write.
std::unique_ptr<Dialogs> MakeRecordingDialogs(std::unique_ptr<Dialogs> dialogs, InputRecorder& recorder);
